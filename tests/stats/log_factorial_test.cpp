#include "stats/log_factorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(LogFactorialTest, AgreesWithTheGammaFunctionAcrossTheTableEdge) {
  const int64_t arguments[] = {0,    1,    2,    10,      170,        1023,
                               1024, 1025, 5000, 1000000, 2147483647, 4294967294LL};
  for (const int64_t n : arguments) {
    const long double reference = std::lgamma(static_cast<long double>(n) + 1);
    EXPECT_NEAR(LogFactorial(n), static_cast<double>(reference),
                4e-16 * std::fmax(1.0, static_cast<double>(reference)))
        << n;
  }
}

struct RatioCase {
  int64_t a;
  int64_t b;
};

// Pairs on both sides of the table edge and pairs of huge, close arguments, where a plain
// difference of two log-factorials of size 4e10 would keep only five digits.
const RatioCase kRatioCases[] = {
    {5, 3},
    {1023, 1024},
    {1020, 1030},
    {1024, 1500},
    {3000, 2999},
    {2147483647, 2147480000},
    {4294967294LL, 4294900000LL},
    {2000000000, 2000000000 + 70000},
    {1073741824, 1073741823},
    // Close and small (a sum of logarithms), at the table's end, and mid-sized pairs where the
    // midpoint series needs its later terms.
    {100, 97},
    {8191, 8185},
    {8200, 8191},
    {20000, 19900},
    {100000, 99000},
    {5000000, 4990000},
};

TEST(LogFactorialRatioTest, MatchesTheSumOfLogarithms) {
  for (const RatioCase& c : kRatioCases) {
    const int64_t low = std::min(c.a, c.b);
    const int64_t high = std::max(c.a, c.b);
    long double sum = 0;
    for (int64_t j = low + 1; j <= high; ++j) sum += std::log(static_cast<long double>(j));
    const long double expected = c.a > c.b ? sum : -sum;
    EXPECT_NEAR(LogFactorialRatio(c.a, c.b), static_cast<double>(expected),
                1e-12 + 1e-14 * std::fabs(static_cast<double>(expected)))
        << c.a << " against " << c.b;
  }
  EXPECT_EQ(LogFactorialRatio(123456789, 123456789), 0);
}

}  // namespace

namespace {

struct SumCase {
  std::vector<FactorialRatio> terms;
};

// The families' probability ratios: differences d, -2d, d (pairs) and d, -d, -d, d
// (hypergeometric), large and close (one shared logarithm), mixed with small or far terms.
const SumCase kSumCases[] = {
    {{{500000000, 499990000, -1}, {1000000000, 1000020000, -1}, {700000000, 699990000, -1}}},
    {{{300000123, 300000000, -1},
      {900000000, 900000123, -1},
      {123456789, 123456912, -1},
      {2000000123, 2000000000, -1}}},
    {{{5000, 4000, -1}, {1000000000, 1000002000, -1}, {700000000, 699999000, 1}}},
    {{{40, 30, -1}, {80, 100, -1}, {60, 50, -1}}},
    {{{1000000000, 10000, 1}, {3000000000LL, 2999999000LL, -1}}},
};

TEST(LogFactorialRatioSumTest, EqualsTheSumOfItsTerms) {
  for (const SumCase& c : kSumCases) {
    double expected = 0;
    for (const FactorialRatio& term : c.terms)
      expected += term.sign * LogFactorialRatio(term.a, term.b);
    const double sum = LogFactorialRatioSum(c.terms.data(), static_cast<int>(c.terms.size()));
    EXPECT_NEAR(sum, expected, 1e-11 + 1e-15 * std::fabs(expected)) << c.terms.front().a;
  }
}

}  // namespace
