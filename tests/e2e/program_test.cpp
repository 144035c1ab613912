// The program as a whole on a pseudo-terminal: the introduction screen in its colours, ESC at
// the end leaving the screen in place, every way out (signals, the end of the input) leaving
// the terminal as it was, job control, dumb terminals, the echo of unsafe answers, and pipes
// left non-blocking. How the dialogue goes on after the final key is checked in-process
// (tests/driver).
#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <fstream>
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

// The state letter of a process in /proc ('T' when stopped), or 0 when there is none.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end_of_name = line.rfind(')');
  return end_of_name == std::string::npos || end_of_name + 2 >= line.size() ? 0
                                                                            : line[end_of_name + 2];
}

// A SIGSTOP cannot be caught: the program only learns of it at the SIGCONT, by which time a
// shell has put its own settings back. The program must take its mode again.
TEST_F(ProgramTest, StopAndContinueFromOutsideKeepTheProgramsMode) {
  Start();
  std::optional<termios> mode = session().CurrentSettings();
  ASSERT_TRUE(mode.has_value());
  ASSERT_EQ(kill(session().pid(), SIGSTOP), 0);
  ASSERT_TRUE(session().WaitUntil([&] { return ProcessState(session().pid()) == 'T'; },
                                  "the program to stop"));
  ASSERT_TRUE(session().SetSettings(session().SettingsBeforeStart()));
  ASSERT_EQ(kill(session().pid(), SIGCONT), 0);
  ASSERT_TRUE(session().WaitUntil(
      [&] {
        std::optional<termios> now = session().CurrentSettings();
        return now.has_value() && SameTerminalSettings(*mode, *now);
      },
      "the program's mode again"));
  // The mode works (the terminal neither echoes nor waits for a whole line), and the end
  // leaves the settings found at the start.
  RunShortAnalysis();
  session().Type("\x1b");
  std::optional<ExitStatus> status = session().WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
  std::optional<termios> after = session().CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(session().SettingsBeforeStart(), *after));
}

// A parent that ignores a signal (nohup ignores SIGHUP; a shell without job control ignores
// SIGINT for a background job) wants the program to outlive it: the signal stays ignored.
TEST(ProgramSignalTest, SignalsIgnoredAtTheStartStayIgnored) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    PtySession session(kProgram, {.ignored_signals = {signal_number}});
    ASSERT_TRUE(WaitForPrompt(session, kSpeciesPrompt));
    ASSERT_EQ(kill(session.pid(), signal_number), 0);
    if (signal_number == SIGINT) session.Type("\x03");  // Ctrl+C raises it from the terminal
    ASSERT_TRUE(Answer(session, kSpeciesPrompt, "Mus"));
    ASSERT_TRUE(WaitForPrompt(session, kTraitPrompt));
    if (signal_number == SIGHUP) {
      // Without the signal, a hang-up ends the input.
      session.HangUp();
      std::optional<ExitStatus> status = session.WaitForExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(*status, ExitStatus::Code(1));
    }
  }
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
  // No start-up files and the C locale: the user's own shell set-up cannot change the test.
  PtySession shell("/bin/bash",
                   {.env = {{"LC_ALL", "C"}}, .arguments = {"--norc", "--noprofile", "-i"}});
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.WaitUntil([&] { return !shell.Row(1).empty(); }, "the shell's prompt"));
  shell.Type(std::string(kProgram) + "\r");
  ASSERT_TRUE(shell.WaitForText(TrimRight(kSpeciesPrompt)));
  // Of the program's settings, the disabled suspend character tells its mode apart from the
  // shell's, with or without the shell's own line editing.
  auto program_mode = [&shell] {
    std::optional<termios> now = shell.CurrentSettings();
    return now.has_value() && now->c_cc[VSUSP] == _POSIX_VDISABLE;
  };
  ASSERT_TRUE(shell.WaitUntil(program_mode, "the program's mode"));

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
  ASSERT_TRUE(shell.WaitUntil([&] { return !program_mode(); }, "the settings back while stopped"));
  shell.Type("fg\r");
  ASSERT_TRUE(shell.WaitUntil(program_mode, "the program's mode again"));
  shell.Type("Mus\r");
  EXPECT_TRUE(shell.WaitForText(TrimRight(kTraitPrompt)));
  kill(program_pid, SIGKILL);
}

// A dumb terminal gets no escape sequence at all, yet the line editing still shows.
TEST_F(ProgramTest, DumbTerminalGetsNoEscapeSequences) {
  Start({.env = {{"TERM", "dumb"}}});
  session().Type("Drx\x7fos");
  ASSERT_TRUE(session().WaitForRow(10, "Species name           ? Dros"));
  EXPECT_EQ(session().Cursor(), (Position{30, 10}));
  session().Type("\x1b");
  ASSERT_TRUE(session().WaitForRow(10, TrimRight(kSpeciesPrompt)));
  RunShortAnalysis();
  session().Type("\x1b");
  std::optional<ExitStatus> status = session().WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
  EXPECT_EQ(session().Output().find('\x1b'), std::string::npos);
}

