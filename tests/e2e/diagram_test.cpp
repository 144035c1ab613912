// The de Finetti diagram on a real terminal of 80 x 24 (--test, D on the test screen): each
// braille pattern takes one cell, so that the picture and its legend stand in their columns,
// nothing reaches the 80th column or scrolls the banner away, and the prompt waits on row 24;
// the marks come in their colours, none under NO_COLOR; a dumb terminal or a locale that is not
// UTF-8 gets the ASCII drawing. What the diagram says is checked in-process (tests/report,
// tests/driver).
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

// The window of most terminals, which every screen of the option keeps to.
PtyOptions Tested(std::vector<EnvSetting> env = {}) {
  PtyOptions options;
  options.rows = 24;
  options.arguments = {"--test"};
  options.env = std::move(env);
  return options;
}

// The palette indices that the program's colours show as (ESC[9Xm and ESC[37m).
constexpr int kYellow = 11;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 14;
constexpr int kLightRed = 9;

bool IsBraille(const std::string& cell) {
  return cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xE2 &&
         (static_cast<unsigned char>(cell[1]) & 0xFC) == 0xA0;
}

// The diagram fills the window as drawn: the banner on row 1, the picture's corners named on row
// 21 in columns 1 and 36 to 38, the legend from column 41, nothing in column 80, the prompt on
// row 24.
testing::AssertionResult StandsInItsColumns(const PtySession& session,
                                            const std::string& left_corner,
                                            const std::string& right_corner) {
  if (session.Row(1) != "Sample species, sample trait.") {
    return testing::AssertionFailure() << "the banner scrolled away\n" << session.Dump();
  }
  for (int row = 1; row <= session.rows(); ++row) {
    if (!session.Cell(80, row).empty()) {
      return testing::AssertionFailure() << "row " << row << " reaches column 80\n"
                                         << session.Dump();
    }
  }
  const std::string corners = session.Row(21).substr(0, 38);
  if (!corners.starts_with(left_corner) || !corners.ends_with(right_corner)) {
    return testing::AssertionFailure() << "row 21 reads \"" << session.Row(21) << "\"\n"
                                       << session.Dump();
  }
  if (session.Cursor().row != 24) {
    return testing::AssertionFailure() << "the prompt is not on row 24\n" << session.Dump();
  }
  return testing::AssertionSuccess();
}

// The cells of the picture (columns 1 to 38, rows 4 to 21) that hold a braille pattern.
int BrailleCells(const PtySession& session) {
  int cells = 0;
  for (int row = 4; row <= 21; ++row) {
    for (int column = 1; column <= 38; ++column) cells += IsBraille(session.Cell(column, row));
  }
  return cells;
}

// The first cell of `row` at or after `from` that holds `text`'s first character, 0 if none.
int ColumnOf(const PtySession& session, int row, const std::string& text, int from = 1) {
  for (int column = from; column <= 80; ++column) {
    if (session.Cell(column, row) == text) return column;
  }
  return 0;
}

void ShowDiagram(PtySession& session, const Analysis& analysis) {
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, analysis.x_linked()));
  session.Type("d");
  ASSERT_TRUE(session.WaitForText(", B for the test screen"));
}

// The classroom sample: O below E on their column, O in yellow, E in green as the parabola, the
// band's dots in cyan; the legend's figures from column 41.
TEST(DiagramTest, ClassroomSample) {
  PtySession session(kProgram, Tested());
  ShowDiagram(session,
              {.alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true});
  EXPECT_TRUE(StandsInItsColumns(session, "A/A", "B/B"));
  EXPECT_GT(BrailleCells(session), 150);
  EXPECT_EQ(session.Cell(16, 16), "O");
  EXPECT_EQ(session.Cell(16, 13), "E");
  EXPECT_EQ(session.ForegroundColour(16, 16), kYellow);
  EXPECT_EQ(session.ForegroundColour(16, 13), kLightGreen);
  EXPECT_EQ(session.ForegroundColour(16, 14), 15);  // the join, white
  EXPECT_EQ(session.Row(10).substr(session.Row(10).find("F = ")),
            "F = 0.37500, exact p = 0.0001764");
  EXPECT_EQ(ColumnOf(session, 10, "F"), 41);
  EXPECT_EQ(ColumnOf(session, 18, "T"), 41);  // "The exact test accepts 40 to 58 A/B"
  EXPECT_EQ(session.ForegroundColour(ColumnOf(session, 15, "D"), 15), kLightCyan);
}

