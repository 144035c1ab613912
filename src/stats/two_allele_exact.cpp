#include "stats/two_allele_exact.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "stats/equilibrium_fit.h"
#include "stats/pair_family.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The x nearest to the mode, on the side of the mode given by `direction`, whose table is no
// more probable than the observed one; `none` when even the last table there is more probable.
// ln f(x) - ln f(observed) falls monotonically away from the mode, hence the bisection.
int64_t InnermostNoMoreProbable(const PairFamily& family, int64_t mode, int64_t observed,
                                int direction, int64_t none) {
  const double tolerance = std::log1p(kTieTolerance);
  const int64_t end = direction > 0 ? family.Highest() : family.Lowest();
  if (family.LogRatio(end, observed) > tolerance) return none;
  int64_t inner = mode;  // more probable than the observed table
  int64_t outer = end;   // no more probable
  if (family.LogRatio(inner, observed) <= tolerance) return inner;
  while (inner + direction != outer) {
    const int64_t middle = inner + (outer - inner) / 2;
    if (family.LogRatio(middle, observed) <= tolerance) {
      outer = middle;
    } else {
      inner = middle;
    }
  }
  return outer;
}

}  // namespace

ExactTest TwoAlleleExact(int64_t first_homozygotes, int64_t heterozygotes,
                         int64_t second_homozygotes) {
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  ExactTest test;
  test.method = ExactMethod::kEnumerated;
  test.tables = family.Count();
  const int64_t observed = first_homozygotes;
  const int64_t mode = family.Mode();
  // In units of the most probable table, which no term exceeds: nothing overflows, and what
  // underflows is below 2^-64 of the total.
  const double log_observed = family.LogRatio(observed, mode);
  const double threshold = std::exp(log_observed) * (1 + kTieTolerance);
  const FamilySums sums = SumFromMode(family, mode, threshold, kInfinity);
  // 2^-20: the walk's truncation is then below 2^-44 of the tables counted in p.
  if (sums.at_most_threshold >= sums.total * 0x1p-20) {
    test.p_value = std::min(1.0, sums.at_most_threshold / sums.total);
    return test;
  }
  // The observed table lies far out in a tail, where its neighbours were too small to count in
  // units of the mode. Sum both tails again in units of the observed table, each from its
  // innermost table that is no more probable, and scale back by logarithms.
  const int direction = observed >= mode ? 1 : -1;
  double tails = 0;
  for (const int side : {direction, -direction}) {
    const int64_t none = side > 0 ? family.Highest() + 1 : family.Lowest() - 1;
    const int64_t start = InnermostNoMoreProbable(family, mode, observed, side, none);
    if (start == none) continue;
    const double start_value = std::exp(family.LogRatio(start, observed));
    tails += SumOutward(family, start, start_value, side, kInfinity, kInfinity).total;
  }
  test.p_value = std::min(1.0, std::exp(std::log(tails) + log_observed - std::log(sums.total)));
  return test;
}
