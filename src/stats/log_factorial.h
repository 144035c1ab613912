// Logarithms of factorials for counts up to the largest population of the program and beyond
// (every argument an int64_t can hold). LogFactorialRatio keeps its accuracy where both
// factorials are huge and close: it is the one to use for probability ratios of tables.
#ifndef HW_STATS_LOG_FACTORIAL_H_
#define HW_STATS_LOG_FACTORIAL_H_

#include <cstdint>

// Below this, log-factorials come from a table; at and above it, from the Stirling series.
inline constexpr int64_t kLogFactorialTableSize = 8192;

// ln(n!) for n >= 0, to a relative error of a few units in the last place.
double LogFactorial(int64_t n);

// ln(a!) - ln(b!) for a, b >= 0, to an absolute error of about 1e-16 * |a - b| * ln(max(a, b))
// (at most 1e-12 where both are below 1024), not 1e-16 * ln(max(a, b)!) as the difference of
// two LogFactorial values would be: 4e-6 at 2^31.
double LogFactorialRatio(int64_t a, int64_t b);

// sign * ln(a! / b!), one term of a LogFactorialRatioSum.
struct FactorialRatio {
  int64_t a = 0;
  int64_t b = 0;
  int sign = 1;
};

// The sum of `count` terms, as accurate as LogFactorialRatio term by term. When every a - b is
// +/-d or +/-2d for one d, as in the probability ratio of two tables of one family, the close,
// large pairs share one logarithm (of a product of their midpoints) instead of one each.
double LogFactorialRatioSum(const FactorialRatio* terms, int count);

#endif  // HW_STATS_LOG_FACTORIAL_H_
