// The test screen and the working behind it on a real terminal of 80 x 24 (--test): the pages
// and the chart of braille patterns keep off the 80th column and scroll nothing away, a dumb
// terminal gets the chart in ASCII, and the small samples that --test admits go through the
// whole dialogue. What the pages say is checked in-process (tests/driver, tests/report).
#include <optional>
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

// Nothing in column 80 (so no row reached the edge and wrapped), and the banner still on row 1
// (so nothing scrolled away).
testing::AssertionResult KeepsToTheWindow(const PtySession& session) {
  for (int row = 1; row <= session.rows(); ++row) {
    if (!session.Cell(80, row).empty()) {
      return testing::AssertionFailure() << "row " << row << " reaches column 80\n"
                                         << session.Dump();
    }
  }
  if (session.Row(1) != "Sample species, sample trait.") {
    return testing::AssertionFailure() << "the banner scrolled away\n" << session.Dump();
  }
  return testing::AssertionSuccess();
}

// Opens the working and turns every page, each checked, up to the Punnett squares.
void TurnEveryPage(PtySession& session, bool x_linked, int* braille_cells) {
  session.Type("w");
  for (int page = 1;; ++page) {
    ASSERT_TRUE(session.WaitForText("The working, page " + std::to_string(page) + " of "));
    ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().row > 4; }));
    EXPECT_TRUE(KeepsToTheWindow(session)) << "page " << page;
    for (int row = 1; row <= session.rows(); ++row) {
      for (int column = 1; column <= 79; ++column) {
        const std::string cell = session.Cell(column, row);
        if (cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xE2 &&
            (static_cast<unsigned char>(cell[1]) & 0xFC) == 0xA0) {
          ++*braille_cells;
        }
      }
    }
    const bool last = session.Row(session.Cursor().row).starts_with(PunnettPrompt(x_linked));
    if (last) break;
    session.Type("\r");
  }
  ASSERT_TRUE(DrawSquares(session));
}

TEST(WorkingScreenTest, TwoAllelesAndTheirChartKeepToTheWindow) {
  PtySession session(kProgram, Tested());
  ASSERT_TRUE(EnterAnalysis(
      session,
      {.alleles = {"M", "N"}, .population = "1000", .counts = {"298", "489"}, .test = true}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_TRUE(KeepsToTheWindow(session));
  int braille = 0;
  TurnEveryPage(session, false, &braille);
  EXPECT_GT(braille, 40);  // the chart's bars
}

TEST(WorkingScreenTest, FiveAllelesKeepToTheWindow) {
  PtySession session(kProgram, Tested());
  ASSERT_TRUE(EnterAnalysis(session, {.alleles = {"A", "B", "C", "D", "E"},
                                      .population = "150",
                                      .counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5",
                                                 "10", "5", "5", "10", "5"},
                                      .test = true}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_TRUE(KeepsToTheWindow(session));
  int braille = 0;
  TurnEveryPage(session, false, &braille);
  EXPECT_EQ(braille, 0);  // no chart beyond two alleles
}

TEST(WorkingScreenTest, FiveXLinkedAllelesKeepToTheWindow) {
  PtySession session(kProgram, Tested());
  ASSERT_TRUE(EnterAnalysis(session, {.linkage = "y",
                                      .alleles = {"A", "B", "C", "D", "E"},
                                      .counts = {"20", "20", "20", "20"},
                                      .test = true,
                                      .female_population = "150",
                                      .female_counts = {"30", "10", "10", "10", "10", "10", "5",
                                                        "5", "5", "10", "5", "5", "10", "5"}}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_TRUE(KeepsToTheWindow(session));
  int braille = 0;
  TurnEveryPage(session, true, &braille);
}

// A dumb terminal takes no escape sequences: the chart is drawn in ASCII.
TEST(WorkingScreenTest, DumbTerminalGetsAnAsciiChart) {
  PtySession session(kProgram, Tested({{"TERM", "dumb"}}));
  ASSERT_TRUE(EnterAnalysis(session, {.population = "33", .counts = {"21", "10"}, .test = true}));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText(TestScreenPrompt(false), kTestScreenDeadline));
  session.Type("w3");
  ASSERT_TRUE(session.WaitForText("The working, page 3 of 4: the exact test"));
  ASSERT_TRUE(session.WaitForText("# the tables no more probable than the observed one, | the"));
  EXPECT_EQ(session.Output().find("\xe2\xa0"), std::string::npos);  // no braille anywhere
}

// The small samples that --test admits, through the whole dialogue to the end: 21/10/2 of 33,
// then an X-linked trait with a female sample of 48 (26/19/3).
TEST(WorkingScreenTest, SmallSamplesThroughTheWholeDialogue) {
  PtySession session(kProgram, Tested());
  ASSERT_TRUE(EnterAnalysis(session, {.population = "33", .counts = {"21", "10"}, .test = true}));
  EXPECT_EQ(session.Row(4), "Studied population size = 33.");
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium in the studied population of 33:");
  ASSERT_TRUE(DrawSquares(session));
  session.Type("n");
  ASSERT_TRUE(EnterAnalysis(session, {.linkage = "y",
                                      .counts = {"30"},
                                      .test = true,
                                      .female_population = "48",
                                      .female_counts = {"26", "19"}}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 48 females:");
  EXPECT_TRUE(KeepsToTheWindow(session));
  ASSERT_TRUE(DrawSquares(session));
  session.Type("\x1b");
  const std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
