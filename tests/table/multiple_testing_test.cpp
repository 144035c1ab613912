// The adjustments over all tested loci: Benjamini-Hochberg q-values against the paper's
// example and a plain reading of the definition, the Bonferroni flag, and the summary.
#include "table/multiple_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<AdjustmentEntry> Entries(const std::vector<double>& p_values) {
  std::vector<AdjustmentEntry> entries;
  for (const double p : p_values) entries.push_back({p, 0});
  return entries;
}

// q of each p from the definition, read plainly: the least, over every p' >= p, of
// m p' / (the number of p-values <= p'), at most 1. Quadratic and sort-free.
std::vector<double> PlainQValues(const std::vector<double>& p_values) {
  const double m = static_cast<double>(p_values.size());
  std::vector<double> ratios;  // m p' / (the number of p-values <= p'), for each p'
  for (const double other : p_values) {
    const auto at_most = std::count_if(p_values.begin(), p_values.end(),
                                       [other](double value) { return value <= other; });
    ratios.push_back(m * other / static_cast<double>(at_most));
  }
  std::vector<double> q_values;
  for (const double p : p_values) {
    double q = 1;
    for (std::size_t j = 0; j < p_values.size(); ++j) {
      if (p_values[j] >= p) q = std::min(q, ratios[j]);
    }
    q_values.push_back(q);
  }
  return q_values;
}

// The fifteen p-values of Benjamini and Hochberg (1995), section 5: at 0.05 Bonferroni keeps
// three of them and the step-up procedure four.
TEST(MultipleTestingTest, GivesThePublishedExample) {
  const std::vector<double> p_values = {0.0201, 0.0001, 0.0004, 0.0019, 0.0095,
                                        0.0278, 0.0298, 0.0344, 0.0459, 0.3240,
                                        0.4262, 0.5719, 0.6528, 0.7590, 1.0000};
  std::vector<AdjustmentEntry> entries = Entries(p_values);
  const AdjustmentCounts counts = ReplaceByAdjusted(entries, 0.05);
  EXPECT_EQ(counts.tested, 15);
  EXPECT_EQ(counts.bonferroni, 3);
  EXPECT_EQ(counts.benjamini_hochberg, 4);
  // In input order: 0.0201 is fifth smallest, q = 15 * 0.0201 / 5.
  EXPECT_NEAR(Adjusted(entries[0]).q_value, 0.0603, 1e-12);
  EXPECT_NEAR(Adjusted(entries[1]).q_value, 0.0015, 1e-12);
  EXPECT_NEAR(Adjusted(entries[4]).q_value, 15 * 0.0095 / 4, 1e-12);
  EXPECT_TRUE(Adjusted(entries[1]).bonferroni);
  EXPECT_TRUE(Adjusted(entries[3]).bonferroni);
  EXPECT_FALSE(Adjusted(entries[4]).bonferroni);
  EXPECT_EQ(Adjusted(entries[14]).q_value, 1);
}

TEST(MultipleTestingTest, AgreesWithThePlainDefinition) {
  std::mt19937_64 random(7);
  // Every size up to 60, and sizes past those that are sorted back to the input order by a
  // plain sort.
  std::vector<int> sizes;
  for (int m = 1; m <= 60; ++m) sizes.push_back(m);
  sizes.insert(sizes.end(), {1025, 4099, 9001});
  for (const int m : sizes) {
    std::vector<double> p_values;
    for (int i = 0; i < m; ++i) {
      // Few distinct values, so that ties are common; some p of 0 and of 1.
      // Past a few thousand, p-values of every magnitude, whose bytes fill the buckets of the
      // sort at every depth.
      const int pick = static_cast<int>(random() % 12);
      const double spread = std::ldexp(static_cast<double>(random() >> 11), -53 - pick * 8);
      p_values.push_back(pick == 0 ? 0 : pick == 11 ? 1 : m > 5000 ? spread : std::pow(0.3, pick));
    }
    std::vector<AdjustmentEntry> entries = Entries(p_values);
    const AdjustmentCounts counts = ReplaceByAdjusted(entries, 0.05);
    const std::vector<double> plain = PlainQValues(p_values);
    int64_t below = 0;
    int64_t flagged = 0;
    for (int i = 0; i < m; ++i) {
      const AdjustedP adjusted = Adjusted(entries[static_cast<std::size_t>(i)]);
      const double p = p_values[static_cast<std::size_t>(i)];
      EXPECT_NEAR(adjusted.q_value, plain[static_cast<std::size_t>(i)], 1e-15) << m << " " << i;
      EXPECT_EQ(adjusted.bonferroni, p < 0.05 / m) << p;
      EXPECT_GE(adjusted.q_value, p);
      if (adjusted.q_value < 0.05) ++below;
      if (adjusted.bonferroni) ++flagged;
    }
    EXPECT_EQ(counts.benjamini_hochberg, below);
    EXPECT_EQ(counts.bonferroni, flagged);
  }
}

