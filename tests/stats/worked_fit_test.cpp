// The figures of the working: published figures for the MN blood groups, the chi-square table's
// critical values, and the test of equal allele frequencies in the sexes against a brute force
// over every table.
#include "stats/worked_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "genetics/pair_order.h"
#include "stats/equilibrium_fit.h"
#include "stats/sex_difference.h"

namespace {

AutosomalCounts Autosomal(int k, const std::vector<int64_t>& pairs) {
  AutosomalCounts counts;
  counts.allele_count = k;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    counts.genotypes[static_cast<int>(i) + 1] = pairs[i];
  return counts;
}

XLinkedCounts XLinked(int k, const std::vector<int64_t>& males, const std::vector<int64_t>& pairs) {
  XLinkedCounts counts;
  counts.allele_count = k;
  for (std::size_t i = 0; i < males.size(); ++i) counts.males[static_cast<int>(i) + 1] = males[i];
  for (std::size_t i = 0; i < pairs.size(); ++i) counts.females[static_cast<int>(i) + 1] = pairs[i];
  return counts;
}

TEST(WorkedFitTest, BloodGroupsAsPublished) {
  const AutosomalCounts counts = Autosomal(2, {298, 489, 213});
  const AutosomalFit fit = FitAutosomal(counts);
  const WorkedFit worked = WorkAutosomal(counts, fit, 60);
  EXPECT_EQ(worked.copies[1], 1085);
  EXPECT_EQ(worked.copies[2], 915);
  EXPECT_EQ(worked.chromosomes, 2000);
  EXPECT_DOUBLE_EQ(worked.frequencies[1], 0.5425);
  ASSERT_EQ(worked.class_count, 3);
  EXPECT_NEAR(worked.classes[1].expected, 496.39, 0.005);
  EXPECT_NEAR(worked.classes[1].difference, -7.39, 0.005);
  EXPECT_NEAR(worked.chi_square, fit.chi_square.statistic, 1e-12);
  EXPECT_NEAR(worked.chi_square, 0.2215, 5e-5);
  EXPECT_EQ(worked.degrees_of_freedom, 1);
  EXPECT_NEAR(worked.corrected.statistic, 0.1790, 5e-5);
  EXPECT_NEAR(worked.corrected.p_value, 0.6723, 5e-5);
  EXPECT_TRUE(worked.two_alleles);
}

// The values of the chi-square table in every statistics textbook.
TEST(WorkedFitTest, CriticalValuesOfTheChiSquareTable) {
  const struct {
    int df;
    double at_5, at_1;
  } table[] = {{1, 3.841, 6.635},   {2, 5.991, 9.210},    {3, 7.815, 11.345},
               {5, 11.070, 15.086}, {10, 18.307, 23.209}, {14, 23.685, 29.141}};
  for (const auto& row : table) {
    EXPECT_NEAR(ChiSquareCritical(0.05, row.df), row.at_5, 5e-4) << row.df;
    EXPECT_NEAR(ChiSquareCritical(0.01, row.df), row.at_1, 5e-4) << row.df;
  }
}

// Every row of males' alleles with these totals, by brute force: P = prod C(T_i, m_i) / C(N, n).
long double PlainSexP(const std::vector<int64_t>& totals, const std::vector<int64_t>& males) {
  auto log_choose = [](int64_t n, int64_t r) {
    return std::lgamma(n + 1.0L) - std::lgamma(r + 1.0L) - std::lgamma(n - r + 1.0L);
  };
  int64_t n = 0;
  int64_t all = 0;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    n += males[i];
    all += totals[i];
  }
  auto log_p = [&](const std::vector<int64_t>& row) {
    long double value = -log_choose(all, n);
    for (std::size_t i = 0; i < totals.size(); ++i) value += log_choose(totals[i], row[i]);
    return value;
  };
  const long double observed = log_p(males);
  long double p = 0;
  std::vector<int64_t> row(totals.size(), 0);
  auto visit = [&](auto& self, std::size_t i, int64_t left) -> void {
    if (i + 1 == totals.size()) {
      if (left > totals[i]) return;
      row[i] = left;
      const long double value = log_p(row);
      if (value <= observed + std::log1p(1e-9L)) p += std::exp(value);
      return;
    }
    for (int64_t m = 0; m <= std::min(left, totals[i]); ++m) {
      row[i] = m;
      self(self, i + 1, left - m);
    }
  };
  visit(visit, 0, n);
  return p;
}

