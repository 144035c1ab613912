// Whether phenotype counts of alleles with dominance fit Hardy-Weinberg proportions: the
// expected phenotype counts under the gene-counting (maximum-likelihood) estimates, Pearson's
// chi-square and the likelihood-ratio G with the degrees of freedom left after the estimates
// (an ABO-like system: k + 1 phenotypes - 1 - (k - 1) frequencies = 1; a dominance series: none).
// Pure; nothing to test is a result, never a NaN.
#ifndef HW_STATS_PHENOTYPE_FIT_H_
#define HW_STATS_PHENOTYPE_FIT_H_

#include <cstdint>

#include "genetics/dominance.h"
#include "genetics/dominance_estimates.h"
#include "stats/fit_types.h"

// What the phenotype values are: whole counts of a sample, which can be tested, or percentages,
// which give estimates and expected percentages alone.
enum class PhenotypeUnit { kCount, kPercentage };

struct PhenotypeFit {
  double population = 0;      // n, the sum of the values (100 for percentages)
  GeneCounting estimate;      // the allele frequencies the expected values come from
  TPhenotypeValues expected;  // n times each phenotype's equilibrium frequency
  // The phenotypes that can show under the estimates (expected above 0), and the alleles that
  // are present (frequency above 0): the degrees of freedom are shown - 1 - (present - 1).
  int phenotypes_shown = 0;
  int alleles_present = 0;
  int degrees_of_freedom = 0;  // at least 0
  // Counts with at least one degree of freedom left; otherwise only the figures above are set.
  bool testable = false;
  bool small_expected = false;  // an expected count below 5 among those shown
  ChiSquare chi_square;         // over the phenotypes shown
  ChiSquare likelihood_ratio;   // G = 2 sum O ln(O/E)
};

// `values` 1..PhenotypeCount(system) with a sum above 0, whole with kCount.
PhenotypeFit FitPhenotypes(const PhenotypeSystem& system, const TPhenotypeValues& values,
                           PhenotypeUnit unit = PhenotypeUnit::kCount);

#endif  // HW_STATS_PHENOTYPE_FIT_H_
