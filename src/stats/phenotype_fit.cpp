/*
 * Estimates allele frequencies from the phenotype values, turns them back into expected values and
 * sums both discrepancies in one pass, leaving the test statistics for last.
 */
#include "stats/phenotype_fit.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "genetics/frequencies.h"
#include "genetics/pair_order.h"
#include "stats/discrepancy.h"

PhenotypeFit FitPhenotypes(const PhenotypeSystem& system, const TPhenotypeValues& values,
                           PhenotypeUnit unit) {
  const int phenotypes = PhenotypeCount(system);
  PhenotypeFit fit;
  for (int m = 1; m <= phenotypes; ++m) fit.population += values[m];
  assert(fit.population > 0);
  fit.estimate = CountGenes(system, values);
  const TShortFrequencies& p = fit.estimate.alleles;
  const TPhenotypeValues shares =
      PhenotypeFrequencies(system, EquilibriumFrequencies(GenotypeKind::kPairs, system.alleles, p));
  const double n = fit.population;
  for (int m = 1; m <= system.alleles; ++m) {
    if (p[m] > 0) ++fit.alleles_present;
  }
  Discrepancy discrepancy;
  for (int m = 1; m <= phenotypes; ++m) {
    fit.expected[m] = n * shares[m];
    // Pearson's term divides by the expected value, so zero is skipped; the negated comparison
    // skips a NaN too.
    if (!(fit.expected[m] > 0)) continue;
    ++fit.phenotypes_shown;
    if (fit.expected[m] < kSmallExpected) fit.small_expected = true;
    discrepancy.Add(values[m], fit.expected[m]);
  }
  // The two subtracted ones cancel: 4 phenotypes shown with 3 alleles present leave 1, while 2
  // with 2 leave 0.
  const int degrees_of_freedom = fit.phenotypes_shown - fit.alleles_present;
  fit.degrees_of_freedom = std::max(degrees_of_freedom, 0);
  // Both statistics scale with n, so percentages, summing to 100 whatever the sample size, would
  // give a meaningless p.
  if (degrees_of_freedom < 1 || unit != PhenotypeUnit::kCount) return fit;
  fit.testable = true;
  fit.chi_square = MakeChiSquare(discrepancy.pearson, degrees_of_freedom);
  fit.likelihood_ratio = MakeChiSquare(discrepancy.likelihood, degrees_of_freedom);
  return fit;
}