TEST(SexDifferenceTest, MatchesTheBruteForceOverEveryTable) {
  const struct {
    int k;
    std::vector<int64_t> males;
    std::vector<int64_t> females;
  } cases[] = {
      {2, {30, 70}, {36, 48, 16}},
      {2, {3, 0}, {0, 1, 4}},
      {2, {0, 5}, {2, 0, 0}},
      {2, {1, 1}, {1, 0, 0}},
      {3, {4, 2, 1}, {1, 2, 0, 3, 1, 2}},
      {3, {10, 0, 5}, {2, 3, 1, 0, 4, 6}},
      {4, {2, 3, 1, 4}, {1, 0, 2, 1, 2, 0, 1, 3, 0, 2}},
      // Hundreds of rows weighed from their mode; rows tied by the symmetry of equal totals.
      {3, {90, 8, 5}, {80, 12, 9, 1, 1, 0}},
      {3, {12, 12, 12}, {4, 4, 4, 4, 4, 4}},
  };
  for (const auto& c : cases) {
    const XLinkedCounts counts = XLinked(c.k, c.males, c.females);
    const SexDifference test = TestSexDifference(counts);
    ASSERT_TRUE(test.testable);
    std::vector<int64_t> totals(static_cast<std::size_t>(c.k), 0);
    for (int i = 1; i <= c.k; ++i) {
      totals[static_cast<std::size_t>(i - 1)] = c.males[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j <= c.k; ++j) {
        const int position = PairPosition(std::min(i, j), std::max(i, j), c.k);
        totals[static_cast<std::size_t>(i - 1)] +=
            c.females[static_cast<std::size_t>(position - 1)] * (i == j ? 2 : 1);
      }
    }
    // Alleles that occur in neither sex take no part.
    std::vector<int64_t> present_totals;
    std::vector<int64_t> present_males;
    for (std::size_t i = 0; i < totals.size(); ++i) {
      if (totals[i] == 0) continue;
      present_totals.push_back(totals[i]);
      present_males.push_back(c.males[i]);
    }
    const long double expected = PlainSexP(present_totals, present_males);
    EXPECT_EQ(test.exact.method, ExactMethod::kEnumerated);
    EXPECT_NEAR(test.exact.p_value, expected, 1e-12 + 1e-9 * expected) << c.males[0];
    EXPECT_EQ(test.chi_square.degrees_of_freedom, static_cast<int>(present_totals.size()) - 1);
  }
}

// A few copies of two alleles beside a third as common as the samples are large: a few dozen
// tables, counted without a table of the common allele's terms (which would hold thousands of
// millions of them). The logarithms of factorials of thousands of millions agree to about 1e-6.
TEST(SexDifferenceTest, AnAlleleAsCommonAsTheSampleIsLarge) {
  const std::vector<int64_t> males = {1, 1, 2147483645};
  const std::vector<int64_t> females = {1, 1, 1, 1, 1, 2147483642};
  const SexDifference test = TestSexDifference(XLinked(3, males, females));
  EXPECT_EQ(test.exact.method, ExactMethod::kEnumerated);
  EXPECT_EQ(test.exact.tables, 36);
  const long double expected = PlainSexP({5, 5, 2147483645 + 2 * 2147483642LL + 2}, males);
  EXPECT_NEAR(test.exact.p_value, expected, 1e-5 * expected);
}

