/*
 * Derives observed and expected heterozygosity and the relative shortfall between them.
 */
#include "stats/sample_figures.h"

#include <cstdint>

Heterozygosity HeterozygosityOf(int64_t heterozygotes, int64_t population, double homozygosity,
                                bool testable) {
  Heterozygosity heterozygosity;
  heterozygosity.observed = static_cast<double>(heterozygotes) / static_cast<double>(population);
  heterozygosity.expected = 1 - homozygosity;
  // A lone allele makes expected 0, hence the guard; 0.4 observed against 0.5 gives 0.2.
  if (testable) heterozygosity.f = 1 - heterozygosity.observed / heterozygosity.expected;
  return heterozygosity;
}
