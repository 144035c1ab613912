/*
 * Checks random draws at two levels. Draws of a single count are tallied by GoodnessOfFit against
 * a log-probability known up to a constant, over a window clipped to the counts that can occur.
 * Estimates from whole random tables are then held against the full enumeration of the same
 * observed table, within the error that their number of tables allows. The two draw tests each
 * seed one source and share it among their cases, so reordering the cases changes the draws each
 * one gets.
 */
#include "stats/engines/random_tables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/genotype_table.h"
#include "stats/goodness_of_fit.h"
#include "stats/pair_tables.h"
#include "stats/engines/table_enumeration.h"

namespace {

struct HypergeometricCase {
  int64_t draws;
  int64_t good;
  int64_t total;
};

// Item-by-item simulation (few draws or few goods, also through the symmetries) and ratio of
// uniforms (many of both, skewed, and at the largest counts).
const HypergeometricCase kHypergeometricCases[] = {
    {5, 30, 60},
    {40, 7, 100},
    {90, 50, 100},
    {60, 40, 100},
    {300, 500, 1000},
    {30, 900, 1000},
    {40, 25, 1000},
    {2000, 200, 100000},
    {1000000000, 2000000000, 4294967294LL},
    {70000, 3000000000LL, 4294967294LL},
};

TEST(DrawHypergeometricTest, FollowsTheHypergeometricDistribution) {
  RandomSource random(7);
  for (const HypergeometricCase& c : kHypergeometricCases) {
    const long double mean = static_cast<long double>(c.draws) * c.good / c.total;
    // The last factor accounts for drawing without replacement: it shrinks the spread as the draws
    // approach the total.
    const long double sd =
        std::sqrt(mean * (c.total - c.good) / c.total * (c.total - c.draws) / (c.total - 1));
    // At least draws minus the bad items must be good: 90 draws from 50 good and 50 bad give low =
    // 40 and high = 50. Twelve standard deviations matter for the huge cases: a billion draws
    // leave about 332,000 values to sum. GoodnessOfFit fails on a draw outside the window, so it
    // must not be narrowed much.
    const int64_t low =
        std::max<int64_t>({0, c.draws - (c.total - c.good), static_cast<int64_t>(mean - 12 * sd)});
    const int64_t high = std::min<int64_t>({c.draws, c.good, static_cast<int64_t>(mean + 12 * sd)});
    // Factorials without j are left out, since GoodnessOfFit normalizes by its own sum. The
    // clipped window keeps each lgamma argument at 1 or more.
    auto log_probability = [&](int64_t j) {
      return -std::lgamma(j + 1.0L) - std::lgamma(c.good - j + 1.0L) -
             std::lgamma(c.draws - j + 1.0L) - std::lgamma(c.total - c.good - c.draws + j + 1.0L);
    };
    const double p =
        GoodnessOfFit([&] { return DrawHypergeometric(random, c.draws, c.good, c.total); }, 200000,
                      low, high, log_probability);
    EXPECT_GT(p, 1e-4) << c.draws << " of " << c.total << " with " << c.good << " good";
  }
}

struct PairCase {
  int64_t copies;
  int64_t other_copies;
};

// Both numbers of a pair need the same parity, or the copies left over would not pair up into
// homozygotes.
const PairCase kPairCases[] = {
    {3, 97},
    {97, 3},
    {10, 10},
    {40, 60},
    {150, 50},
    {51, 1949},
    {1000, 1000},
    {1999999, 1},
    {2147483647, 2147483647},
    {300000000, 3994967294LL},
};

TEST(DrawHomozygotesTest, FollowsLevenesDistribution) {
  RandomSource random(11);
  for (const PairCase& c : kPairCases) {
    const int64_t a = c.copies;
    const int64_t b = c.other_copies;
    const long double n = (a + b) / 2.0L;
    const long double share = a / (2 * n);
    const long double mean = n * share * share;
    // The added 1 keeps the window open when one allele is nearly absent: for 1999999 and 1 the
    // formula alone gives about 0.0005.
    const long double sd = std::sqrt(n) * share * (1 - share) + 1;
    // The other allele can take up only b copies in heterozygotes, so 97 and 3 copies force x to
    // be 47 or 48.
    const int64_t low = std::max<int64_t>({0, (a - b) / 2, static_cast<int64_t>(mean - 12 * sd)});
    const int64_t high = std::min<int64_t>(a / 2, static_cast<int64_t>(mean + 12 * sd));
    auto log_probability = [&](int64_t x) {
      // Each homozygote uses two of the a copies and the rest sit in heterozygotes; for x = 47 of
      // 97 and 3, h = 3 and y = 0.
      const int64_t h = a - 2 * x;
      const int64_t y = (b - h) / 2;
      return h * std::log(2.0L) - std::lgamma(x + 1.0L) - std::lgamma(h + 1.0L) -
             std::lgamma(y + 1.0L);
    };
    const double p = GoodnessOfFit([&] { return DrawHomozygotes(random, a, b); }, 200000, low, high,
                                   log_probability);
    EXPECT_GT(p, 1e-4) << a << " and " << b << " copies";
  }
}

TEST(RandomSourceTest, ConversionsStayInRange) {
  RandomSource random(3);
  for (int i = 0; i < 100000; ++i) {
    const double u = random.Unit();
    ASSERT_TRUE(u > 0 && u < 1);
    const int64_t k = random.Below(3);
    ASSERT_TRUE(k >= 0 && k < 3);
  }
  EXPECT_EQ(random.Below(1), 0);
  // The conversions are this module's own: the same seed gives the same numbers anywhere.
  RandomSource fixed(kTableSeed);
  const int64_t first = fixed.Below(1000000007);
  RandomSource again(kTableSeed);
  EXPECT_EQ(again.Below(1000000007), first);
}

// The pairs are in MakeTable's order and must number alleles * (alleles + 1) / 2, as it reads that
// many without checking.
struct SampledCase {
  int alleles;
  std::vector<int64_t> pairs;
};

// Small tables (item-by-item draws), larger ones (ratio of uniforms), an absent heterozygote
// class, and the published bowhead and Louis-Dempster samples.
const SampledCase kSampledCases[] = {
    {3, {1, 2, 1, 2, 1, 3}},
    {3, {5, 2, 9, 0, 6, 4}},
    {3, {40, 30, 20, 25, 35, 30}},
    {4, {10, 12, 8, 20, 6, 9, 14, 5, 7, 9}},
    {5, {2, 1, 1, 0, 1, 3, 1, 0, 2, 2, 1, 1, 3, 0, 2}},
    {3, {83, 49, 74, 18, 34, 21}},
    {4, {0, 3, 5, 3, 1, 18, 7, 1, 5, 2}},
};

TEST(SampleAutosomalTest, AgreesWithTheEnumerationWithinThreeStandardErrors) {
  for (const SampledCase& c : kSampledCases) {
    const PairTable observed = MakeTable(c.alleles, c.pairs);
    const ExactTest enumerated = EnumerateAutosomal(observed);
    const ExactTest sampled = SampleAutosomal(observed, kRandomTables);
    EXPECT_EQ(sampled.method, ExactMethod::kSampled);
    EXPECT_EQ(sampled.tables, kRandomTables);
    // The binomial error comes from the enumerated p, so a wrong estimate cannot widen its own
    // tolerance.
    const double se = std::sqrt(enumerated.p_value * (1 - enumerated.p_value) / kRandomTables);
    EXPECT_NEAR(sampled.p_value, enumerated.p_value, 3 * se + 1e-12)
        << c.alleles << " alleles, enumerated p " << enumerated.p_value;
    EXPECT_NEAR(sampled.standard_error, se, 0.1 * se + 1e-6);
    // The mid-p: random tables that tie with the observed one count half, as the tables
    // that tie do in the enumeration.
    const double mid_se =
        std::sqrt(enumerated.mid_p_value * (1 - enumerated.mid_p_value) / kRandomTables);
    // A table scores 0, 1/2 or 1 here, so its variance is at most mid-p * (1 - mid-p), and mid_se
    // errs on the wide side.
    EXPECT_NEAR(sampled.mid_p_value, enumerated.mid_p_value, 3 * mid_se + 1e-12)
        << c.alleles << " alleles, enumerated mid-p " << enumerated.mid_p_value;
    EXPECT_DOUBLE_EQ(sampled.log10_p_value, std::log10(sampled.p_value));
  }
}

// Where no random table is as extreme as the observed one, p reads 0 and log10 p is
// -infinity: the estimate bounds p, it does not give its logarithm.
TEST(SampleAutosomalTest, NoTableAsExtremeGivesMinusInfinity) {
  const ExactTest sampled = SampleAutosomal(MakeTable(3, {30, 0, 0, 500, 0, 500}), 1000);
  EXPECT_EQ(sampled.p_value, 0);
  EXPECT_EQ(sampled.mid_p_value, 0);
  EXPECT_TRUE(std::isinf(sampled.log10_p_value) && sampled.log10_p_value < 0);
}

// No source is passed in, so the second call must not continue from where the first one stopped.
TEST(SampleAutosomalTest, SameCountsGiveTheSameEstimate) {
  const PairTable observed = MakeTable(3, {40, 30, 20, 25, 35, 30});
  EXPECT_EQ(SampleAutosomal(observed, 20000).p_value, SampleAutosomal(observed, 20000).p_value);
}

}  // namespace
