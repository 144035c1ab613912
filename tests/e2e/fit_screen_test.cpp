// The test of the equilibrium (--test) end to end: the options and their statuses, the test
// screen on an 80 x 25 window for two and five alleles, the sentences where there is nothing
// to test, the female sample of an X-linked trait, and the screen in a transcript.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

const std::vector<std::string> kTest = {"--test"};

// Callers append nothing else to the command line, so the test screen is the only departure from a
// plain run.
PtyOptions WithTest(int rows = 25) {
  PtyOptions options;
  options.rows = rows;
  options.arguments = kTest;
  return options;
}

// The MN blood groups of 1000 people: 298 MM, 489 MN, 213 NN.
const Analysis kBloodGroups = {
    .alleles = {"M", "N"}, .population = "1000", .counts = {"298", "489"}, .test = true};

// The figures follow from the counts. M occurs 2 x 298 + 489 = 1085 times among 2000 alleles, so p
// = 0.5425 and M/M is expected 1000 x 0.5425 x 0.5425 = 294.31 times. F is 1 - 489/496.39 =
// 0.01488, and chi-square for two alleles is 1000 x F x F = 0.2215. N occurs 915 times, so the
// heterozygotes can number 1, 3, ... 915, which makes the 458 tables of the exact test.
const std::vector<std::string> kBloodGroupsTest = {
    "Sample species, sample trait.",
    "=============================",
    "",
    "Test of the equilibrium in the studied population of 1000:",
    "",
    "  Genotype    Observed       Expected",
    "  M/M              298         294.31",
    "  M/N              489         496.39",
    "  N/N              213         209.31",
    "",
    "  Chi-square test   0.2215 with 1 degree of freedom, p = 0.6379",
    "  G test            0.2215 with 1 degree of freedom, p = 0.6379",
    "  Exact test        p = 0.6557 over all 458 tables",
    "  Heterozygosity    Ho = 0.48900, He = 0.49639, F = 0.01488",
    "",
    "At the 5% level the counts fit the equilibrium (exact p = 0.6557).",
    "",
    "",
    "Hit ENTER to draw the Punnett Square",
};

// Every row is at most `columns` wide, so that nothing wrapped.
testing::AssertionResult NoRowWiderThan(const PtySession& session, int columns) {
  for (int row = 1; row <= session.rows(); ++row) {
    // size() counts bytes, which equals the width in cells as long as the screen holds only ASCII.
    if (static_cast<int>(session.Row(row).size()) > columns) {
      return testing::AssertionFailure() << "row " << row << " is wider than " << columns << "\n"
                                         << session.Dump();
    }
  }
  return testing::AssertionSuccess();
}

TEST(FitScreenTest, TwoAllelesFromReportToPunnettSquare) {
  PtySession session(kProgram, WithTest());
  ASSERT_TRUE(EnterAnalysis(session, kBloodGroups));
  EXPECT_EQ(session.Row(session.Cursor().row), kTestPrompt);

  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  // The comparison reads the screen once without waiting. That is enough because ShowTest has
  // already waited for the prompt, the last line of this screen.
  EXPECT_TRUE(ShowsScreen(session, kBloodGroupsTest));
  // The prompt on row 19 has 36 characters and no trailing blank, so the cursor waits in column
  // 37.
  EXPECT_EQ(session.Cursor(), (Position{37, 19}));
  // Comparing rows says nothing about colour, so one cell of the heading and one of the table
  // stand for the rest.
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  EXPECT_EQ(session.ForegroundColour(3, 7), kLightGrey);

  // The Punnett screen follows as without the option, and ESC ends the program.
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(4), "Equilibrium freqencies:");
  session.Type("\x1b");
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
}

// Five alleles give fifteen genotypes in two columns; the whole screen stays in 80 x 25.
TEST(FitScreenTest, FiveAllelesFitTheWindow) {
  PtySession session(kProgram, WithTest());
  // Fourteen counts add up to 130, which leaves 20 for E/E, the genotype that is not asked.
  Analysis analysis = {
      .alleles = {"A", "B", "C", "D", "E"},
      .population = "150",
      .counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5", "10", "5", "5", "10", "5"},
      .test = true};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");  // nothing scrolled away
  EXPECT_EQ(session.Row(4), "Test of the equilibrium in the studied population of 150:");
  EXPECT_EQ(session.Row(6),
            "  Genotype    Observed       Expected    Genotype    Observed       Expected");
  // A occurs 100 times among 300 alleles, so A/A is expected 150/9 = 16.67 times. B occurs 45
  // times and E 65 times, so B/E is expected 2 x 45/300 x 65/300 x 150 = 9.75 times.
  EXPECT_EQ(session.Row(7),
            "  A/A               30          16.67    B/E                5           9.75");
  // Fifteen genotypes split into eight on the left and seven on the right, so the eighth row has
  // no right half.
  EXPECT_EQ(session.Row(14), "  B/D                5           6.75");
  EXPECT_TRUE(session.Row(16).starts_with("  Chi-square test ")) << session.Dump();
  // Fifteen genotypes less five alleles leave 10 degrees of freedom.
  EXPECT_TRUE(session.Row(16).find("with 10 degrees of freedom") != std::string::npos);
  EXPECT_TRUE(session.Row(18).starts_with("  Exact test ")) << session.Dump();
  EXPECT_TRUE(session.Row(22).starts_with("At the 5% level the counts ")) << session.Dump();
  EXPECT_EQ(session.Row(25), PunnettPrompt(false));
  // The limit is 79, not 80: a row that fills the window could be the first part of a wrapped
  // line.
  EXPECT_TRUE(NoRowWiderThan(session, 79));
}

