#include "stats/engines/two_allele_exact.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"

namespace {

// The obvious method: Levene's probability of every table with these allele copies, taken in
// logarithms, and the sum of those no more probable than the observed one; the mid-p counts
// the tables as probable as the observed one half. In long double, which holds p down to
// 1e-4900.
struct Plain {
  long double p = 0;
  long double mid_p = 0;
};

Plain PlainSum(int64_t aa, int64_t ab, int64_t bb) {
  const int64_t a = 2 * aa + ab;
  const int64_t b = 2 * bb + ab;
  auto log_probability = [&](int64_t x) { return LogLeveneOfPair(a, b, a - 2 * x); };
  const long double observed = log_probability(aa);
  long double p = 0;
  long double ties = 0;
  for (int64_t x = a > b ? (a - b) / 2 : 0; x <= a / 2; ++x) {
    const long double log_p = log_probability(x);
    if (log_p > observed + std::log1p(1e-9L)) continue;
    p += std::exp(log_p);
    if (log_p >= observed - std::log1p(1e-9L)) ties += std::exp(log_p);
  }
  return {p, p - ties / 2};
}

TEST(TwoAlleleExactTest, MatchesThePlainSumOverEveryTable) {
  for (int64_t n = 1; n <= 40; ++n) {
    for (int64_t aa = 0; aa <= n; ++aa) {
      for (int64_t ab = 0; aa + ab <= n; ++ab) {
        const int64_t bb = n - aa - ab;
        const ExactTest test = TwoAlleleExact(aa, ab, bb);
        const Plain plain = PlainSum(aa, ab, bb);
        const double expected = static_cast<double>(plain.p);
        ASSERT_NEAR(test.p_value, expected, 1e-12 + 1e-10 * expected)
            << aa << " " << ab << " " << bb;
        ASSERT_NEAR(test.mid_p_value, static_cast<double>(plain.mid_p), 1e-12 + 1e-10 * expected)
            << aa << " " << ab << " " << bb;
        ASSERT_NEAR(test.log10_p_value, std::log10(expected), 1e-10)
            << aa << " " << ab << " " << bb;
        ASSERT_EQ(test.tables, (std::min(2 * aa + ab, 2 * bb + ab)) / 2 + 1);
      }
    }
  }
}

// Two tables tie in exact arithmetic where h (h - 1) = 4 (x + 1) (y + 1): with 4 and 8 copies
// (n = 6), f(0 AA, 4 AB, 2 BB) = 2^4 / 4! 2! = 1/3 = f(1, 2, 3) = 2^2 / 2! 3!, and f(2, 0, 4) =
// 1/48: probabilities 16/33, 16/33 and 1/33. Both tied tables count half in the mid-p.
TEST(TwoAlleleExactTest, TablesThatTieCountHalfInTheMidP) {
  for (const int64_t aa : {0, 1}) {
    const ExactTest test = TwoAlleleExact(aa, 4 - 2 * aa, 2 + aa);
    EXPECT_NEAR(test.p_value, 1, 1e-14);
    EXPECT_NEAR(test.mid_p_value, 17.0 / 33, 1e-14);
  }
  const ExactTest far = TwoAlleleExact(2, 0, 4);
  EXPECT_NEAR(far.p_value, 1.0 / 33, 1e-15);
  EXPECT_NEAR(far.mid_p_value, 0.5 / 33, 1e-15);
}

// Published figures: the MN blood groups of 1000 people (298 MM, 489 MN, 213 NN) and a sample
// in equilibrium (36, 48, 16), whose exact p is 1 and mid-p 0.9175.
TEST(TwoAlleleExactTest, GivesThePublishedMidP) {
  const ExactTest mn = TwoAlleleExact(298, 489, 213);
  EXPECT_NEAR(mn.p_value, 0.6557, 5e-5);
  EXPECT_NEAR(mn.mid_p_value, 0.6331, 5e-5);
  const ExactTest balanced = TwoAlleleExact(36, 48, 16);
  EXPECT_NEAR(balanced.p_value, 1, 1e-12);
  EXPECT_NEAR(balanced.mid_p_value, 0.9175, 5e-5);
}

struct FarCase {
  int64_t aa;
  int64_t ab;
  int64_t bb;
};

// Larger samples, observed tables near the mode and far out in both tails (p down to 1e-250),
// where the walk sums the tails in units of the observed table.
const FarCase kFarCases[] = {
    {2500, 5000, 2500}, {2600, 4800, 2600}, {3000, 4000, 3000}, {1000, 8000, 1000},
    {4200, 1600, 4200}, {100, 900, 9000},   {0, 2000, 8000},    {400, 1000, 8600},
    {1, 2000, 7999},    {4999, 2, 4999},
};

TEST(TwoAlleleExactTest, KeepsItsDigitsFarOutInTheTails) {
  for (const FarCase& c : kFarCases) {
    const double expected = static_cast<double>(PlainSum(c.aa, c.ab, c.bb).p);
    const double p = TwoAlleleExact(c.aa, c.ab, c.bb).p_value;
    EXPECT_NEAR(p, expected, 1e-10 * expected) << c.aa << " " << c.ab << " " << c.bb;
  }
}

// Below the smallest double p reads 0, but its logarithm is formed from the sums' own
// logarithms: checked against the plain sum in long double, down to 1e-1200.
TEST(TwoAlleleExactTest, Log10PHoldsWherePUnderflows) {
  const FarCase cases[] = {
      {0, 3000, 0}, {1000, 0, 1000}, {0, 2400, 600}, {1200, 100, 3700}, {2, 8000, 1}};
  for (const FarCase& c : cases) {
    const long double p = PlainSum(c.aa, c.ab, c.bb).p;
    ASSERT_LT(p, 1e-300L) << c.aa << " " << c.ab << " " << c.bb;
    const ExactTest test = TwoAlleleExact(c.aa, c.ab, c.bb);
    EXPECT_NEAR(test.log10_p_value, static_cast<double>(std::log10(p)),
                1e-12 * static_cast<double>(-std::log10(p)))
        << c.aa << " " << c.ab << " " << c.bb;
  }
}

TEST(TwoAlleleExactTest, LargestPopulationsAreFastAndFinite) {
  const int64_t n = 2147483647;
  const FarCase cases[] = {
      {n / 4, n - 2 * (n / 4), n / 4},
      {n / 4 + 40000, n - 2 * (n / 4 + 40000), n / 4},
      {n / 2, 0, n - n / 2},
      {0, n, 0},
      {n - 3, 2, 1},
      {n - 1, 1, 0},
      {n, 0, 0},
      {1, 2, n - 3},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const FarCase& c : cases) {
    const ExactTest test = TwoAlleleExact(c.aa, c.ab, c.bb);
    EXPECT_TRUE(test.p_value >= 0 && test.p_value <= 1) << c.aa << " " << c.ab;
    EXPECT_EQ(test.method, ExactMethod::kEnumerated);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Checked builds run several times slower; a release build takes well under a millisecond.
  EXPECT_LT(seconds, 1.0);
  // In equilibrium the observed table is the mode: p = 1 up to the tie of the mode's neighbours.
  EXPECT_GT(TwoAlleleExact(n / 4, n - 2 * (n / 4), n / 4).p_value, 0.99);
  EXPECT_EQ(TwoAlleleExact(0, n, 0).p_value, 0);
}

}  // namespace
