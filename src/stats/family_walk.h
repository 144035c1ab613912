// Sums over a log-concave family of tables indexed by one count, such as the two-allele tables
// by homozygotes (pair_family.h) or the male allele counts of a 2 x 2 table: walks out from a
// table with the family's neighbour ratios, stopping where the rest can no longer change a
// sum, with far tails summed in units of their own first table and joined in logarithms.
// A family offers Lowest(), Highest(), Mode(), UpParts(x), DownParts(x) (f(x +/- 1) / f(x) as
// RatioParts) and LogRatio(x, reference) = ln f(x) - ln f(reference).
#ifndef HW_STATS_FAMILY_WALK_H_
#define HW_STATS_FAMILY_WALK_H_

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/pair_family.h"
#include "stats/two_allele_exact.h"

namespace family_walk {

// 2^-64: a walk stops where the rest of its sum is below this share of it.
inline constexpr double kRestShare = 0x1p-64;

// f(x + direction) / f(x).
template <typename Family>
double Ratio(const Family& family, int64_t x, int direction) {
  const RatioParts parts = direction > 0 ? family.UpParts(x) : family.DownParts(x);
  return parts.numerator / parts.denominator;
}

template <typename Family>
bool AtEnd(const Family& family, int64_t x, int direction) {
  return direction > 0 ? x >= family.Highest() : x <= family.Lowest();
}

// The sum of f(x) / f(start) over start and every x beyond it in `direction`, which leads
// away from the mode: the ratios then only fall, so the rest is at most a geometric series in
// the present ratio, and the walk stops once that is below kRestShare of the sum.
template <typename Family>
double SumBeyond(const Family& family, int64_t start, int direction) {
  double sum = 0;
  double term = 1;
  for (int64_t x = start;; x += direction) {
    sum += term;
    if (AtEnd(family, x, direction)) break;
    const double ratio = Ratio(family, x, direction);
    if (ratio < 1 && term * ratio < (1 - ratio) * sum * kRestShare) break;
    term *= ratio;
    if (term == 0) break;
  }
  return sum;
}

// The sum of every f(x) / f(mode), which neither overflows nor underflows.
template <typename Family>
double TotalInModeUnits(const Family& family, int64_t mode) {
  double total = SumBeyond(family, mode, 1);
  if (mode > family.Lowest()) {
    total += Ratio(family, mode, -1) * SumBeyond(family, mode - 1, -1);
  }
  return total;
}

// The x nearest to the mode on the side `direction` whose table is no more probable than the
// one at `observed` (ties within kTieTolerance); one step past that side's end when there is
// none. ln f(x) - ln f(observed) falls monotonically away from the mode: a bisection finds it.
template <typename Family>
int64_t InnermostCounted(const Family& family, int64_t mode, int64_t observed, int direction) {
  const double tolerance = std::log1p(kTieTolerance);
  const int64_t end = direction > 0 ? family.Highest() : family.Lowest();
  if (family.LogRatio(end, observed) > tolerance) return end + direction;
  int64_t inner = mode;
  int64_t outer = end;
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

// The exact test over one family: p = the total probability of the tables no more probable
// than the observed one, and the observed table's own probability.
struct FamilyP {
  double p = 1;
  double observed = 1;
};

template <typename Family>
FamilyP ExactOverFamily(const Family& family, int64_t observed) {
  const int64_t mode = family.Mode();
  const double log_total = std::log(TotalInModeUnits(family, mode));
  FamilyP result;
  result.observed = std::min(1.0, std::exp(family.LogRatio(observed, mode) - log_total));
  const int64_t up = InnermostCounted(family, mode, observed, 1);
  const int64_t down = InnermostCounted(family, mode, observed, -1);
  // A tie with the most probable table counts every table.
  if (up == mode || down == mode) return {1, result.observed};
  // Each side from its innermost counted table outward, in that table's units.
  double p = 0;
  if (up <= family.Highest()) {
    p += std::exp(std::log(SumBeyond(family, up, 1)) + family.LogRatio(up, mode) - log_total);
  }
  if (down >= family.Lowest()) {
    p += std::exp(std::log(SumBeyond(family, down, -1)) + family.LogRatio(down, mode) - log_total);
  }
  result.p = std::min(1.0, p);
  return result;
}

}  // namespace family_walk

#endif  // HW_STATS_FAMILY_WALK_H_
