// The two-allele figures beyond the exact p (the observed table's probability, mid-p, the
// one-sided p-values, the chart of every heterozygote count) against the plain sum over every
// table and against published mid-p values.
#include "stats/engines/two_allele_tails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/engines/two_allele_exact.h"
#include "stats/two_allele_chart.h"

namespace {

// Levene's probability of every table with the copies of aa/ab/bb, by heterozygotes, each from
// its factorials in long double.
struct EveryTable {
  std::vector<int64_t> heterozygotes;
  std::vector<long double> probability;
  long double observed = 0;
};

EveryTable PlainTables(int64_t aa, int64_t ab, int64_t bb) {
  const int64_t a = 2 * aa + ab;
  const int64_t b = 2 * bb + ab;
  const int64_t n = aa + ab + bb;
  EveryTable every;
  for (int64_t h = a % 2; h <= std::min(a, b); h += 2) {
    const int64_t x = (a - h) / 2;
    const int64_t y = (b - h) / 2;
    const long double log_p = std::lgamma(n + 1.0L) + std::lgamma(a + 1.0L) +
                              std::lgamma(b + 1.0L) + h * std::log(2.0L) -
                              std::lgamma(2 * n + 1.0L) - std::lgamma(x + 1.0L) -
                              std::lgamma(h + 1.0L) - std::lgamma(y + 1.0L);
    every.heterozygotes.push_back(h);
    every.probability.push_back(std::exp(log_p));
    if (h == ab) every.observed = every.probability.back();
  }
  return every;
}

TEST(TwoAlleleTailsTest, MatchPlainSumsOverEveryTable) {
  for (int64_t n = 1; n <= 30; ++n) {
    for (int64_t aa = 0; aa <= n; ++aa) {
      for (int64_t ab = 0; aa + ab <= n; ++ab) {
        const int64_t bb = n - aa - ab;
        const EveryTable every = PlainTables(aa, ab, bb);
        long double deficit = 0;
        long double excess = 0;
        for (std::size_t i = 0; i < every.heterozygotes.size(); ++i) {
          if (every.heterozygotes[i] <= ab) deficit += every.probability[i];
          if (every.heterozygotes[i] >= ab) excess += every.probability[i];
        }
        const TwoAlleleTails tails = TailsOfTwoAlleles(aa, ab, bb);
        const auto near = [](long double expected) { return 1e-13 + 1e-11 * expected; };
        ASSERT_NEAR(tails.observed, every.observed, near(every.observed))
            << aa << " " << ab << " " << bb;
        ASSERT_NEAR(tails.deficit, deficit, near(deficit)) << aa << " " << ab << " " << bb;
        ASSERT_NEAR(tails.excess, excess, near(excess)) << aa << " " << ab << " " << bb;
      }
    }
  }
}

// Far out in the tails (observed tables of probability 1e-57 to 1e-174) the one-sided p keeps
// its digits, as the two-sided one does.
TEST(TwoAlleleTailsTest, FarTailsKeepTheirDigits) {
  const struct {
    int64_t aa, ab, bb;
  } cases[] = {{3000, 4000, 3000}, {1800, 6400, 1800}, {20, 300, 0}, {150, 0, 150}};
  for (const auto& c : cases) {
    const EveryTable every = PlainTables(c.aa, c.ab, c.bb);
    long double deficit = 0;
    long double excess = 0;
    for (std::size_t i = 0; i < every.heterozygotes.size(); ++i) {
      if (every.heterozygotes[i] <= c.ab) deficit += every.probability[i];
      if (every.heterozygotes[i] >= c.ab) excess += every.probability[i];
    }
    const TwoAlleleTails tails = TailsOfTwoAlleles(c.aa, c.ab, c.bb);
    EXPECT_NEAR(tails.deficit / deficit, 1, 1e-9) << c.aa << " " << c.ab << " " << c.bb;
    EXPECT_NEAR(tails.excess / excess, 1, 1e-9) << c.aa << " " << c.ab << " " << c.bb;
    EXPECT_NEAR(tails.observed / every.observed, 1, 1e-9) << c.aa << " " << c.ab << " " << c.bb;
  }
}

// The mid-p counts the observed table half: published for the MN blood groups and for a sample
// at the most probable table.
TEST(TwoAlleleTailsTest, MidPAsPublished) {
  const struct {
    int64_t aa, ab, bb;
    double exact, mid_p;
  } cases[] = {{298, 489, 213, 0.6557, 0.6331}, {36, 48, 16, 1.0, 0.9175}};
  for (const auto& c : cases) {
    const double exact = TwoAlleleExact(c.aa, c.ab, c.bb).p_value;
    EXPECT_NEAR(exact, c.exact, 5e-5);
    EXPECT_NEAR(exact - TailsOfTwoAlleles(c.aa, c.ab, c.bb).observed / 2, c.mid_p, 5e-5);
  }
}

TEST(TwoAlleleTailsTest, SmallChartShowsEveryCountAndWhatPAdds) {
  // 21 A/A, 10 A/a, 2 a/a: 52 A and 14 a, 0 to 14 heterozygotes.
  const HeterozygoteChart chart = ChartHeterozygotes(21, 10, 2, 60);
  const EveryTable every = PlainTables(21, 10, 2);
  ASSERT_EQ(chart.bars.size(), every.heterozygotes.size());
  EXPECT_TRUE(chart.every_count);
  EXPECT_EQ(chart.per_bar, 1);
  EXPECT_EQ(chart.fewest, 0);
  EXPECT_EQ(chart.most, 14);
  long double p = 0;
  for (std::size_t i = 0; i < chart.bars.size(); ++i) {
    EXPECT_EQ(chart.bars[i].lowest, every.heterozygotes[i]);
    EXPECT_EQ(chart.bars[i].highest, every.heterozygotes[i]);
    EXPECT_NEAR(chart.bars[i].probability, every.probability[i], 1e-13);
    const bool counted = every.probability[i] <= every.observed * (1 + 1e-9L);
    EXPECT_EQ(chart.bars[i].counted, counted ? chart.bars[i].probability : 0) << i;
    if (counted) p += every.probability[i];
  }
  EXPECT_NEAR(p, TwoAlleleExact(21, 10, 2).p_value, 1e-13);
  // About 11 heterozygotes are expected: no more probable than the observed 10 are 10 or
  // fewer, and 14.
  EXPECT_EQ(chart.counted_up_to, 10);
  EXPECT_EQ(chart.counted_from, 14);
  EXPECT_EQ(chart.outside, 0);
}

// A large sample: the bars cover all but a negligible share, group neighbouring counts, and the
// observed count's bar holds only tables that p counts.
TEST(TwoAlleleTailsTest, LargeChartGroupsCountsAndLeavesOutANegligibleShare) {
  const HeterozygoteChart chart = ChartHeterozygotes(250000, 500500, 249500, 60);
  EXPECT_FALSE(chart.every_count);
  EXPECT_LE(chart.bars.size(), 60u);
  EXPECT_GT(chart.per_bar, 1);
  EXPECT_GT(chart.outside, 0);
  EXPECT_LT(chart.outside, kNegligibleShare);
  double sum = 0;
  double counted = 0;
  for (const HeterozygoteBar& bar : chart.bars) {
    sum += bar.probability;
    counted += bar.counted;
    EXPECT_LE(bar.highest - bar.lowest, 2 * (chart.per_bar - 1));
    if (bar.lowest <= chart.observed && chart.observed <= bar.highest) {
      EXPECT_EQ(bar.counted, bar.probability);
    }
  }
  EXPECT_NEAR(sum + chart.outside, 1, 1e-12);
  EXPECT_NEAR(counted, TwoAlleleExact(250000, 500500, 249500).p_value, 2 * kNegligibleShare);
  EXPECT_TRUE(chart.observed_shown);
}

}  // namespace
