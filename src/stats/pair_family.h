// The tables of two alleles with fixed copies, by the homozygotes x of the first, with Levene's
// f(x) ~ 2^h / (x! h! y!): log-concave, so sums walk out from a point with term ratios and stop
// once the rest cannot change them.
#ifndef HW_STATS_PAIR_FAMILY_H_
#define HW_STATS_PAIR_FAMILY_H_

#include <cstdint>

// A ratio of two probabilities as its numerator and denominator, so that comparisons need no
// division.
struct RatioParts {
  double numerator = 0;
  double denominator = 1;
};

struct PairFamily {
  int64_t first = 0;   // copies of the first allele
  int64_t second = 0;  // copies of the second; first + second is even

  int64_t Lowest() const { return first > second ? (first - second) / 2 : 0; }
  int64_t Highest() const { return first / 2; }
  int64_t Count() const { return Highest() - Lowest() + 1; }
  int64_t Heterozygotes(int64_t x) const { return first - 2 * x; }
  int64_t SecondHomozygotes(int64_t x) const { return (second - first) / 2 + x; }

  // f(x + 1) / f(x) for Lowest() <= x < Highest(), and f(x - 1) / f(x) for Lowest() < x.
  double RatioUp(int64_t x) const;
  double RatioDown(int64_t x) const;
  RatioParts UpParts(int64_t x) const;
  RatioParts DownParts(int64_t x) const;
  // ln f(x) - ln f(reference), accurate for huge counts (see LogFactorialRatio).
  double LogRatio(int64_t x, int64_t reference) const;
  // A most probable x.
  int64_t Mode() const;
  // About the standard deviation of x, sqrt(N) p q for N individuals (a guess for searches).
  double Spread() const;
};

// Sums of terms t(x) = f(x) / f(start) * start_value over start and every x beyond it in
// `direction` (+1 or -1), and over those of them with t <= `threshold`. The walk stops when the
// remaining terms add up to less than 2^-64 of the total so far and to less than `floor`.
struct FamilySums {
  double total = 0;
  double at_most_threshold = 0;
};
FamilySums SumOutward(const PairFamily& family, int64_t start, double start_value, int direction,
                      double threshold, double floor);

// Both sides of the mode, in units of f(mode).
FamilySums SumFromMode(const PairFamily& family, int64_t mode, double threshold, double floor);

#endif  // HW_STATS_PAIR_FAMILY_H_
