#include "report/heterozygote_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "report/fit_text.h"
#include "stats/every_table.h"
#include "stats/two_allele_fit.h"
#include "text/number_text.h"

namespace {

std::vector<std::string> ChartRows(int64_t aa, int64_t ab, int64_t bb) {
  const HeterozygoteChart chart = ChartHeterozygotes(aa, ab, bb, kChartBars);
  return HeterozygoteChartText(chart, "A/B", "p = 0.1234", ChartStyle::kBraille).Lines();
}

// The part of a bar row right of its bars: the list of counts, when there is one.
std::string BesideTheBars(const std::string& row) {
  const std::size_t start = row.find_first_of("0123456789", row.find('|'));
  return start == std::string::npos ? "" : row.substr(start);
}

// A small sample lists every count beside the bars with its probability, from Levene's
// probability of each table: 2/2/2 gives 0.0216, 0.3896, 0.5195, 0.0693; 52 and 14 copies give
// eight counts, the rarest in two significant digits.
TEST(HeterozygoteChartTest, SmallSampleListsEveryCount) {
  const std::vector<std::string> small = ChartRows(2, 2, 2);
  EXPECT_EQ(BesideTheBars(small[0]), "0  0.0216");
  EXPECT_EQ(BesideTheBars(small[1]), "2  0.3896");
  EXPECT_EQ(BesideTheBars(small[2]), "4  0.5195");
  EXPECT_EQ(BesideTheBars(small[3]), "6  0.0693");
  EXPECT_EQ(BesideTheBars(small[4]), "");

  // 12 counts (22 copies of B) fill the bar rows and a second column.
  for (const auto& [aa, ab, bb] : {std::tuple<int64_t, int64_t, int64_t>{21, 10, 2}, {40, 10, 6}}) {
    SCOPED_TRACE(testing::Message() << aa << "/" << ab << "/" << bb);
    const int64_t first = 2 * aa + ab;
    const int64_t second = 2 * bb + ab;
    std::string listed;
    for (const std::string& row : ChartRows(aa, ab, bb)) {
      if (row.find('|') == std::string::npos) break;
      listed += BesideTheBars(row) + " ";
    }
    for (int64_t h = first % 2; h <= std::min(first, second); h += 2) {
      const double p = static_cast<double>(std::exp(LogLeveneOfPair(first, second, h)));
      const std::string shown = p >= 0.00005 ? FormatFixed(p, 4, 0) : SignificantText(p, 2);
      EXPECT_NE(listed.find(IntToText(h) + "  " + shown), std::string::npos)
          << h << " " << shown << " in " << listed;
    }
  }
}

// Beyond a dozen counts the bars alone: 24 copies of B give 13.
TEST(HeterozygoteChartTest, LargerSampleListsNone) {
  for (const std::string& row : ChartRows(40, 10, 7)) {
    if (row.find('|') == std::string::npos) break;
    EXPECT_EQ(row.find_first_of("0123456789", row.find('|')), std::string::npos) << row;
  }
}

// Where every count is no more probable than the observed one, there is no side to name: "every
// count" and p; otherwise the two sides.
TEST(HeterozygoteChartTest, EveryCountOrTheSides) {
  auto has = [](const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  for (const auto& [aa, ab, bb] : {std::tuple<int64_t, int64_t, int64_t>{0, 2, 0}, {30, 50, 20}}) {
    SCOPED_TRACE(testing::Message() << aa << "/" << ab << "/" << bb);
    ASSERT_GT(TwoAlleleFitExact(aa, ab, bb).p_value, 0.9999);
    const std::vector<std::string> rows = ChartRows(aa, ab, bb);
    EXPECT_TRUE(has(rows, "  no more probable: every count: p = 0.1234."));
    EXPECT_FALSE(has(rows, "at most"));
  }
  const std::vector<std::string> sides = ChartRows(21, 10, 2);
  EXPECT_TRUE(has(sides, "  no more probable: at most 10 or at least 14 heterozygotes;"));
  EXPECT_TRUE(has(sides, "  their probabilities add up to p = 0.1234."));
}

}  // namespace
