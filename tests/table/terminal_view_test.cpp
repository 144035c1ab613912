// The view for a terminal, composed from a whole run: its layout as text, every locus in input
// order when they fit, the most significant first beyond a screen, and every line within 79
// columns whatever the names.
#include "table/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_files.h"
#include "table/table_run.h"
#include "text/screen_text.h"

namespace {

using table_test::Outcome;
using table_test::RunOnText;

std::vector<std::string> ViewLines(const std::string& input, int rows = 24) {
  TableOptions options;
  options.view = TableView::kTerminal;
  options.screen_rows = rows;
  const Outcome outcome = RunOnText(input, options);
  EXPECT_EQ(outcome.errors.find("hardy-weinberg:"), std::string::npos) << outcome.errors;
  return table_test::SplitOn(outcome.output.substr(0, outcome.output.size() - 1), '\n');
}

TEST(TerminalViewTest, ShowsTheEssentialColumnsAligned) {
  const std::vector<std::string> lines = ViewLines(
      "locus\tA/A\tA/B\tB/B\n"
      "MN\t298\t489\t213\n"
      "far\t100\t0\t100\n"
      "one allele\t100\t0\t0\n"
      "nobody\t0\t0\t0\n");
  const std::vector<std::string> expected = {
      "locus                                 n      exact p   at 0.05        q-value",
      "MN                                 1000     0.655663   fits          0.655663",
      "far                                 200  8.79517e-61   departs    1.75903e-60",
      "one allele                          100           NA   monomorphic         NA",
      "nobody                                0           NA   empty               NA",
      "\"> file\" after the command writes every column of every locus to it.",
  };
  EXPECT_EQ(lines, expected);
}

TEST(TerminalViewTest, XLinkedLociCountBothSexes) {
  const std::vector<std::string> lines = ViewLines(
      "locus A/- B/- A/A A/B B/B\n"
      "X 30 70 36 48 16\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "X                                   200  5.35534e-06   departs    5.35534e-06");
}

// Loci with the p of their line's heterozygotes, some tied; beyond a screen the most significant
// come first, ties in input order, and the untested ones after every tested one.
TEST(TerminalViewTest, BeyondAScreenTheMostSignificantComeFirst) {
  std::string input = "locus A/A A/B B/B\n";
  for (int i = 0; i < 300; ++i) {
    const int het = i % 30;  // fewer heterozygotes than expected: smaller p
    input += "m" + std::to_string(i) + " " + std::to_string(40 - het / 2) + " " +
             std::to_string(het) + " " + std::to_string(40 - het / 2) + "\n";
    if (i % 7 == 0) input += "empty" + std::to_string(i) + " 0 0 0\n";
  }
  const std::vector<std::string> lines = ViewLines(input, 30);
  const std::size_t shown = LociOnScreen(30);
  ASSERT_EQ(lines.size(), 1 + shown + 2);
  EXPECT_EQ(lines[1 + shown], "The 21 most significant of 343 loci, the smallest p first.");
  // het 0 and 1 (i % 30 of 0 and 1) give the two smallest p; ten loci each.
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= shown; ++i) names.push_back(lines[i].substr(0, lines[i].find(' ')));
  EXPECT_EQ(names,
            (std::vector<std::string>{"m0",   "m30",  "m60",  "m90",  "m120", "m150", "m180",
                                      "m210", "m240", "m270", "m1",   "m31",  "m61",  "m91",
                                      "m121", "m151", "m181", "m211", "m241", "m271", "m2"}));
}

TEST(TerminalViewTest, EveryLineKeepsWithin79Columns) {
  const std::string input =
      "locus,A/A,A/B,B/B\n" + std::string(200, 'n') + ",1,2,3\n" +
      "\xe7\xb6\xad\xe5\x9f\xba\xe7\x99\xbe\xe7\xa7\x91\xe7\xb6\xad\xe5\x9f\xba\xe7\x99\xbe\xe7"
      "\xa7\x91\xe7\xb6\xad\xe5\x9f\xba\xe7\x99\xbe\xe7\xa7\x91\xe7\xb6\xad\xe5\x9f\xba\xe7\x99"
      "\xbe\xe7\xa7\x91,1,2,3\n"
      "esc\x1b[2J\xff,2147483647,0,0\n";
  const std::vector<std::string> lines = ViewLines(input);
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) {
    EXPECT_LE(DisplayCells(line), 79) << line;
    EXPECT_EQ(PrintableForm(line), line);
  }
  EXPECT_EQ(lines[1].substr(0, 29), std::string(23, 'n') + "...   ");
  EXPECT_TRUE(lines[3].starts_with("esc\\x1b[2J\\xff   ")) << lines[3];
  EXPECT_EQ(DisplayCells(lines[2]), DisplayCells(lines[1]));
}

}  // namespace
