// The program as a whole on a pseudo-terminal: the introduction screen, the end of an analysis
// (ESC ends, any other key restarts), and every way out leaving the terminal as it was.
#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

// The introduction as the first question waits below it.
const std::vector<std::string> kFirstScreen = [] {
  std::vector<std::string> rows = kIntroduction;
  rows.push_back(TrimRight(kSpeciesPrompt));
  return rows;
}();

class ProgramTest : public testing::Test {
 protected:
  void Start(PtyOptions options = {}) {
    session_ = std::make_unique<PtySession>(kProgram, options);
    ASSERT_TRUE(session_->started());
    ASSERT_TRUE(WaitForPrompt(*session_, kSpeciesPrompt));
  }

  // The shortest whole analysis: defaults, one allele, percentages, up to the final prompt.
  void RunShortAnalysis() {
    ASSERT_TRUE(EnterAnalysis(session(), {.alleles = {"A"}, .population = "", .confirmation = ""}));
    ASSERT_TRUE(DrawSquares(session()));
  }

  PtySession& session() { return *session_; }

 private:
  std::unique_ptr<PtySession> session_;
};

TEST_F(ProgramTest, IntroductionScreenUnderAYellowBanner) {
  Start();
  for (int row = 1; row <= static_cast<int>(kFirstScreen.size()); ++row) {
    EXPECT_EQ(session().Row(row), kFirstScreen[row - 1]) << "row " << row;
  }
  EXPECT_EQ(session().Cursor(), (Position{26, 10}));
  for (int column : {1, 23}) {
    EXPECT_EQ(session().ForegroundColour(column, 1), kBrightYellow);
    EXPECT_EQ(session().ForegroundColour(column, 2), kBrightYellow);
  }
  EXPECT_EQ(session().ForegroundColour(1, 4), kLightGrey);
  EXPECT_EQ(session().ForegroundColour(1, 10), kLightGrey);
}

TEST_F(ProgramTest, NoColourLeavesTheTerminalColours) {
  Start({.env = {{"NO_COLOR", "1"}}});
  EXPECT_EQ(session().Row(1), "The Hardy-Weinberg Law.");
  EXPECT_EQ(session().ForegroundColour(1, 1), -1);
  EXPECT_EQ(session().ForegroundColour(1, 4), -1);
}

TEST_F(ProgramTest, EscapeAtTheFinalPromptEndsWithTheScreenLeftInPlace) {
  Start();
  RunShortAnalysis();
  const termios before = session().SettingsBeforeStart();
  session().Type("\x1b");
  std::optional<ExitStatus> status = session().WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
  EXPECT_EQ(session().Row(1), "Sample species, sample trait.");
  EXPECT_EQ(session().Cursor(), (Position{46, session().Cursor().row}));
  EXPECT_EQ(session().Row(session().Cursor().row), std::string(kFinalPrompt).substr(0, 44));
  std::optional<termios> after = session().CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(before, *after));
}

// Any key but ESC starts the next analysis on a cleared screen; a key without a character
// sends two codes, and the second must not leak into the next analysis as a typed answer.
TEST_F(ProgramTest, OtherKeysRestartOnAClearedScreen) {
  struct Restart {
    const char* name;
    const char* bytes;
  };
  const Restart restarts[] = {{"F1", "\x1bOP"},
                              {"Up", "\x1b[A"},
                              {"Linux F1", "\x1b[[A"},
                              {"letter", "x"},
                              {"ENTER", "\r"}};
  Start();
  for (const Restart& restart : restarts) {
    SCOPED_TRACE(restart.name);
    RunShortAnalysis();
    session().Type(restart.bytes);
    ASSERT_TRUE(WaitForPrompt(session(), kSpeciesPrompt));
    for (int row = 1; row <= static_cast<int>(kFirstScreen.size()); ++row) {
      EXPECT_EQ(session().Row(row), kFirstScreen[row - 1]) << "row " << row;
    }
    for (int row = 11; row <= session().rows(); ++row) EXPECT_EQ(session().Row(row), "");
    EXPECT_EQ(session().Cursor(), (Position{26, 10}));
  }
}

TEST_F(ProgramTest, CtrlCRestoresTheTerminalAndEndsWithSigint) {
  Start();
  session().Type("Dros");
  ASSERT_TRUE(session().WaitForRow(10, "Species name           ? Dros"));
  session().Type("\x03");
  std::optional<ExitStatus> status = session().WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Signal(SIGINT));
  std::optional<termios> after = session().CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(session().SettingsBeforeStart(), *after));
}

TEST_F(ProgramTest, TerminationSignalsRestoreTheTerminal) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Start();
    ASSERT_EQ(kill(session().pid(), signal_number), 0);
    std::optional<ExitStatus> status = session().WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Signal(signal_number));
    std::optional<termios> after = session().CurrentSettings();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(SameTerminalSettings(session().SettingsBeforeStart(), *after));
  }
}

// A stop from outside hands the terminal back while stopped; a continue takes it again. The
// program runs under an interactive shell here, because a stop signal is discarded for a
// process group without job control (a session leader alone on its terminal).
TEST(ProgramJobControlTest, StopAndContinueHandTheTerminalBackAndForth) {
  PtySession shell("/bin/bash");
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.WaitUntil([&] { return !shell.Row(1).empty(); }, "the shell's prompt"));
  shell.Type(std::string(kProgram) + "\r");
  ASSERT_TRUE(shell.WaitForText(TrimRight(kSpeciesPrompt)));
  auto canonical = [&shell] {
    std::optional<termios> now = shell.CurrentSettings();
    return now.has_value() && (now->c_lflag & ICANON) != 0;
  };
  ASSERT_TRUE(shell.WaitUntil([&] { return !canonical(); }, "the program's mode"));

  // The program is the shell's only child.
  std::string children;
  FILE* list = std::fopen(("/proc/" + std::to_string(shell.pid()) + "/task/" +
                           std::to_string(shell.pid()) + "/children")
                              .c_str(),
                          "r");
  ASSERT_NE(list, nullptr);
  int program_pid = 0;
  ASSERT_EQ(std::fscanf(list, "%d", &program_pid), 1);
  std::fclose(list);

  ASSERT_EQ(kill(program_pid, SIGTSTP), 0);
  ASSERT_TRUE(shell.WaitForText("Stopped"));
  ASSERT_TRUE(shell.WaitUntil(canonical, "the saved settings back while stopped"));
  shell.Type("fg\r");
  ASSERT_TRUE(shell.WaitUntil([&] { return !canonical(); }, "the program's mode again"));
  shell.Type("Mus\r");
  EXPECT_TRUE(shell.WaitForText(TrimRight(kTraitPrompt)));
  kill(program_pid, SIGKILL);
}

TEST(ProgramInputTest, EndOfInputEndsWithStatusOneAndAReport) {
  for (const char* input : {"", "Mus\n", "\n\n\n1\n\nA\n\n\n"}) {
    SCOPED_TRACE(testing::Message() << "input \"" << input << "\"");
    PipeRun run = RunWithPipes(kProgram, input);
    ASSERT_TRUE(run.status.has_value());
    EXPECT_EQ(*run.status, ExitStatus::Code(1));
    EXPECT_EQ(run.err, kEndOfInput);
  }
}

}  // namespace
}  // namespace e2e
