#include "driver/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<std::string_view> arguments;
  StartAction action;
  bool test_equilibrium;
  std::string_view unknown_option;
  std::optional<std::string> save_path = std::nullopt;
  bool missing_argument = false;
};

TEST(OptionsTest, ReadsTheCommandLine) {
  const OptionsCase cases[] = {
      {{}, StartAction::kRun, false, ""},
      {{"--test"}, StartAction::kRun, true, ""},
      {{"-t"}, StartAction::kRun, true, ""},
      {{"-t", "--test"}, StartAction::kRun, true, ""},
      {{"--help"}, StartAction::kHelp, false, ""},
      {{"-h"}, StartAction::kHelp, false, ""},
      {{"--version"}, StartAction::kVersion, false, ""},
      {{"-V"}, StartAction::kVersion, false, ""},
      // Help wins over the version, whatever the order.
      {{"-V", "-h"}, StartAction::kHelp, false, ""},
      // An unknown argument refuses the whole line, even after --help.
      {{"--help", "--tset"}, StartAction::kRefuse, false, "--tset"},
      {{"-t", "-x", "-y"}, StartAction::kRefuse, true, "-x"},
      {{""}, StartAction::kRefuse, false, ""},
      {{"test"}, StartAction::kRefuse, false, "test"},
      {{"-T"}, StartAction::kRefuse, false, "-T"},
      {{"--test=1"}, StartAction::kRefuse, false, "--test=1"},
      // --save takes the next argument whatever it reads, or the text after "=".
      {{"--save", "notes.txt"}, StartAction::kRun, false, "", "notes.txt"},
      {{"--save=notes.txt", "-t"}, StartAction::kRun, true, "", "notes.txt"},
      {{"--save", "--test"}, StartAction::kRun, false, "", "--test"},
      {{"--save="}, StartAction::kRun, false, "", ""},
      {{"--save", "a", "--save", "b"}, StartAction::kRun, false, "", "b"},
      {{"--save", "f", "--help"}, StartAction::kHelp, false, "", "f"},
      {{"-t", "--save"}, StartAction::kRefuse, true, "--save", std::nullopt, true},
      {{"--help", "--save"}, StartAction::kRefuse, false, "--save", std::nullopt, true},
      {{"--sav", "f"}, StartAction::kRefuse, false, "--sav"},
      {{"-s", "f"}, StartAction::kRefuse, false, "-s"},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ProgramOptions options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    if (c.action != StartAction::kRefuse) {
      EXPECT_EQ(options.test_equilibrium, c.test_equilibrium);
    }
    EXPECT_EQ(options.unknown_option, c.unknown_option);
    EXPECT_EQ(options.missing_argument, c.missing_argument);
    if (c.action != StartAction::kRefuse) {
      EXPECT_EQ(options.save_path, c.save_path);
    }
  }
}

TEST(OptionsTest, TextsNameTheProgram) {
  EXPECT_EQ(RefusalText("-x"),
            "hardy-weinberg: unknown option '-x'\nTry 'hardy-weinberg --help'.\n");
  // An argument can never act on the terminal that shows the message.
  EXPECT_EQ(RefusalText("\x1b[2J\n\t\xc2\x9b\xff"),
            "hardy-weinberg: unknown option '^[[2J^J^I<U+009B>\xef\xbf\xbd'\n"
            "Try 'hardy-weinberg --help'.\n");
  EXPECT_TRUE(VersionText().starts_with("hardy-weinberg ")) << VersionText();
  EXPECT_TRUE(VersionText().ends_with("\n"));
  EXPECT_NE(UsageText().find("--test"), std::string::npos);
  EXPECT_NE(UsageText().find("--save FILE"), std::string::npos);
  EXPECT_EQ(MissingArgumentText("--save"),
            "hardy-weinberg: option '--save' needs a file name\nTry 'hardy-weinberg --help'.\n");
}

}  // namespace
