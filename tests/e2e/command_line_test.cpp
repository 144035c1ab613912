// The test option on the command line: the statuses of the options, answered before the
// terminal is touched. The test screen itself is checked in whole dialogues in-process
// (tests/driver).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

struct OptionCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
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
  if (c.out_start.empty()) {
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    FitScreenTest, OptionTest,
    testing::Values(
        OptionCase{
            "Help", {"--help"}, 0, "Usage: hardy-weinberg [-t | --test] [--save FILE]\n", ""},
        OptionCase{
            "ShortHelp", {"-h"}, 0, "Usage: hardy-weinberg [-t | --test] [--save FILE]\n", ""},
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
                   "hardy-weinberg: 'x' is no option: a file name goes after --save (--save FILE "
                   "keeps the session) or --table (--table FILE tests its loci)\n"
                   "Try 'hardy-weinberg --help'.\n"},
        OptionCase{"PhenotypeWithTest",
                   {"--phenotype", "-t"},
                   2,
                   "",
                   "hardy-weinberg: --test tests genotype counts; --phenotype asks for none\n"
                   "Try 'hardy-weinberg --help'.\n"}),
    [](const testing::TestParamInfo<OptionCase>& param_info) { return param_info.param.name; });

// On a terminal a refused option leaves the screen and the settings alone.
TEST(FitScreenTest, UnknownOptionLeavesTheTerminalAlone) {
  PtyOptions options;
  options.arguments = {"--nope"};
  PtySession session(kProgram, options);
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(2));
  EXPECT_EQ(session.Row(1), "hardy-weinberg: unknown option '--nope'");
  EXPECT_EQ(session.Row(2), "Try 'hardy-weinberg --help'.");
  std::optional<termios> after = session.CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(session.SettingsBeforeStart(), *after));
}

}  // namespace
}  // namespace e2e
