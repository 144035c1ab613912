#include "stats/acceptance_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/every_table.h"
#include "stats/engines/two_allele_exact.h"

namespace {

// The obvious method: Levene's probability of every table of the family in logarithms, every
// table's p as the sum over every table no more probable (with the program's tolerance for
// ties), and the heterozygote counts whose p reaches the level.
std::vector<int64_t> PlainAccepted(int64_t first, int64_t second, double level) {
  std::vector<int64_t> heterozygotes;
  std::vector<long double> logs;
  for (int64_t h = first % 2; h <= std::min(first, second); h += 2) {
    heterozygotes.push_back(h);
    logs.push_back(LogLeveneOfPair(first, second, h));
  }
  std::vector<int64_t> accepted;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    long double p = 0;
    for (const long double log_p : logs) {
      if (log_p <= logs[i] + std::log1p(1e-9L)) p += std::exp(log_p);
    }
    if (p >= level) accepted.push_back(heterozygotes[i]);
  }
  return accepted;
}

// The heterozygote counts of the family from lowest to highest, as a list.
std::vector<int64_t> Listed(HeterozygoteCounts range) {
  std::vector<int64_t> listed;
  for (int64_t h = range.lowest; h <= range.highest; h += 2) listed.push_back(h);
  return listed;
}

// The classroom sample 45/30/25: 80 copies of B among 200.
TEST(AcceptanceBandTest, ClassroomSampleAcceptsFortyToFiftyEight) {
  const HeterozygoteCounts range = AcceptedHeterozygotes(120, 80, kBandLevel);
  EXPECT_EQ(range.lowest, 40);
  EXPECT_EQ(range.highest, 58);
  // The observed 30 lies outside, as its p of 0.0001764 says.
  EXPECT_LT(TwoAlleleExact(45, 30, 25).p_value, kBandLevel);
}

// Every family of every sample up to 70, at the diagram's level and others (0.5 reaches the
// tables next to the mode, where ties are common in small families): the accepted counts are
// exactly those of the plain sums, through the many-columns form with every allele count of a
// sample, mirrored counts included.
TEST(AcceptanceBandTest, EverySmallFamilyMatchesThePlainSum) {
  for (const double level : {kBandLevel, 0.01, 0.5, 1e-6}) {
    for (int64_t n = 1; n <= 70; ++n) {
      std::vector<int64_t> every_count;
      for (int64_t second = 0; second <= 2 * n; ++second) every_count.push_back(second);
      const std::vector<HeterozygoteCounts> band = AcceptanceBand(n, every_count, level);
      ASSERT_EQ(band.size(), every_count.size());
      for (int64_t second = 0; second <= 2 * n; ++second) {
        const std::vector<int64_t> expected = PlainAccepted(2 * n - second, second, level);
        ASSERT_EQ(Listed(band[static_cast<std::size_t>(second)]), expected)
            << "n " << n << ", second copies " << second << ", level " << level;
        ASSERT_EQ(Listed(AcceptedHeterozygotes(2 * n - second, second, level)), expected);
      }
    }
  }
}

struct LargeCase {
  int64_t n;
  int64_t second;  // copies of the second allele
};

// Large samples, the allele common and rare: each end of the range is accepted by the exact
// test and the next count beyond it is not.
TEST(AcceptanceBandTest, EndsAgreeWithTheExactTestForLargeSamples) {
  const int64_t largest = 2147483647;
  const LargeCase cases[] = {
      {1000, 915},
      {1000, 1},
      {12345, 12345},
      {12345, 3},
      {1000000, 1000000},
      {1000000, 20001},
      {1000000, 7},
      {999999999, 123456789},
      {largest, largest},
      {largest, 2},
      {largest, 101},
      {largest, largest / 3},
      {largest, 2 * largest - 1},
  };
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << ", second copies " << c.second);
    const int64_t first = 2 * c.n - c.second;
    const HeterozygoteCounts range = AcceptedHeterozygotes(first, c.second, kBandLevel);
    const int64_t most = std::min(first, c.second);
    ASSERT_LE(range.lowest, range.highest);
    ASSERT_EQ(range.lowest % 2, first % 2);
    ASSERT_EQ(range.highest % 2, first % 2);
    auto p_at = [&](int64_t h) {
      return TwoAlleleExact((first - h) / 2, h, (c.second - h) / 2).p_value;
    };
    EXPECT_GE(p_at(range.lowest), kBandLevel);
    EXPECT_GE(p_at(range.highest), kBandLevel);
    if (range.lowest >= 2) {
      EXPECT_LT(p_at(range.lowest - 2), kBandLevel);
    }
    if (range.highest + 2 <= most) {
      EXPECT_LT(p_at(range.highest + 2), kBandLevel);
    }
    // The alleles swapped: the same family, the same range.
    const HeterozygoteCounts swapped = AcceptedHeterozygotes(c.second, first, kBandLevel);
    EXPECT_EQ(swapped.lowest, range.lowest);
    EXPECT_EQ(swapped.highest, range.highest);
  }
}

// The many-columns form keeps the order asked, repeats included, and gives each entry what the
// single form gives.
TEST(AcceptanceBandTest, ManyColumnsAgreeWithOneByOne) {
  const int64_t n = 2147483647;
  const std::vector<int64_t> copies = {n, 2 * n, 0, 3, 2 * n - 3, n, 1000001, 2 * n - 1000001, n};
  const std::vector<HeterozygoteCounts> band = AcceptanceBand(n, copies, kBandLevel);
  ASSERT_EQ(band.size(), copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const HeterozygoteCounts one = AcceptedHeterozygotes(2 * n - copies[i], copies[i], kBandLevel);
    EXPECT_EQ(band[i].lowest, one.lowest) << i;
    EXPECT_EQ(band[i].highest, one.highest) << i;
  }
  // A sample with one allele: the one table, no heterozygote.
  EXPECT_EQ(band[1].lowest, 0);
  EXPECT_EQ(band[1].highest, 0);
}

// The fastest of three runs, in seconds.
template <typename Run>
double Fastest(Run run) {
  double fastest = 1e300;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = std::chrono::steady_clock::now();
    run();
    fastest = std::min(
        fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return fastest;
}

// A range costs one walk over the tables that carry the family's probability, about what the
// exact test of one table walks (less in a release build, a little more in a checked one), and
// leaves TwoAlleleExact alone: were each of its decisions handed to it, it would cost some
// thirty exact tests.
TEST(AcceptanceBandTest, CostsAboutOneExactTest) {
  const int64_t n = 2147483647;
  const int64_t quarter = n / 4;
  const double exact = Fastest([&] { TwoAlleleExact(quarter, n - 2 * quarter, quarter); });
  const double band = Fastest([&] { AcceptedHeterozygotes(n, n, kBandLevel); });
  EXPECT_LT(band, 3 * exact) << band << " s against " << exact << " s";
}

}  // namespace
