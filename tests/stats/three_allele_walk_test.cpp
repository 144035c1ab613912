#include "stats/engines/three_allele_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "stats/engines/table_enumeration.h"
#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/genotype_table.h"
#include "stats/pair_tables.h"

namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

AutosomalCounts ThreeAlleles(const std::vector<int64_t>& pairs) {
  AutosomalCounts counts;
  counts.allele_count = 3;
  int position = 0;
  for (const int64_t count : pairs) counts.genotypes[++position] = count;
  return counts;
}

struct WalkCase {
  const char* name;
  std::vector<int64_t> pairs;  // in pair order, the alleles by increasing copies
};

// Each case a fault of its own would show: ties between tables of alleles with equal copies,
// a rare first allele beside common ones, both other alleles common (near equilibrium, with a
// deficit and an excess of heterozygotes, and far out where the rows' tails are walked
// outwards), an allele of one copy, and rows whose family is a single table.
const WalkCase kWalkCases[] = {
    {"AllEqualTies", {1, 1, 1, 1, 1, 1}},
    {"EqualCopiesTies", {0, 2, 2, 0, 2, 0}},
    {"TwoEqualAlleles", {2, 1, 0, 0, 4, 1}},
    {"RareFirstAllele", {0, 1, 2, 200, 500, 300}},
    {"RareFirstAlleleDeficit", {1, 0, 1, 260, 380, 360}},
    {"CommonNearEquilibrium", {20, 25, 35, 30, 40, 30}},
    {"CommonDeficit", {30, 10, 10, 40, 20, 70}},
    {"CommonExcess", {0, 40, 30, 0, 50, 40}},
    {"CommonFarOut", {40, 0, 0, 50, 0, 90}},
    {"OneCopy", {0, 1, 0, 10, 20, 15}},
    {"OneCopyEach", {0, 0, 1, 0, 1, 30}},
    {"SingleTableRows", {0, 2, 0, 0, 0, 5}},
    {"SecondAlleleUsedUp", {1, 3, 0, 1, 0, 8}},
};

TEST(WalkThreeAllelesTest, MatchesEveryTableWithTheCopies) {
  for (const WalkCase& c : kWalkCases) {
    const PairTable observed = MakeTable(3, c.pairs);
    PlainSum plain{LogLevene(observed)};
    EveryTableWithCopies(CopiesOf(observed), 3,
                         [&](const PairTable& table) { plain.Add(LogLevene(table)); });
    const std::optional<ThreeAlleleWalk> walked = WalkThreeAlleles(observed, kNoLimit);
    ASSERT_TRUE(walked.has_value()) << c.name;
    const ExactTest& test = walked->test;
    const double p = static_cast<double>(plain.p);
    EXPECT_EQ(test.method, ExactMethod::kEnumerated) << c.name;
    EXPECT_EQ(test.tables, plain.tables) << c.name;
    EXPECT_NEAR(test.p_value, p, 1e-11 * p) << c.name;
    EXPECT_NEAR(test.mid_p_value, static_cast<double>(plain.MidP()), 1e-11 * p) << c.name;
    EXPECT_NEAR(test.log10_p_value, static_cast<double>(std::log10(plain.p)), 1e-11) << c.name;
    EXPECT_GT(walked->work, 0) << c.name;
  }
}