// Text typed at a prompt never acts on the terminal: C1 controls (U+009B is ESC [ in one
// character) show in a printable form, bytes of no valid character as U+FFFD, in the echo and
// in every later screen. The answers keep their bytes: a lone invalid byte is a one-byte
// allele symbol.
TEST_F(ProgramTest, UnsafeAnswersShowSafelyInTheEchoAndTheHeading) {
  const std::string kReplacement = "\xef\xbf\xbd";
  Start();
  ASSERT_TRUE(Answer(session(), kSpeciesPrompt,
                     "Mus\xc2\x9b"
                     "2J"));
  ASSERT_TRUE(WaitForPrompt(session(), kTraitPrompt));
  EXPECT_EQ(session().Row(10), "Species name           ? Mus<U+009B>2J");
  ASSERT_TRUE(Answer(session(), kTraitPrompt, "f\xe0\x80\x9br"));
  ASSERT_TRUE(WaitForPrompt(session(), kDetailsPrompt));
  EXPECT_EQ(session().Row(11),
            "Trait name             ? f" + kReplacement + kReplacement + kReplacement + "r");
  ASSERT_TRUE(Answer(session(), kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(session(), kAllelesPrompt, "1"));
  ASSERT_TRUE(Answer(session(), kLinkagePrompt, ""));
  ASSERT_TRUE(Answer(session(), AllelePrompt(1), "\xff"));
  ASSERT_TRUE(Answer(session(), kPopulationPrompt, ""));
  ASSERT_TRUE(session().WaitForText("  " + kReplacement + "/" + kReplacement + " = 100"));
  ASSERT_TRUE(Answer(session(), kConfirmPrompt, ""));
  ASSERT_TRUE(WaitForPrompt(session(), PunnettPrompt(false)));
  const std::string heading =
      "Mus<U+009B>2J, f" + kReplacement + kReplacement + kReplacement + "r.";
  EXPECT_EQ(session().Row(1), heading);
  EXPECT_EQ(session().Row(2), std::string(21, '='));
  EXPECT_EQ(session().Row(4), "Allele frequencies: " + kReplacement + ": 1.00000.");
  const std::string& output = session().Output();
  for (std::string_view unsafe : {"\x9b", "\xe0\x80", "\xff"}) {
    EXPECT_EQ(output.find(unsafe), std::string::npos);
  }
}

TEST_F(ProgramTest, TheUnderlineSpansTheCellsOfTheHeading) {
  struct Case {
    std::string species;
    std::string heading;
    int cells;
  };
  const Case cases[] = {
      {"Espa\xc3\xb1"
       "a",
       "Espa\xc3\xb1"
       "a, sample trait.",
       21},
      {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87, sample trait.", 19},
      {"Cafe\xcc\x81", "Cafe\xcc\x81, sample trait.", 19},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    ASSERT_TRUE(EnterAnalysis(session(), {.species = c.species, .counts = {"36", "48"}}));
    EXPECT_EQ(session().Row(1), c.heading);
    EXPECT_EQ(session().Row(2), std::string(static_cast<std::size_t>(c.cells), '='));
    ASSERT_TRUE(DrawSquares(session()));
    EXPECT_EQ(session().Row(2), std::string(static_cast<std::size_t>(c.cells), '='));
    session().Type("x");
    ASSERT_TRUE(WaitForPrompt(session(), kSpeciesPrompt));
  }
}

// Varied analyses of five alleles, the last one ended with ESC.
std::string FiveAlleleBatch(int analyses) {
  std::string batch;
  for (int i = 0; i < analyses; ++i) {
    batch += "Sp" + std::to_string(i) + "\nTr\n\n5\nn\nA\nB\nC\nD\nE\n1000\n";
    for (int k = 0; k < 14; ++k) batch += std::to_string((i * 7 + k * 13) % 70) + "\n";
    batch += "y\n\n";
    batch += i + 1 < analyses ? "x" : "\x1b";
  }
  return batch;
}

// A parent may leave standard input and output non-blocking: the program waits for them
// instead of ending with "Resource temporarily unavailable".
TEST(ProgramInputTest, NonBlockingPipesAreWaitedFor) {
  const std::string batch = FiveAlleleBatch(40);
  PipeRun blocking = RunWithPipes(kProgram, batch);
  ASSERT_TRUE(blocking.status.has_value());
  ASSERT_EQ(*blocking.status, ExitStatus::Code(0)) << blocking.err;
  PipeRun non_blocking =
      RunWithPipes(kProgram, batch, {}, kDefaultDeadline, PipeMode::kNonBlocking);
  ASSERT_TRUE(non_blocking.status.has_value());
  EXPECT_EQ(*non_blocking.status, ExitStatus::Code(0));
  EXPECT_EQ(non_blocking.err, "");
  EXPECT_TRUE(non_blocking.out == blocking.out) << "the outputs differ";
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
