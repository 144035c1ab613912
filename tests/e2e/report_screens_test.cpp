// The report screen and the Punnett screen on a real terminal: the colours of the banner, the
// cursor left behind each prompt, a heading that wraps at the window's edge, the echo at the
// report's prompt, and the screen left in place at the end. Their rows for every kind of
// analysis are checked in-process (tests/driver).
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

// `analysis` with a study description of its own.
Analysis Described(Analysis analysis, std::string species, std::string trait, std::string details) {
  analysis.species = std::move(species);
  analysis.trait = std::move(trait);
  analysis.details = std::move(details);
  return analysis;
}

TEST(ReportScreensTest, TypicalAnalysisFromReportToExit) {
  PtySession session(kProgram);
  ASSERT_TRUE(EnterAnalysis(session, kTypical));

  EXPECT_TRUE(ShowsScreen(session, kTypicalReport));
  EXPECT_EQ(session.Cursor(), (Position{37, 15}));
  ExpectBannerColours(session, 2);
  EXPECT_EQ(session.ForegroundColour(3, 10), kLightGrey);  // a table line
  EXPECT_EQ(session.ForegroundColour(1, 15), kLightGrey);  // the prompt

  ASSERT_TRUE(DrawSquares(session));
  EXPECT_TRUE(ShowsScreen(session, kTypicalSquare));
  EXPECT_EQ(session.Cursor(), (Position{46, 17}));
  ExpectBannerColours(session, 2);
  EXPECT_EQ(session.ForegroundColour(3, 9), kLightGrey);  // a grid line

  // ESC ends the program and leaves the last screen as it was, the cursor behind the prompt.
  session.Type("\x1b");
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Dump();
  EXPECT_EQ(*status, ExitStatus::Code(0));
  EXPECT_TRUE(ShowsScreen(session, kTypicalSquare));
  EXPECT_EQ(session.Cursor(), (Position{46, 17}));
}

// A heading that wraps at the window's edge: the rows above the table, the banner colours on
// every row it takes.
struct ReportHeadCase {
  std::string name;
  Analysis analysis;
  std::vector<std::string> report;
};

class HeadingWrapTest : public testing::TestWithParam<ReportHeadCase> {};

TEST_P(HeadingWrapTest, ShowsEveryRow) {
  PtySession session(kProgram);
  ASSERT_TRUE(EnterAnalysis(session, GetParam().analysis));
  const std::vector<std::string>& report = GetParam().report;
  EXPECT_TRUE(ShowsScreen(session, report));
  EXPECT_EQ(session.Cursor(), (Position{37, static_cast<int>(report.size())}));
  const auto banner_end = std::find(report.begin(), report.end(), "");
  ExpectBannerColours(session, static_cast<int>(banner_end - report.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    ReportScreensTest, HeadingWrapTest,
    testing::Values(
        // A heading as wide as the window leaves no row of its own for the wrap.
        ReportHeadCase{"HeadingOf80Characters",
                       Described(kTypical, "Drosophila melanogaster", "eye colour",
                                 "field survey of the Rhone valley, 1998-99"),
                       TypicalReport({
                           "Drosophila melanogaster, eye colour (field survey of the Rhone "
                           "valley, 1998-99).",
                           std::string(80, '='),
                           "",
                           "Studied population size = 100.",
                           "",
                       })},
        // An 87-character heading and its underline take two rows each.
        ReportHeadCase{"HeadingWraps",
                       Described(kTypical, "Drosophila melanogaster", "eye colour",
                                 "field survey of the Rhone valley, summer of 1998"),
                       TypicalReport({
                           "Drosophila melanogaster, eye colour (field survey of the Rhone "
                           "valley, summer of",
                           " 1998).",
                           std::string(80, '='),
                           std::string(7, '='),
                           "",
                           "Studied population size = 100.",
                           "",
                       })}),
    [](const testing::TestParamInfo<ReportHeadCase>& param_info) { return param_info.param.name; });

// The prompt reads a line and throws it away: what is typed is echoed, ESC only clears it,
// and nothing but ENTER leads to the square.
TEST(ReportScreensTest, PunnettPromptTakesOnlyEnter) {
  PtySession session(kProgram);
  ASSERT_TRUE(EnterAnalysis(session, kTypical));

  session.Type("no");
  ASSERT_TRUE(session.WaitForRow(15, "Hit ENTER to draw the Punnett Squareno"));
  ASSERT_TRUE(session.WaitForCursor({39, 15}));

  session.Type("\x1b");
  ASSERT_TRUE(session.WaitForCursor({37, 15}));
  EXPECT_EQ(session.Row(15), kPunnettPrompt);

  session.Type("q");
  ASSERT_TRUE(session.WaitForRow(15, "Hit ENTER to draw the Punnett Squareq"));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");

  ASSERT_TRUE(DrawSquares(session));
  EXPECT_TRUE(ShowsScreen(session, kTypicalSquare));
}

}  // namespace
}  // namespace e2e