// The MN blood groups: O and E in one cell, near the top of the parabola.
TEST(DiagramTest, BloodGroups) {
  PtySession session(kProgram, Tested());
  ShowDiagram(
      session,
      {.alleles = {"M", "N"}, .population = "1000", .counts = {"298", "489"}, .test = true});
  EXPECT_TRUE(StandsInItsColumns(session, "M/M", "N/N"));
  EXPECT_EQ(session.Cell(18, 13), "O");
  for (int row = 4; row <= 21; ++row) {
    for (int column = 1; column <= 38; ++column) EXPECT_NE(session.Cell(column, row), "E");
  }
}

// The females of an X-linked trait, M on the base in light red where the males' q lies.
TEST(DiagramTest, FemalesBesideTheMales) {
  PtySession session(kProgram, Tested());
  ShowDiagram(session, {.linkage = "y",
                        .alleles = {"A", "B"},
                        .population = "50",
                        .counts = {"20"},
                        .test = true,
                        .female_population = "80",
                        .female_counts = {"30", "40"}});
  EXPECT_TRUE(StandsInItsColumns(session, "A/A", "B/B"));
  EXPECT_EQ(session.Cell(23, 20), "M");
  EXPECT_EQ(session.ForegroundColour(23, 20), kLightRed);
  EXPECT_EQ(ColumnOf(session, 4, "O", 30), 41);  // "Observed in 80 females:"
}

// Five alleles: the third against the rest, chosen by its digit; the longest corner name ends
// under the right corner.
TEST(DiagramTest, FiveAllelesOneAgainstTheRest) {
  PtySession session(kProgram, Tested());
  ShowDiagram(session, {.alleles = {"A", "B", "C", "D", "E"},
                        .population = "150",
                        .counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5", "10", "5",
                                   "5", "10", "5"},
                        .test = true});
  session.Type("3");
  ASSERT_TRUE(session.WaitForText("C against A, B, D and E together"));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().row == 24; }));
  EXPECT_TRUE(StandsInItsColumns(session, "C/C", "other/other"));
  EXPECT_EQ(session.Row(4).substr(15, 7), "C/other");
}

// NO_COLOR: the same picture, every cell in the terminal's own colour.
TEST(DiagramTest, NoColourKeepsTheMarks) {
  PtySession session(kProgram, Tested({{"NO_COLOR", "1"}}));
  ShowDiagram(session,
              {.alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true});
  EXPECT_TRUE(StandsInItsColumns(session, "A/A", "B/B"));
  EXPECT_EQ(session.Cell(16, 16), "O");
  EXPECT_EQ(session.Cell(16, 13), "E");
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 79; ++column) {
      ASSERT_EQ(session.ForegroundColour(column, row), -1) << column << "," << row;
    }
  }
}

// A dumb terminal takes no escape sequences and may not show braille: the ASCII drawing, the
// same rows as the window would hold, written below what came before.
TEST(DiagramTest, DumbTerminalGetsTheAsciiDrawing) {
  PtySession session(kProgram, Tested({{"TERM", "dumb"}}));
  ASSERT_TRUE(EnterAnalysis(
      session, {.alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true}));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText(TestScreenPrompt(false), kTestScreenDeadline));
  session.Type("d");
  ASSERT_TRUE(session.WaitForText("Hit ENTER to draw the Punnett Square, B for the test screen"));
  EXPECT_EQ(session.Output().find("\xe2\xa0"), std::string::npos);  // no braille anywhere
  EXPECT_EQ(session.Output().find("\x1b["), std::string::npos);
  EXPECT_EQ(session.Row(21), "A/A                                B/B");
  EXPECT_EQ(session.Row(20), R"(/'__________________________________\.)");
}

// A locale that is not UTF-8 (here the C locale) gets the ASCII drawing too, in colour.
TEST(DiagramTest, AsciiLocaleGetsTheAsciiDrawing) {
  PtySession session(kProgram, Tested({{"LC_ALL", "C"}}));
  ShowDiagram(session,
              {.alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true});
  EXPECT_TRUE(StandsInItsColumns(session, "A/A", "B/B"));
  EXPECT_EQ(BrailleCells(session), 0);
  EXPECT_EQ(session.Row(20), R"(/'__________________________________\.)");
  EXPECT_EQ(session.ForegroundColour(16, 16), kYellow);
}

}  // namespace
}  // namespace e2e
