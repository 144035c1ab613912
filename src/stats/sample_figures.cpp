#include "stats/sample_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/chi_square_tail.h"

Heterozygosity HeterozygosityOf(int64_t heterozygotes, int64_t population, double homozygosity,
                                bool testable) {
  Heterozygosity heterozygosity;
  heterozygosity.observed = static_cast<double>(heterozygotes) / static_cast<double>(population);
  heterozygosity.expected = 1 - homozygosity;
  if (testable) heterozygosity.f = 1 - heterozygosity.observed / heterozygosity.expected;
  return heterozygosity;
}

ChiSquare ChiSquareOf(double statistic, int degrees_of_freedom) {
  const double clamped = std::max(statistic, 0.0);
  return {clamped, degrees_of_freedom, ChiSquareUpperTail(clamped, degrees_of_freedom)};
}

void ClassSums::Add(double observed, double expected) {
  const double difference = observed - expected;
  pearson += difference * difference / expected;
  if (observed > 0) likelihood += 2 * observed * std::log(observed / expected);
}
