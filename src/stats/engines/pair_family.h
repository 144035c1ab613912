// The tables of two alleles with fixed copies, indexed by the homozygotes x of the first allele,
// with Levene's (1949) probabilities f(x) ~ 2^h / (x! h! y!) for h heterozygotes and y
// homozygotes of the second allele. f is log-concave, so a family is summed by a walk with term
// ratios from its most probable table: a small family whole, a larger one over a window that
// its copies alone fix, with its far tails, where a table compared with may lie, reached by
// bisection and summed in that table's units. The walk rescales its terms, so that none is ever
// subnormal, and its cost is known before the sums are formed (SumWork).
#ifndef HW_STATS_ENGINES_PAIR_FAMILY_H_
#define HW_STATS_ENGINES_PAIR_FAMILY_H_

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/fit_types.h"

// 2^-64: a term this much smaller than a sum cannot move it any more.
inline constexpr double kNegligible = 0x1p-64;
// A term counted in units of the reference table ties with it from here on (and up to
// 1 + kTieTolerance, where counting ends).
inline constexpr double kTiesFrom = 1 - 2 * kTieTolerance;

// A ratio of two probabilities as its numerator and denominator, so that comparisons need no
// division.
struct RatioParts {
  double numerator = 0;
  double denominator = 1;
};

// The table at x, its counts in double (exact below 2^53), and Levene's ratios to its two
// neighbours: the program's one copy of the heterozygote recurrence. The counts reach 2^32, so
// their products are formed in double (exact to 1e-16 relative), not in int64_t.
struct FamilyPoint {
  double x = 0;  // homozygotes of the first allele
  double h = 0;  // heterozygotes
  double y = 0;  // homozygotes of the second allele

  // f(x + 1) / f(x) and f(x - 1) / f(x).
  RatioParts Up() const { return {h * (h - 1), 4 * (x + 1) * (y + 1)}; }
  RatioParts Down() const { return {4 * x * y, (h + 1) * (h + 2)}; }
  void StepUp() {
    x += 1;
    y += 1;
    h -= 2;
  }
  void StepDown() {
    x -= 1;
    y -= 1;
    h += 2;
  }
  // Onto the next table on the side `direction`: +1 for StepUp, -1 for StepDown.
  void Step(int direction) {
    x += direction;
    y += direction;
    h -= 2 * direction;
  }
};

struct PairFamily {
  int64_t first = 0;   // copies of the first allele
  int64_t second = 0;  // copies of the second; first + second is even

  int64_t Lowest() const { return first > second ? (first - second) / 2 : 0; }
  int64_t Highest() const { return first / 2; }
  int64_t Count() const { return Highest() - Lowest() + 1; }
  int64_t Heterozygotes(int64_t x) const { return first - 2 * x; }
  int64_t SecondHomozygotes(int64_t x) const { return (second - first) / 2 + x; }
  FamilyPoint At(int64_t x) const;

  // f(x + 1) / f(x) for Lowest() <= x < Highest(), and f(x - 1) / f(x) for Lowest() < x.
  RatioParts UpParts(int64_t x) const { return At(x).Up(); }
  RatioParts DownParts(int64_t x) const { return At(x).Down(); }
  // ln f(x) - ln f(reference), accurate for huge counts (see LogFactorialRatio).
  double LogRatio(int64_t x, int64_t reference) const;
  // A most probable x.
  int64_t Mode() const;
  // About the standard deviation of x, sqrt(N) p q for N individuals (a guess for searches).
  double Spread() const;
};

// The tables that a family's sums walk through one by one, low..high around the mode: a small
// family whole, else on each side either the whole side or up to an edge beyond which the terms
// add up to less than 2^-64 of f(mode). It depends on the copies alone.
struct FamilyWindow {
  int64_t mode = 0;
  int64_t low = 0;
  int64_t high = 0;
  int log_ratios = 0;  // evaluations of LogRatio that finding the edges took
};
FamilyWindow WindowOf(const PairFamily& family);

// At most the cost of SumFamily over this window, in walk steps: the window's tables, and for a
// side with a tail its bisection and the walk out from where it lands.
int64_t SumWork(const PairFamily& family, const FamilyWindow& window);
// The same with the window that WindowOf gives, found only where it is not the whole family.
int64_t SumWork(const PairFamily& family);

// A family's sums beside a reference table (any table, of this family or not) with
// ln f(reference) / f(mode) = log_reference: all terms, in units of f(mode), and the terms no
// more probable than the reference (f(x) <= f(reference) (1 + kTieTolerance)), in units of
// f(reference), so that neither overflows however far apart the two tables lie. Each is
// accurate to about 1e-12 relative.
struct FamilySums {
  double total = 0;    // sum of f(x) / f(mode)
  double at_most = 0;  // sum of f(x) / f(reference) over the terms that count
  double ties = 0;     // the part of at_most within the tolerance of f(reference), for mid-p
};
FamilySums SumFamily(const PairFamily& family, const FamilyWindow& window, double log_reference);

// Walks over any log-concave family of tables indexed by one count, such as the two-allele
// tables by homozygotes above or the hypergeometric family of a 2 x 2 table (hypergeometric.h):
// out from a table with the family's neighbour ratios, stopping where the rest can no longer
// change a sum, far tails summed in units of their own first table and joined in logarithms.
// A family offers Lowest(), Highest(), Mode(), UpParts(x), DownParts(x) (f(x +/- 1) / f(x) as
// RatioParts) and LogRatio(x, reference) = ln f(x) - ln f(reference).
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

// The first x outwards from `inner` (exclusive) to the family's `end` on the side `direction`
// with ln f(x) - ln f(reference) <= log_threshold, given that `inner` lies above it; end +
// direction when there is none. ln f falls monotonically away from the mode: a bisection.
template <typename Family>
int64_t FirstOutwardAtMost(const Family& family, int64_t inner, int64_t end, int direction,
                           int64_t reference, double log_threshold) {
  if (family.LogRatio(end, reference) > log_threshold) return end + direction;
  int64_t outer = end;
  while (inner + direction != outer) {
    const int64_t middle = inner + (outer - inner) / 2;
    if (family.LogRatio(middle, reference) <= log_threshold) {
      outer = middle;
    } else {
      inner = middle;
    }
  }
  return outer;
}

// The x nearest to the mode on the side `direction` whose table is no more probable than the
// one at `observed` (ties within kTieTolerance); one step past that side's end when there is
// none.
template <typename Family>
int64_t InnermostCounted(const Family& family, int64_t mode, int64_t observed, int direction) {
  const double tolerance = std::log1p(kTieTolerance);
  if (family.LogRatio(mode, observed) <= tolerance) return mode;
  const int64_t end = direction > 0 ? family.Highest() : family.Lowest();
  return FirstOutwardAtMost(family, mode, end, direction, observed, tolerance);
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

#endif  // HW_STATS_ENGINES_PAIR_FAMILY_H_
