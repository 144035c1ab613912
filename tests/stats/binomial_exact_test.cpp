#include "stats/binomial_exact.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace {

// The obvious method: the probability of every outcome, from lgamma in long double, and the
// sum of those no more probable than the observed one.
double PlainSum(int64_t successes, int64_t trials, double probability) {
  const long double n = static_cast<long double>(trials);
  const long double pi = probability;
  auto log_probability = [&](int64_t y) {
    const long double k = static_cast<long double>(y);
    return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) + k * std::log(pi) +
           (n - k) * std::log1p(-pi);
  };
  const long double observed = log_probability(successes);
  long double p = 0;
  for (int64_t y = 0; y <= trials; ++y) {
    const long double log_p = log_probability(y);
    if (log_p <= observed + std::log1p(1e-9L)) p += std::exp(log_p);
  }
  return static_cast<double>(std::min(p, 1.0L));
}

TEST(ExactBinomialTest, MatchesThePlainSumOverEveryOutcome) {
  const double probabilities[] = {1e-6, 0.00694, 0.05, 1.0 / 3, 0.5, 0.75, 0.99};
  for (int64_t trials = 1; trials <= 120; trials += (trials < 30 ? 1 : 9)) {
    for (double probability : probabilities) {
      for (int64_t successes = 0; successes <= trials; ++successes) {
        const double expected = PlainSum(successes, trials, probability);
        const double p = ExactBinomial(successes, trials, probability).p_value;
        ASSERT_NEAR(p, expected, 1e-13 + 1e-10 * expected)
            << successes << " of " << trials << " at " << probability;
      }
    }
  }
}

// Figures that can be checked by hand or that a statistics package publishes.
TEST(ExactBinomialTest, PublishedAndHandFigures) {
  struct Case {
    int64_t successes;
    int64_t trials;
    double probability;
    double p;
    double tolerance;
  };
  const Case cases[] = {
      // Mendel's ratio: 682 giant plants of 925 against 3/4 (Hollander and Wolfe's example,
      // also that of R's binom.test), p = 0.3825.
      {682, 925, 0.75, 0.3825, 0.5e-4},
      // Ten fair coins: 0 heads, 2/1024; 9 heads, 2 * 11/1024; 3 heads, 2 * 176/1024 (P(3) and
      // P(7) are equal and both count); 5 heads, the mode, 1.
      {0, 10, 0.5, 2.0 / 1024, 1e-15},
      {9, 10, 0.5, 22.0 / 1024, 1e-15},
      {3, 10, 0.5, 352.0 / 1024, 1e-15},
      {5, 10, 0.5, 1, 0},
      // Two trials at 1/3: P(0) = P(1) = 4/9, P(2) = 1/9. The tie makes p = 1 for either.
      {0, 2, 1.0 / 3, 1, 1e-15},
      {1, 2, 1.0 / 3, 1, 1e-15},
      {2, 2, 1.0 / 3, 1.0 / 9, 1e-15},
      // Five trials at 1/2: the two modes 2 and 3 tie.
      {2, 5, 0.5, 1, 0},
      // Nothing is possible but the one outcome.
      {0, 300, 0, 1, 0},
      {1, 300, 0, 0, 0},
      {300, 300, 1, 1, 0},
      {299, 300, 1, 0, 0},
      // No trials: nothing to test.
      {0, 0, 0.3, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ExactBinomial(c.successes, c.trials, c.probability).p_value, c.p, c.tolerance)
        << c.successes << " of " << c.trials << " at " << c.probability;
  }
  EXPECT_DOUBLE_EQ(ExactBinomial(2, 288, 1.0 / 144).expected, 2);
}

// Samples of a hundred thousand, observed outcomes near the mode and far out in both tails
// (p down to 1e-219), where the sums run in units of the observed outcome.
TEST(ExactBinomialTest, KeepsItsDigitsFarOutInTheTails) {
  struct Case {
    int64_t successes;
    double probability;
  };
  const int64_t trials = 100000;
  const Case cases[] = {{694, 0.00694},  {650, 0.00694}, {800, 0.00694},  {400, 0.00694},
                        {1200, 0.00694}, {150, 0.00694}, {50000, 0.5},    {49000, 0.5},
                        {53000, 0.5},    {45000, 0.5},   {99990, 0.9999}, {100000, 0.9999}};
  for (const Case& c : cases) {
    const double expected = PlainSum(c.successes, trials, c.probability);
    ASSERT_GT(expected, 1e-300) << c.successes << " at " << c.probability;
    EXPECT_NEAR(ExactBinomial(c.successes, trials, c.probability).p_value, expected,
                1e-9 * expected)
        << c.successes << " at " << c.probability;
  }
}

// The largest female sample the program takes, 2^31 - 1, is tested at once, with finite
// figures, the same p for outcomes that mirror each other at 1/2, and p = 1 at the mode.
TEST(ExactBinomialTest, LargestSamplesAreFastAndFinite) {
  const int64_t n = 2147483647;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NEAR(ExactBinomial(n / 2, n, 0.5).p_value, 1, 1e-12);
  const double left = ExactBinomial(n / 2 - 50000, n, 0.5).p_value;
  const double right = ExactBinomial(n - (n / 2 - 50000), n, 0.5).p_value;
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 1);
  EXPECT_NEAR(left, right, 1e-9 * left);
  for (int64_t successes : {int64_t{0}, int64_t{1}, int64_t{2147}, int64_t{5000}, n}) {
    const double p = ExactBinomial(successes, n, 1e-6).p_value;
    EXPECT_TRUE(p >= 0 && p <= 1) << successes;
  }
  EXPECT_NEAR(ExactBinomial(2147, n, 1e-6).p_value, 1, 1e-9);  // the mode, n * 1e-6 = 2147.48
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
