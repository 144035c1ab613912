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

// Whole counts parallel to a system's phenotypes.
using TPhenotypeTallies = Positions<int64_t, kMostPhenotypes>;

struct PhenotypeFit {
  int64_t population = 0;     // n, the sum of the counts
  GeneCounting estimate;      // the allele frequencies the expected counts come from
  TPhenotypeValues expected;  // n times each phenotype's equilibrium frequency
  // The phenotypes that can show under the estimates (expected above 0), and the alleles that
  // are present (frequency above 0): the degrees of freedom are shown - 1 - (present - 1).
  int phenotypes_shown = 0;
  int alleles_present = 0;
  // At least one degree of freedom left; otherwise only `estimate` and `expected` are set.
  bool testable = false;
  bool small_expected = false;  // an expected count below 5 among those shown
  ChiSquare chi_square;         // over the phenotypes shown
  ChiSquare likelihood_ratio;   // G = 2 sum O ln(O/E)
};

// `counts` 1..PhenotypeCount(system) with a sum above 0.
PhenotypeFit FitPhenotypes(const PhenotypeSystem& system, const TPhenotypeTallies& counts);

#endif  // HW_STATS_PHENOTYPE_FIT_H_
