/*
 * Checks the equilibrium test of an autosomal sample, from genotype counts to expected counts,
 * chi-square, likelihood ratio, exact p and heterozygosity. Each test builds its counts through
 * one helper, passes them to FitAutosomal and reads the figures from the fit it returns. A
 * published sample fixes the figures themselves, a table of degenerate samples checks that they
 * stay finite, and a table of samples of 2^31 - 1 people checks range, exact method and running
 * time. The tests share only constant tables, so they can run in any order.
 */
#include "stats/equilibrium_fit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Genotypes are numbered from 1 in pair order, so slot 0 is skipped: AA, AB, BB for two alleles,
// and AA, AB, AC, BB, BC, CC for three. The list should hold k(k+1)/2 counts for k alleles.
AutosomalCounts Autosomal(int alleles, const std::vector<int64_t>& pairs) {
  AutosomalCounts counts;
  counts.allele_count = alleles;
  int position = 0;
  for (const int64_t count : pairs) counts.genotypes[++position] = count;
  return counts;
}

// MN blood groups, 1000 people (Hedrick 2005).
TEST(FitAutosomalTest, MnBloodGroupsGiveThePublishedFigures) {
  const AutosomalFit fit = FitAutosomal(Autosomal(2, {298, 489, 213}));
  ASSERT_TRUE(fit.testable);
  EXPECT_EQ(fit.population, 1000);
  EXPECT_EQ(fit.alleles_present, 2);
  // A has 2 * 298 + 489 = 1085 of the 2000 copies, so its frequency is 0.5425 and that of B
  // 0.4575. Then 1000 * 0.5425^2 = 294.3, 1000 * 2 * 0.5425 * 0.4575 = 496.4 and 1000 * 0.4575^2 =
  // 209.3.
  EXPECT_NEAR(fit.expected[1], 294.3, 0.05);
  EXPECT_NEAR(fit.expected[2], 496.4, 0.05);
  EXPECT_NEAR(fit.expected[3], 209.3, 0.05);
  EXPECT_FALSE(fit.small_expected);
  // The three cells add about 0.0464 + 0.1099 + 0.0652 = 0.2215.
  EXPECT_NEAR(fit.chi_square.statistic, 0.2214896, 5e-8);
  EXPECT_EQ(fit.chi_square.degrees_of_freedom, 1);
  EXPECT_NEAR(fit.chi_square.p_value, 0.6379073, 5e-8);
  EXPECT_NEAR(fit.likelihood_ratio.statistic, 0.2214663, 5e-8);
  EXPECT_EQ(fit.likelihood_ratio.degrees_of_freedom, 1);
  EXPECT_NEAR(fit.exact.p_value, 0.6556635, 5e-8);
  EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated);
  // Enumeration draws no random tables, so its standard error is exactly 0.
  EXPECT_EQ(fit.exact.standard_error, 0);
  EXPECT_NEAR(fit.heterozygosity.observed, 0.489, 1e-12);
  EXPECT_NEAR(fit.heterozygosity.expected, 1 - 0.5425 * 0.5425 - 0.4575 * 0.4575, 1e-12);
  // Here 1 - 0.489 / 0.4963875, about 0.0149: slightly fewer heterozygotes than expected.
  EXPECT_NEAR(fit.heterozygosity.f, 1 - fit.heterozygosity.observed / fit.heterozygosity.expected,
              1e-12);
}

// `present` counts the alleles with at least one copy, which may be fewer than `alleles`. In the
// testable rows the degrees of freedom follow from `present`, not from `alleles`.
struct EdgeCase {
  const char* name;
  int alleles;
  std::vector<int64_t> pairs;
  bool testable;
  int present;
  int degrees_of_freedom;
  bool small_expected;
};

// In OneRareCopy the second allele has 1 copy of 200, so its homozygote is expected 100 *
// (1/200)^2 = 0.0025 times, and the flag must be set. The zero expectations of an absent allele
// must not set it.
const EdgeCase kEdgeCases[] = {
    {"Monomorphic", 2, {100, 0, 0}, false, 1, 0, false},
    {"OneAllele", 1, {250}, false, 1, 0, false},
    {"NobodyCounted", 2, {0, 0, 0}, false, 0, 0, false},
    // Nobody carries C: the test is that of A and B, with 1 degree of freedom.
    {"AlleleNobodyCarries", 3, {36, 48, 0, 16, 0, 0}, true, 2, 1, false},
    {"AllHeterozygotes", 2, {0, 100, 0}, true, 2, 1, false},
    {"AllHomozygotes", 2, {50, 0, 50}, true, 2, 1, false},
    {"OneRareCopy", 2, {99, 1, 0}, true, 2, 1, true},
};

class FitAutosomalEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(FitAutosomalEdgeTest, GivesNumbersNotNaN) {
  const EdgeCase& c = GetParam();
  const AutosomalFit fit = FitAutosomal(Autosomal(c.alleles, c.pairs));
  EXPECT_EQ(fit.testable, c.testable);
  EXPECT_EQ(fit.alleles_present, c.present);
  EXPECT_EQ(fit.chi_square.degrees_of_freedom, c.degrees_of_freedom);
  EXPECT_EQ(fit.small_expected, c.small_expected);
  // With one allele the expected heterozygosity is 0, and with nobody counted so is the
  // population; dividing by either would give a NaN or an infinity here.
  for (const double value :
       {fit.chi_square.statistic, fit.chi_square.p_value, fit.likelihood_ratio.statistic,
        fit.likelihood_ratio.p_value, fit.exact.p_value, fit.heterozygosity.observed,
        fit.heterozygosity.expected, fit.heterozygosity.f}) {
    EXPECT_TRUE(std::isfinite(value));
  }
  for (int i = 1; i <= c.alleles * (c.alleles + 1) / 2; ++i) {
    EXPECT_TRUE(std::isfinite(fit.expected[i])) << i;
  }
  // A sample that cannot be tested gives no evidence against equilibrium, so its p must be 1, not
  // 0.
  if (!c.testable) {
    EXPECT_EQ(fit.chi_square.p_value, 1);
    EXPECT_EQ(fit.exact.p_value, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, FitAutosomalEdgeTest, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& case_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique; a new row needs such a name.
                           return std::string(case_info.param.name);
                         });

TEST(FitAutosomalTest, AbsentAlleleLeavesTheOthersAlone) {
  const AutosomalFit with_c = FitAutosomal(Autosomal(3, {36, 48, 0, 16, 0, 0}));
  const AutosomalFit without = FitAutosomal(Autosomal(2, {36, 48, 16}));
  // Compared with EXPECT_EQ, not within a tolerance: an allele without copies must not change even
  // the last digit.
  EXPECT_EQ(with_c.chi_square.statistic, without.chi_square.statistic);
  EXPECT_EQ(with_c.exact.p_value, without.exact.p_value);
  EXPECT_EQ(with_c.expected[3], 0);
  // BB is the fourth genotype of three alleles but the third of two, so the same expected count
  // sits at different positions.
  EXPECT_EQ(with_c.expected[4], without.expected[3]);
  // All heterozygotes, all homozygotes: opposite departures, both far from equilibrium.
  EXPECT_LT(FitAutosomal(Autosomal(2, {0, 100, 0})).exact.p_value, 1e-20);
  EXPECT_LT(FitAutosomal(Autosomal(2, {50, 0, 50})).exact.p_value, 1e-20);
  // Both samples have allele frequencies of 1/2 and expected heterozygosity 0.5: F is 1 - 1 / 0.5
  // = -1 with heterozygotes only, and 1 - 0 / 0.5 = 1 with none.
  EXPECT_DOUBLE_EQ(FitAutosomal(Autosomal(2, {0, 100, 0})).heterozygosity.f, -1);
  EXPECT_DOUBLE_EQ(FitAutosomal(Autosomal(2, {50, 0, 50})).heterozygosity.f, 1);
}

}  // namespace

namespace {

struct LargeCase {
  const char* name;
  int alleles;
  std::vector<int64_t> pairs;
  ExactMethod method;
};

// Near equilibrium, far from it, and with rare alleles, all at the largest population.
const int64_t kQuarter = 2147483647 / 4;
// Each row must add up to 2147483647, which the test checks; the last cell absorbs the rounding.
// In the row with rare alleles, the first four have just 6, 5, 4 and 15 copies, which leaves few
// enough tables to enumerate despite the huge sample.
const LargeCase kLargeCases[] = {
    {"TwoAlleles", 2, {kQuarter, 2147483647 - 2 * kQuarter, kQuarter}, ExactMethod::kEnumerated},
    {"FiveAllelesEven",
     5,
     {85899346, 171798692, 171798692, 171798692, 171798692, 85899346, 171798692, 171798692,
      171798692, 85899346, 171798692, 171798692, 85899346, 171798692, 85899343},
     ExactMethod::kSampled},
    {"FiveAllelesFarFromEquilibrium",
     5,
     {143165576, 143165576, 143165576, 143165576, 143165576, 143165576, 143165576, 143165576,
      143165576, 143165576, 143165576, 143165576, 143165576, 143165576, 143165583},
     ExactMethod::kSampled},
    {"FiveAllelesFourRare",
     5,
     {1, 1, 0, 2, 1, 0, 1, 3, 0, 0, 1, 2, 2, 5, 2147483628},
     ExactMethod::kEnumerated},
};

class FitAutosomalLargeTest : public testing::TestWithParam<LargeCase> {};

TEST_P(FitAutosomalLargeTest, GivesFiniteFiguresQuickly) {
  const LargeCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  const AutosomalFit fit = FitAutosomal(Autosomal(c.alleles, c.pairs));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The 2n allele copies, 4294967294, no longer fit a signed 32-bit integer, so this size also
  // exercises the 64-bit counts.
  EXPECT_EQ(fit.population, 2147483647);
  ASSERT_TRUE(fit.testable);
  EXPECT_EQ(fit.exact.method, c.method);
  EXPECT_TRUE(fit.exact.p_value >= 0 && fit.exact.p_value <= 1);
  EXPECT_TRUE(fit.chi_square.p_value >= 0 && fit.chi_square.p_value <= 1);
  EXPECT_TRUE(std::isfinite(fit.likelihood_ratio.statistic));
  // A release build needs well under a second; checked builds are several times slower.
  EXPECT_LT(seconds, 10);
}

INSTANTIATE_TEST_SUITE_P(Largest, FitAutosomalLargeTest, testing::ValuesIn(kLargeCases),
                         [](const testing::TestParamInfo<LargeCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
