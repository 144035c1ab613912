/*
 * Turns three genotype counts into a two-allele exact test: the counts fix a family of tables, one
 * summation over its window gives the raw sums, and logarithms scale them to p-values.
 */
#include "stats/engines/two_allele_exact.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stats/engines/pair_family.h"
#include "stats/fit_types.h"

ExactTest TwoAlleleExact(int64_t first_homozygotes, int64_t heterozygotes,
                         int64_t second_homozygotes) {
  // A homozygote carries two copies and a heterozygote one: counts 3, 4, 5 give 10 and 14 copies.
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  const FamilyWindow window = WindowOf(family);
  const double log_observed = family.LogRatio(first_homozygotes, window.mode);
  const FamilySums sums = SumFamily(family, window, log_observed);
  ExactTest test;
  test.method = ExactMethod::kEnumerated;
  test.tables = family.Count();
  // p = at_most f(observed) / (total f(mode)), by logarithms: the observed table may lie far
  // below the smallest double in units of f(mode).
  const double log_scale = log_observed - std::log(sums.total);
  const double log_p = std::log(sums.at_most) + log_scale;
  // Rounding can lift a p of 1 slightly above it, hence the cap.
  test.p_value = std::min(1.0, std::exp(log_p));
  // Tables tied with the observed one count half here.
  test.mid_p_value = std::min(1.0, std::exp(std::log(sums.at_most - sums.ties / 2) + log_scale));
  test.log10_p_value = std::min(0.0, log_p / std::numbers::ln10);
  return test;
}
