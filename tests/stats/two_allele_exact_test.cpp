#include "stats/two_allele_exact.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/equilibrium_fit.h"

namespace {

// The obvious method: Levene's probability of every table with these allele copies, taken in
// logarithms, and the sum of those no more probable than the observed one.
double PlainSum(int64_t aa, int64_t ab, int64_t bb) {
  const int64_t a = 2 * aa + ab;
  const int64_t b = 2 * bb + ab;
  const int64_t n = aa + ab + bb;
  auto log_probability = [&](int64_t x) {
    const int64_t h = a - 2 * x;
    const int64_t y = (b - h) / 2;
    return std::lgamma(n + 1.0L) + std::lgamma(a + 1.0L) + std::lgamma(b + 1.0L) +
           h * std::log(2.0L) - std::lgamma(2 * n + 1.0L) - std::lgamma(x + 1.0L) -
           std::lgamma(h + 1.0L) - std::lgamma(y + 1.0L);
  };
  const long double observed = log_probability(aa);
  long double p = 0;
  for (int64_t x = a > b ? (a - b) / 2 : 0; x <= a / 2; ++x) {
    const long double log_p = log_probability(x);
    if (log_p <= observed + std::log1p(1e-9L)) p += std::exp(log_p);
  }
  return static_cast<double>(p);
}

TEST(TwoAlleleExactTest, MatchesThePlainSumOverEveryTable) {
  for (int64_t n = 1; n <= 40; ++n) {
    for (int64_t aa = 0; aa <= n; ++aa) {
      for (int64_t ab = 0; aa + ab <= n; ++ab) {
        const int64_t bb = n - aa - ab;
        const ExactTest test = TwoAlleleExact(aa, ab, bb);
        const double expected = PlainSum(aa, ab, bb);
        ASSERT_NEAR(test.p_value, expected, 1e-12 + 1e-10 * expected)
            << aa << " " << ab << " " << bb;
        ASSERT_EQ(test.tables, (std::min(2 * aa + ab, 2 * bb + ab)) / 2 + 1);
      }
    }
  }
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
    const double expected = PlainSum(c.aa, c.ab, c.bb);
    const double p = TwoAlleleExact(c.aa, c.ab, c.bb).p_value;
    EXPECT_NEAR(p, expected, 1e-10 * expected) << c.aa << " " << c.ab << " " << c.bb;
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
