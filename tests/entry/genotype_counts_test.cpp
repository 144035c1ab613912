// The genotype entry screen on a scripted console: what it gives back says whether the values
// are whole counts or percentages.
#include "entry/genotype_counts.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/pair_genotypes.h"
#include "support/scripted_console.h"

namespace {

// Counts come back whole, the rounded one as it was stored and shown, the last deduced.
TEST(GenotypeCountsTest, CountModeGivesWholeCounts) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  console.Type("36.5\n48\ny\n");
  GenotypeEntries entries;
  EnterGenotypeCounts(screen, TwoAllelePairs("A", "a"), 3, 'N', entries, 100,
                      /*percent_mode=*/false);
  EXPECT_EQ(entries.unit, EntryUnit::kCount);
  EXPECT_EQ(entries.counts[1], 36);
  EXPECT_EQ(entries.counts[2], 48);
  EXPECT_EQ(entries.counts[3], 16);
  EXPECT_EQ(entries.Values()[3], 16.0);
  EXPECT_EQ(console.output(),
            "Genotype counts in the studied population:\n\n"
            "  A/A ? 36.5\n"
            "  value rounded to 36\n"
            "  A/a ? 48\n"
            "  a/a = 16\n\n"
            "Are these numbers correct (y/n) ? y\n");
}

// Percentages keep their fractions; "n" asks every value again and only the last attempt counts.
TEST(GenotypeCountsTest, PercentagesKeepTheirFractions) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  console.Type("10\n10\nn\n33.3\n33.3\n\n");
  GenotypeEntries entries;
  EnterGenotypeCounts(screen, TwoAllelePairs("A", "a"), 3, 'X', entries, 100,
                      /*percent_mode=*/true);
  EXPECT_EQ(entries.unit, EntryUnit::kPercentage);
  EXPECT_EQ(entries.percentages[1], 33.3);
  EXPECT_EQ(entries.percentages[2], 33.3);
  EXPECT_EQ(entries.percentages[3], 100 - (33.3 + 33.3));
  EXPECT_NE(console.output().find("Male genotype percentages in the studied population:\n"),
            std::string::npos);
  EXPECT_NE(console.output().find("  a/a = 33.40\n"), std::string::npos);
}

}  // namespace
