// The figures of the working: published figures for the MN blood groups, the chi-square table's
// critical values, the table probability and the mid-p against sums over every table, and the
// test of equal allele frequencies in the sexes against a brute force over every table.
#include "stats/worked_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "genetics/pair_order.h"
#include "stats/equilibrium_fit.h"
#include "stats/genotype_table.h"
#include "stats/pair_tables.h"
#include "stats/sex_difference.h"
#include "stats/table_probability.h"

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
  EXPECT_NEAR(worked.mid_p, 0.6331, 5e-5);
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

// Every table of three alleles with the copies of `counts`, in pair order.
std::vector<PairTable> EveryThreeAlleleTable(const TAlleleTallies& copies) {
  std::vector<PairTable> tables;
  for (int64_t ab = 0; ab <= std::min(copies[1], copies[2]); ++ab) {
    for (int64_t ac = 0; ab + ac <= copies[1] && ac <= copies[3]; ++ac) {
      for (int64_t bc = 0; ab + bc <= copies[2] && ac + bc <= copies[3]; ++bc) {
        const int64_t a = copies[1] - ab - ac;
        const int64_t b = copies[2] - ab - bc;
        const int64_t c = copies[3] - ac - bc;
        if (a % 2 || b % 2 || c % 2) continue;
        tables.push_back(MakeTable(3, {a / 2, ab, ac, b / 2, bc, c / 2}));
      }
    }
  }
  return tables;
}

TEST(WorkedFitTest, TableProbabilitiesAddUpToOneAndGiveTheMidP) {
  const std::vector<std::vector<int64_t>> samples = {
      {3, 2, 1, 4, 0, 2}, {0, 5, 1, 2, 3, 0}, {10, 4, 3, 6, 2, 1}, {1, 0, 0, 0, 0, 1}};
  for (const std::vector<int64_t>& sample : samples) {
    const AutosomalCounts counts = Autosomal(3, sample);
    const AutosomalFit fit = FitAutosomal(counts);
    const PairTable observed = MakeTable(3, sample);
    const double p_observed = std::exp(LogTableProbability(observed));
    long double total = 0;
    long double below = 0;  // tables less probable than the observed one
    for (const PairTable& table : EveryThreeAlleleTable(CopiesOf(observed))) {
      const double p = std::exp(LogTableProbability(table));
      total += p;
      if (p < p_observed * (1 - 1e-9)) below += p;
    }
    EXPECT_NEAR(total, 1, 1e-12);
    const WorkedFit worked = WorkAutosomal(counts, fit, 60);
    EXPECT_NEAR(worked.observed_probability, p_observed, 1e-15);
    // No other table ties the observed one in these samples: mid-p = below + p_obs / 2.
    EXPECT_NEAR(worked.mid_p, below + p_observed / 2, 1e-12) << sample[0];
  }
}

TEST(WorkedFitTest, XLinkedTableProbabilitiesAddUpToOne) {
  // Males of alleles 1 and 2 and females of 1/1, 1/2, 2/2 with 7 copies of allele 1 over 3 males
  // and 4 females (11 chromosomes).
  long double total = 0;
  for (int64_t m1 = 0; m1 <= 3; ++m1) {
    const int64_t female_copies = 7 - m1;
    for (int64_t het = female_copies % 2;
         het <= std::min<int64_t>(female_copies, 8 - female_copies); het += 2) {
      XTable table;
      table.females = MakeTable(2, {(female_copies - het) / 2, het, (8 - female_copies - het) / 2});
      table.males[1] = m1;
      table.males[2] = 3 - m1;
      total += std::exp(LogTableProbability(table));
    }
  }
  EXPECT_NEAR(total, 1, 1e-12);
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

}  // namespace