// Far beyond the tables that any sum could visit one by one (about 4.6e8 of them), the sum is
// bounded instead: over a box around the most probable tables every table is weighed, which
// gives the p of the box, and the tables outside it weigh at most 1 less the box's total.
TEST(WalkThreeAllelesTest, StaysWithinTheBoundsOfTheSumAtAMillion) {
  // n = 10^6: 60 copies of the first allele, 800,024 and 1,199,916 of the others.
  const PairTable observed = MakeTable(3, {0, 24, 36, 160300, 479400, 360240});
  const TAlleleTallies copies = CopiesOf(observed);
  PlainSum plain{LogLevene(observed)};
  long double inside = 0;
  PairTable table;
  table.alleles = 3;
  for (int64_t a = 0; a <= 4; ++a) {
    for (int64_t b = 0; b <= copies[1] - 2 * a; ++b) {
      const int64_t n13 = copies[1] - 2 * a - b;
      const int64_t first = copies[2] - b;
      const int64_t second = copies[3] - n13;
      // x about first^2 / (2 (first + second)), its spread about 240: 7.5 of them each way.
      const int64_t center = first * first / (2 * (first + second));
      for (int64_t x = center - 1800; x <= center + 1800; ++x) {
        table.pairs[1][1] = a;
        table.pairs[1][2] = table.pairs[2][1] = b;
        table.pairs[1][3] = table.pairs[3][1] = n13;
        table.pairs[2][2] = x;
        table.pairs[2][3] = table.pairs[3][2] = first - 2 * x;
        table.pairs[3][3] = (second - (first - 2 * x)) / 2;
        const long double log_p = LogLevene(table);
        inside += std::exp(log_p);
        plain.Add(log_p);
      }
    }
  }
  const long double outside = 1 - inside;
  ASSERT_LT(outside, 1e-12L);
  const std::optional<ThreeAlleleWalk> walked = WalkThreeAlleles(observed, kNoLimit);
  ASSERT_TRUE(walked.has_value());
  const ExactTest& test = walked->test;
  const double low = static_cast<double>(plain.p);
  const double high = static_cast<double>(plain.p + outside);
  EXPECT_GE(test.p_value, low * (1 - 1e-11));
  EXPECT_LE(test.p_value, high * (1 + 1e-11));
  EXPECT_GE(test.mid_p_value, static_cast<double>(plain.MidP()) * (1 - 1e-11));
  EXPECT_LE(test.mid_p_value, static_cast<double>(plain.MidP() + outside) * (1 + 1e-11));
  EXPECT_GT(test.p_value, 0.01);
  // The enumeration of every row's family gives the same p, at many times the work.
  const ExactTest enumerated = EnumerateAutosomal(observed);
  EXPECT_NEAR(test.p_value, enumerated.p_value, 1e-10 * enumerated.p_value);
  EXPECT_EQ(test.tables, enumerated.tables);
  EXPECT_LT(walked->work * 10, AutosomalEnumerationWork(copies, 3, kNoLimit));
}

// The walk gives up past its work limit, and where p lies so far out that its totals would
// leave the range of a double (all homozygotes of 1,030 people, p about 1e-360), so that the
// enumeration's logarithms take it.
TEST(WalkThreeAllelesTest, LeavesWhatItCannotHold) {
  const PairTable common = MakeTable(3, {20, 25, 35, 30, 40, 30});
  EXPECT_FALSE(WalkThreeAlleles(common, 10).has_value());
  const PairTable far_out = MakeTable(3, {30, 0, 0, 500, 0, 500});
  EXPECT_FALSE(WalkThreeAlleles(far_out, kNoLimit).has_value());
  const AutosomalFit fit = FitAutosomal(ThreeAlleles({30, 0, 0, 500, 0, 500}));
  EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated);
  EXPECT_LT(fit.exact.log10_p_value, -300);
}

// Through the fit, with the alleles in any order and both other alleles common at n = 2,000:
// what the table mode had estimated from random tables is now exact, and agrees with the
// enumeration.
TEST(WalkThreeAllelesTest, TheFitWalksThreeAllelesInAnyOrder) {
  ExactOptions options;
  options.enumeration_budget = 5'000'000;
  const AutosomalFit fit = FitAutosomal(ThreeAlleles({419, 225, 717, 34, 238, 348}), options);
  EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated);
  // The same sample with its alleles by increasing copies (the second, then the third, then
  // the first of the listing).
  const PairTable sorted = MakeTable(3, {34, 238, 225, 348, 717, 419});
  const ExactTest enumerated = EnumerateAutosomal(sorted);
  EXPECT_NEAR(fit.exact.p_value, enumerated.p_value, 1e-10 * enumerated.p_value);
  EXPECT_NEAR(fit.exact.mid_p_value, enumerated.mid_p_value, 1e-10 * enumerated.p_value);
  EXPECT_EQ(fit.exact.tables, enumerated.tables);
}

}  // namespace