struct SentenceCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  Analysis analysis;
  std::vector<std::string> rows;  // from row 4
};

class FitSentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(FitSentenceTest, SaysWhyThereIsNothingToTest) {
  PtySession session(kProgram, WithTest());
  const Analysis& analysis = GetParam().analysis;
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, analysis.x_linked()));
  // The heading and the prompt are common to the cases. ShowsScreen wants the remaining rows
  // empty, so a statistic printed after the sentence would fail the test.
  std::vector<std::string> screen = {"Sample species, sample trait.",
                                     "=============================", ""};
  screen.insert(screen.end(), GetParam().rows.begin(), GetParam().rows.end());
  screen.insert(screen.end(), {"", "", PunnettPrompt(analysis.x_linked())});
  EXPECT_TRUE(ShowsScreen(session, screen));
}

// In the first case the adjacent literals without a comma join into one row, so the sentence takes
// two rows. In the second the counts 100 and 0 leave 0 for a/a, so allele a never occurs and its
// genotypes are expected 0.00 times.
INSTANTIATE_TEST_SUITE_P(
    FitScreenTest, FitSentenceTest,
    testing::Values(
        SentenceCase{"Percentages",
                     {.population = "", .counts = {"36", "48"}, .test = true},
                     {"A test of the equilibrium needs the genotype counts: give the population "
                      "size",
                      "instead of ENTER at \"Population size (ENTER = 100%) ?\"."}},
        SentenceCase{
            "OneAlleleOccurs",
            {.counts = {"100", "0"}, .test = true},
            {"Test of the equilibrium in the studied population of 100:", "",
             "  Genotype    Observed       Expected", "  A/A              100         100.00",
             "  A/a                0           0.00", "  a/a                0           0.00", "",
             "Only one allele occurs in the counts: there is nothing to test."}}),
    [](const testing::TestParamInfo<SentenceCase>& param_info) { return param_info.param.name; });

struct OptionCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  // Only the start is compared, so the rest of the help text and the later parts of the version
  // number may change.
  std::string out_start;
  std::string err;
};

class OptionTest : public testing::TestWithParam<OptionCase> {};

// The command line is answered before the terminal is touched: nothing but the text.
TEST_P(OptionTest, AnswersWithTheRightStatus) {
  const OptionCase& c = GetParam();
  const PipeRun run =
      RunWithPipes(kProgram, "", {}, kDefaultDeadline, PipeMode::kBlocking, c.arguments);
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, ExitStatus::Code(c.status));
  EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
  // Every text starts with the empty string, so a case that expects no output needs this check of
  // its own.
  if (c.out_start.empty()) {
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(run.err, c.err);
}

// In the last case the message names 'x' and not '-t': the short form is accepted, and the word
// after it is refused.
INSTANTIATE_TEST_SUITE_P(
    FitScreenTest, OptionTest,
    testing::Values(
        OptionCase{"Help", {"--help"}, 0, "Usage: hardy-weinberg [--test]\n", ""},
        OptionCase{"ShortHelp", {"-h"}, 0, "Usage: hardy-weinberg [--test]\n", ""},
        OptionCase{"Version", {"--version"}, 0, "hardy-weinberg 1.", ""},
        OptionCase{"ShortVersion", {"-V"}, 0, "hardy-weinberg 1.", ""},
        OptionCase{"Unknown",
                   {"--frobnicate"},
                   2,
                   "",
                   "hardy-weinberg: unknown option '--frobnicate'\nTry 'hardy-weinberg --help'.\n"},
        OptionCase{"UnknownAfterTest",
                   {"-t", "x"},
                   2,
                   "",
                   "hardy-weinberg: unknown option 'x'\nTry 'hardy-weinberg --help'.\n"}),
    [](const testing::TestParamInfo<OptionCase>& param_info) { return param_info.param.name; });

// On a terminal a refused option leaves the screen and the settings alone.
TEST(FitScreenTest, UnknownOptionLeavesTheTerminalAlone) {
  PtyOptions options;
  options.arguments = {"--nope"};
  PtySession session(kProgram, options);
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(2));
  // The message stands on the first row, so nothing was drawn or moved before it.
  EXPECT_EQ(session.Row(1), "hardy-weinberg: unknown option '--nope'");
  EXPECT_EQ(session.Row(2), "Try 'hardy-weinberg --help'.");
  std::optional<termios> after = session.CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(session.SettingsBeforeStart(), *after));
}

TEST(FitScreenTest, TranscriptCarriesTheTestScreen) {
  // The first three line ends take the defaults for species, trait and details. After the "y" that
  // confirms the counts, one line end leaves the test prompt and the next the Punnett prompt, and
  // ESC ends the program at the final prompt.
  const PipeRun run = RunWithPipes(kProgram, "\n\n\n2\nn\nM\nN\n1000\n298\n489\ny\n\n\n\x1b", {},
                                   kDefaultDeadline, PipeMode::kBlocking, kTest);
  ASSERT_TRUE(run.status.has_value()) << run.out;
  EXPECT_EQ(*run.status, ExitStatus::Code(0));
  EXPECT_EQ(run.err, "");
  // Neither a terminal sequence nor the ESC that was sent as a key may show up in the transcript.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  std::string screen;
  for (const std::string& row : kBloodGroupsTest) screen += row + "\n";
  // The test screen lies between the questions and the squares, so it is searched for as one block
  // that directly follows the test prompt's line.
  EXPECT_NE(run.out.find(std::string(kTestPrompt) + "\n" + screen), std::string::npos) << run.out;
}

}  // namespace
}  // namespace e2e