// A hundred females beside two thousand million males: the logarithms of the rows carry some
// 1e-6 of rounding at these totals, far above the tolerance of the ties, and the observed row
// must count all the same (once it was left out, p 0.006068 for 0.006069). The brute force
// walks the females' copies, the smaller row.
TEST(SexDifferenceTest, TheObservedRowCountsBesideMalesByTheThousandMillion) {
  const std::vector<int64_t> males = {498424982, 507280571, 825198844, 316579250};
  const std::vector<int64_t> females = {9, 10, 9, 6, 5, 12, 12, 7, 30, 0};
  const SexDifference test = TestSexDifference(XLinked(4, males, females));
  ASSERT_EQ(test.exact.method, ExactMethod::kEnumerated);
  const std::vector<int64_t> female_copies = {43, 44, 65, 48};
  std::vector<int64_t> totals;
  for (std::size_t i = 0; i < males.size(); ++i) totals.push_back(males[i] + female_copies[i]);
  const long double expected = PlainSexP(totals, female_copies);
  // The log-factorials of thousands of millions agree to about 1e-6; the lost row was 1.4e-4 of p.
  EXPECT_NEAR(test.exact.p_value, expected, 2e-6 * expected);
}

// Males of 0.3 and females of 0.6 for the first allele: the females fit the equilibrium, the
// sexes differ (chi-square 24 with 1 degree of freedom).
TEST(SexDifferenceTest, SexesThatDiffer) {
  const SexDifference test = TestSexDifference(XLinked(2, {30, 70}, {36, 48, 16}));
  EXPECT_NEAR(test.chi_square.statistic, 24, 1e-9);
  EXPECT_NEAR(test.chi_square.p_value, 9.634e-7, 1e-9);
  EXPECT_LT(test.exact.p_value, 1e-5);
  EXPECT_FALSE(TestSexDifference(XLinked(2, {0, 0}, {36, 48, 16})).testable);
  EXPECT_FALSE(TestSexDifference(XLinked(2, {30, 70}, {0, 0, 0})).testable);
}

// Three alleles in large samples are beyond counting: random tables from a fixed seed, the same
// estimate every time, beside a chi-square p it agrees with.
TEST(SexDifferenceTest, LargeSamplesOfThreeAllelesAreSampled) {
  const XLinkedCounts counts =
      XLinked(3, {40300, 29800, 29900}, {16000, 24000, 24000, 9000, 18000, 9000});
  const SexDifference test = TestSexDifference(counts);
  EXPECT_EQ(test.exact.method, ExactMethod::kSampled);
  EXPECT_EQ(test.exact.tables, 100000);
  EXPECT_GT(test.exact.standard_error, 0);
  EXPECT_EQ(TestSexDifference(counts).exact.p_value, test.exact.p_value);
  EXPECT_NEAR(test.exact.p_value, test.chi_square.p_value, 4 * test.exact.standard_error + 0.01);
}

// The sexes' test is one of the X-linked fit's three exact tests and shares their work budget:
// when the budget cannot pay for them, each sampled test draws fewer random tables alike, and
// the fit's sexes' test is the one the test screen and the working read.
TEST(SexDifferenceTest, SharesTheFitsWorkBudget) {
  const XLinkedCounts counts = XLinked(3, {40, 30, 30}, {4, 6, 6, 3, 5, 2});
  ExactOptions options;
  options.enumeration_budget = 0;
  options.sex_tables = 0;
  options.random_tables = 20'000;
  const XLinkedFit fit = FitXLinked(counts, options);
  ASSERT_TRUE(fit.sexes.testable);
  EXPECT_EQ(fit.sexes.exact.method, ExactMethod::kSampled);
  EXPECT_EQ(fit.sexes.exact.tables, 20'000);
  EXPECT_EQ(fit.sexes.exact.p_value, TestSexDifference(counts, options).exact.p_value);
  options.work_budget = 1;
  const XLinkedFit cut = FitXLinked(counts, options);
  EXPECT_EQ(cut.exact.tables, kFewestRandomTables);
  EXPECT_EQ(cut.females_only.exact.tables, kFewestRandomTables);
  EXPECT_EQ(cut.sexes.exact.tables, kFewestRandomTables);
  // Counted one by one while they are few enough.
  options.sex_tables = kSexTablesBudget;
  EXPECT_EQ(FitXLinked(counts, options).sexes.exact.method, ExactMethod::kEnumerated);
}

}  // namespace
