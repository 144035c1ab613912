/*
 * Places a two-allele sample in the triangle and works out the curve, band and lines drawn there,
 * each from its arguments alone.
 */
#include "report/ternary_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

TernaryPoint TernaryPointOf(const TwoAlleleShares& shares) {
  return {shares.second_homozygotes + shares.heterozygotes / 2, shares.heterozygotes};
}

double EquilibriumHeterozygotes(double second_allele) {
  return 2 * second_allele * (1 - second_allele);
}

double MostHeterozygotes(double second_allele) {
  return 2 * std::min(second_allele, 1 - second_allele);
}

HeterozygoteRange ChiSquareBand(double second_allele, int64_t population) {
  const double centre = EquilibriumHeterozygotes(second_allele);
  // The half width is a share of the centre: at q = 0.5 and n = 100 it is 0.196, so the band runs
  // from 0.402 to 0.598. For n of 3 or fewer it passes 1, and the lower end is held at 0.
  const double half_width = std::sqrt(kChiSquare95 / static_cast<double>(population));
  return {std::max(0.0, centre * (1 - half_width)),
          std::min(MostHeterozygotes(second_allele), centre * (1 + half_width))};
}

std::vector<double> ExpectedFiveLines(int64_t population) {
  const double rare = std::sqrt(5 / static_cast<double>(population));
  // For n = 5 the line would lie at q = 1, for fewer beyond it.
  if (rare >= 1) return {};
  // From a population of 20 on the two lines have not crossed; at 20 they meet at q = 1/2.
  if (rare == 0.5) return {0.5};
  // 500 gives 0.1 and 0.9; 10 gives 0.707 and 0.293, which need the sort.
  std::vector<double> lines = {rare, 1 - rare};
  std::sort(lines.begin(), lines.end());
  return lines;
}