TEST(MultipleTestingTest, SameResultOnAnyNumberOfThreads) {
  std::mt19937_64 random(11);
  std::vector<double> p_values(300000);
  for (double& p : p_values) p = static_cast<double>(random() % 5000) / 5000;  // many ties
  std::vector<AdjustmentEntry> one = Entries(p_values);
  const AdjustmentCounts counts = ReplaceByAdjusted(one, 0.05, 1);
  for (const int threads : {2, 3, 16}) {
    std::vector<AdjustmentEntry> many = Entries(p_values);
    const AdjustmentCounts many_counts = ReplaceByAdjusted(many, 0.05, threads);
    EXPECT_EQ(many_counts.benjamini_hochberg, counts.benjamini_hochberg);
    EXPECT_EQ(many_counts.bonferroni, counts.bonferroni);
    for (std::size_t i = 0; i < p_values.size(); ++i) {
      ASSERT_EQ(std::signbit(many[i].value), std::signbit(one[i].value)) << threads << " " << i;
      ASSERT_EQ(many[i].value, one[i].value) << threads << " " << i;
    }
  }
}

// Past what the quadratic reading can check, sizes on both sides of the range that is put back
// in input order within the cache, and several of its buckets: each locus must get the q of its
// own p. Across the positions, the flag is p < level / m, q never falls as p grows, tied p share
// their q, and the largest p keeps its own.
TEST(MultipleTestingTest, EachLocusKeepsItsOwnFiguresAtLargeSizes) {
  std::mt19937_64 random(5);
  for (const int m : {65536, 65537, 300001}) {
    std::vector<double> p_values(static_cast<std::size_t>(m));
    for (double& p : p_values) {
      // Half of them tiny (below the Bonferroni level), some tied.
      const uint64_t draw = random();
      p = draw % 7 == 0
              ? static_cast<double>(draw % 97) / 97
              : std::ldexp(static_cast<double>(draw >> 11), -53 - static_cast<int>(draw % 40));
    }
    std::vector<AdjustmentEntry> entries = Entries(p_values);
    ReplaceByAdjusted(entries, 0.05);
    std::vector<std::size_t> by_p(p_values.size());
    for (std::size_t i = 0; i < by_p.size(); ++i) by_p[i] = i;
    std::sort(by_p.begin(), by_p.end(),
              [&](std::size_t a, std::size_t b) { return p_values[a] < p_values[b]; });
    for (std::size_t i = 0; i < by_p.size(); ++i) {
      const std::size_t at = by_p[i];
      const AdjustedP adjusted = Adjusted(entries[at]);
      ASSERT_EQ(adjusted.bonferroni, p_values[at] < 0.05 / m) << m << " " << at;
      ASSERT_GE(adjusted.q_value, p_values[at]) << m << " " << at;
      if (i == 0) continue;
      const std::size_t before = by_p[i - 1];
      const double q_before = Adjusted(entries[before]).q_value;
      if (p_values[before] == p_values[at]) {
        ASSERT_EQ(adjusted.q_value, q_before) << m << " " << at;
      } else {
        ASSERT_GE(adjusted.q_value, q_before) << m << " " << at;
      }
    }
    EXPECT_DOUBLE_EQ(Adjusted(entries[by_p.back()]).q_value, p_values[by_p.back()]);
  }
}

// A p of 0 (an exact test far out in a tail) gives a q of 0 that keeps its flag.
TEST(MultipleTestingTest, ZeroKeepsItsFlag) {
  std::vector<AdjustmentEntry> entries = Entries({0, 0.5});
  ReplaceByAdjusted(entries, 0.05);
  EXPECT_EQ(Adjusted(entries[0]).q_value, 0);
  EXPECT_TRUE(Adjusted(entries[0]).bonferroni);
  EXPECT_EQ(Adjusted(entries[1]).q_value, 0.5);
  EXPECT_FALSE(Adjusted(entries[1]).bonferroni);
}

TEST(MultipleTestingTest, SummaryText) {
  TableSummary summary;
  summary.level = 0.05;
  summary.loci = 20;
  summary.skipped = 1;
  summary.below_level = 3;
  summary.adjusted = {18, 1, 2};
  EXPECT_EQ(SummaryText(summary),
            "Loci read: 20 (18 tested, 2 with nothing to test); lines skipped: 1.\n"
            "Exact p below 0.05: 3 loci, where chance alone would give 0.9.\n"
            "Below 0.05 after Bonferroni (p below 0.00277778): 1 locus;\n"
            "after Benjamini-Hochberg (q below 0.05): 2 loci.\n");
  summary.left_aside = 40;
  summary.adjusted = {};
  EXPECT_EQ(SummaryText(summary),
            "Loci read: 20 (0 tested, 20 with nothing to test); lines skipped: 1.\n"
            "Rows of cases or controls alone left aside: 40 (each locus's ALL row is\n"
            "tested).\n");
  // Counts of eleven digits and a level of six still keep every line within 79 columns.
  summary.level = 0.00123457;
  summary.loci = 12345678901;
  summary.skipped = 98765432109;
  summary.left_aside = 10987654321;
  summary.below_level = 12345678900;
  summary.adjusted = {12345678900, 12345678900, 12345678900};
  const std::string text = SummaryText(summary);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << text;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
}

}  // namespace
