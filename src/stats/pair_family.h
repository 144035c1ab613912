// The tables of two alleles with fixed copies, indexed by the homozygotes x of the first allele,
// with Levene's (1949) probabilities f(x) ~ 2^h / (x! h! y!) for h heterozygotes and y
// homozygotes of the second allele. f is log-concave, so a family is summed by a walk with term
// ratios from its most probable table: a small family whole, a larger one over a window that
// its copies alone fix, with its far tails, where a table compared with may lie, reached by
// bisection and summed in that table's units. The walk rescales its terms, so that none is ever
// subnormal, and its cost is known before the sums are formed (SumWork).
#ifndef HW_STATS_PAIR_FAMILY_H_
#define HW_STATS_PAIR_FAMILY_H_

#include <cstdint>

// 2^-64: a term this much smaller than a sum cannot move it any more.
inline constexpr double kNegligible = 0x1p-64;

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
};
FamilySums SumFamily(const PairFamily& family, const FamilyWindow& window, double log_reference);

#endif  // HW_STATS_PAIR_FAMILY_H_
