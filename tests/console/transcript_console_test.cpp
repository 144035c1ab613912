// The transcript that a session keeps beside the terminal: the answers as a piped run echoes
// them whatever editing the terminal showed, a separator above every screen, the file written
// before every wait, and a file that cannot be written leaving the dialogue alone.
#include "console/transcript_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "support/scripted_console.h"
#include "support/temp_folder.h"

namespace hwtest {
namespace {

// A terminal without escape sequences (TERM=dumb): the echo is erased by backspaces.
constexpr ConsoleKind kDumbTerminal{true, true, false, false, {80, 25}};

// A file of the test's own, open for appending.
class TranscriptFile {
 public:
  TranscriptFile() : path_(folder_.Path("transcript.txt")) {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    EXPECT_GE(fd_, 0) << path_;
  }
  ~TranscriptFile() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  std::string Contents() const { return ReadFile(path_); }

 private:
  TempFolder folder_;
  std::string path_;
  int fd_ = -1;
};

std::string Joined(const std::vector<std::string>& bursts) {
  std::string all;
  for (const std::string& burst : bursts) all += burst;
  return all;
}

// One answer typed in bursts on a terminal (a lone ESC ends its burst, so that it is a key of
// its own); the same bytes piped give the echo that the transcript must show.
struct AnswerCase {
  const char* name;
  std::vector<std::string> bursts;
};

class SavedAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(SavedAnswerTest, ReadsAsAPipedRunEchoesIt) {
  constexpr char kPrompt[] = "Species name           ? ";
  const AnswerCase& c = GetParam();

  ScriptedConsole pipes(kPipes);
  pipes.Type(Joined(c.bursts));
  Screen piped(pipes);
  piped.Write(kPrompt);
  const std::string piped_answer(piped.ReadLine());

  for (const ConsoleKind& kind : {kColourTerminal, kDumbTerminal}) {
    SCOPED_TRACE(kind.escapes ? "colour terminal" : "dumb terminal");
    TranscriptFile file;
    ScriptedConsole terminal(kind);
    for (const std::string& burst : c.bursts) terminal.Type(burst);
    TranscriptConsole saving(terminal, file.fd(), false);
    Screen screen(saving);
    screen.Write(kPrompt);
    EXPECT_EQ(screen.ReadLine(), piped_answer);
    saving.Flush();
    EXPECT_EQ(file.Contents(), pipes.output());

    // The terminal shows what it shows without a transcript, byte for byte.
    ScriptedConsole alone(kind);
    for (const std::string& burst : c.bursts) alone.Type(burst);
    Screen alone_screen(alone);
    alone_screen.Write(kPrompt);
    alone_screen.ReadLine();
    EXPECT_EQ(terminal.output(), alone.output());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Console, SavedAnswerTest,
    testing::Values(
        AnswerCase{"Plain", {"Mus musculus\r"}}, AnswerCase{"Empty", {"\r"}},
        AnswerCase{"Backspaces", {"Muss\x7f\x7f", "s m\x7f\x7fmusculus\r"}},
        AnswerCase{"EscapeClearsThenRetyped", {"Rattus\x1b", "Mus\r"}},
        AnswerCase{"EscapeLeavesNothing", {"Rattus\x1b", "\r"}},
        AnswerCase{"CtrlZIgnored", {"Mu\x1as\r"}},
        // Controls, a C1 control, a byte of no character, a tab and a line feed typed as
        // Ctrl+J: each in the form the screen gives it.
        AnswerCase{"Controls",
                   {"a\x01"
                    "b\x7f\x7f\x02"
                    "c\r"}},
        AnswerCase{"C1Control",
                   {"Mus\xc2\x9b"
                    "2J\r"}},
        AnswerCase{"InvalidBytes", {"\xff\xe2\x82Z\r"}}, AnswerCase{"Tab", {"eye\tcolour\r"}},
        AnswerCase{"LineFeedTyped", {"two\nlines\r"}},
        // A combining mark with nothing before it shows on a blank of its own while typed;
        // the transcript has the bytes alone, as a piped run.
        AnswerCase{"LoneCombiningMark",
                   {"\xcc\x81"
                    "e\r"}},
        AnswerCase{"WideCharactersRubbedOut", {"\xe6\x97\xa5\xe6\x9c\xac\x7f\xe8\xaa\x9e\r"}},
        // Past 254 bytes nothing more joins the answer, on the terminal as in a pipe.
        AnswerCase{"TooLong", {std::string(300, 'x') + "\r"}},
        AnswerCase{"WrapsTheWindow", {std::string(120, 'y') + std::string(50, '\x7f') + "z\r"}}),
    [](const testing::TestParamInfo<AnswerCase>& param_info) { return param_info.param.name; });

// A key read alone (at the final prompt) leaves a line end in the transcript, as a piped run
// writes one, and only one for a key that sends a sequence.
TEST(TranscriptConsoleTest, AKeyEndsItsLine) {
  TranscriptFile file;
  ScriptedConsole terminal;
  terminal.Type("\x1b[A");  // cursor up: 0 and a second code
  terminal.Type("r");
  terminal.Type("Mus\r");
  TranscriptConsole saving(terminal, file.fd(), false);
  Screen screen(saving);
  screen.Write("Hit a key... ");
  EXPECT_EQ(screen.ReadKeyCode(), 0);
  EXPECT_NE(screen.ReadKeyCode(), 0);
  screen.Write("Again... ");
  EXPECT_EQ(screen.ReadKeyCode(), 'r');
  screen.Write("? ");
  screen.ReadLine();
  saving.Flush();

  ScriptedConsole pipes(kPipes);
  pipes.Type("xrMus\r");
  Screen piped(pipes);
  piped.Write("Hit a key... ");
  piped.ReadKeyCode();
  piped.Write("Again... ");
  piped.ReadKeyCode();
  piped.Write("? ");
  piped.ReadLine();
  EXPECT_EQ(file.Contents(), pipes.output());
  EXPECT_EQ(file.Contents(), "Hit a key... \nAgain... \n? Mus\n");
}

TEST(TranscriptConsoleTest, EveryScreenStandsUnderASeparator) {
  const std::string first = SeparatorLine(1);
  const std::string second = SeparatorLine(2);
  const std::string third = SeparatorLine(3);
  EXPECT_EQ(first, "======== hardy-weinberg, screen 1 " + std::string(45, '='));
  EXPECT_EQ(second, "-------- screen 2 " + std::string(61, '-'));
  for (int number : {1, 2, 9, 10, 12345}) EXPECT_EQ(SeparatorLine(number).size(), 79u) << number;

  for (const ConsoleKind& kind : {kColourTerminal, kPipes}) {
    SCOPED_TRACE(kind.escapes ? "terminal" : "pipes");
    TranscriptFile file;
    ScriptedConsole console(kind);
    console.Type("y\r");
    TranscriptConsole saving(console, file.fd(), false);
    Screen screen(saving);
    screen.ClearScreen();
    screen.Write("One.");
    screen.LineEnd();
    screen.ClearScreen();
    screen.Write("Two ? ");
    screen.ReadLine();
    // A screen cleared within a line: its separator still begins a line.
    screen.Write("Three");
    screen.ClearScreen();
    saving.Flush();
    EXPECT_EQ(file.Contents(), first + "\nOne.\n" + second + "\nTwo ? y\nThree\n" + third + "\n");
  }
}

// A file that holds text already keeps it: the session begins after a line end, which also
// ends a last line left open (a session ended at a prompt).
TEST(TranscriptConsoleTest, AnEarlierTranscriptStaysApart) {
  for (const std::string& earlier : std::vector<std::string>{"Earlier.\n", "Prompt ? "}) {
    SCOPED_TRACE(earlier);
    TranscriptFile file;
    ASSERT_EQ(write(file.fd(), earlier.data(), earlier.size()),
              static_cast<ssize_t>(earlier.size()));
    ScriptedConsole console;
    TranscriptConsole saving(console, file.fd(), true, {}, "Saved by the test");
    Screen screen(saving);
    screen.ClearScreen();
    screen.Write("Now.");
    screen.LineEnd();
    screen.ClearScreen();
    saving.Flush();
    // The session's header opens it once, above its first separator.
    EXPECT_EQ(file.Contents(), earlier + "\nSaved by the test\n" + SeparatorLine(1) + "\nNow.\n" +
                                   SeparatorLine(2) + "\n");
  }
}

// A pipe that holds `capacity` bytes and whose reader reads only when told: a FIFO whose
// reader stopped reading.
class StalledPipe {
 public:
  explicit StalledPipe(int capacity) {
    EXPECT_EQ(pipe2(ends_, O_CLOEXEC | O_NONBLOCK), 0);
    EXPECT_GE(fcntl(ends_[1], F_SETPIPE_SZ, capacity), capacity);
  }
  ~StalledPipe() {
    close(ends_[0]);
    close(ends_[1]);
  }
  int writer() const { return ends_[1]; }
  // Everything the pipe holds now.
  std::string Drain() {
    std::string read_so_far;
    char block[4096];
    for (ssize_t got; (got = read(ends_[0], block, sizeof block)) > 0;) {
      read_so_far.append(block, static_cast<std::size_t>(got));
    }
    return read_so_far;
  }

 private:
  int ends_[2] = {-1, -1};
};

// Screens of the dialogue, each waiting for a key, until `bytes` have been shown.
std::string ShowScreens(Console& console, ScriptedConsole& keys, std::size_t bytes) {
  Screen screen(console);
  std::string shown;
  for (int number = 1; shown.size() < bytes; ++number) {
    const std::string line(70, static_cast<char>('a' + number % 26));
    keys.Type("\r");
    screen.ClearScreen();
    for (int row = 0; row < 20; ++row) {
      screen.Write(line);
      screen.LineEnd();
      shown += line;
    }
    screen.WaitForEnter();
  }
  return shown;
}

// The transcript of those screens in a file that takes every write.
std::string WholeTranscript(std::size_t bytes) {
  TranscriptFile file;
  ScriptedConsole keys;
  TranscriptConsole saving(keys, file.fd(), false);
  ShowScreens(saving, keys, bytes);
  saving.Finish(0);
  return file.Contents();
}

// The screens shown while the reader of a small pipe reads nothing, then what it reads once it
// reads again, as long as the transcript has more for it.
struct StalledRun {
  std::vector<int> told;       // what the transcript told of its state, in order
  std::size_t unsaved_shown;   // unsaved when the screens had been shown
  std::string saved;           // what the reader got
  std::size_t unsaved_at_end;  // unsaved once the reader had all it could get
};

StalledRun ShowWhileNobodyReads(std::size_t bytes) {
  StalledPipe file(4096);
  StalledRun run;
  ScriptedConsole terminal;
  TranscriptConsole saving(terminal, file.writer(), false,
                           [&run](int state) { run.told.push_back(state); });
  ShowScreens(saving, terminal, bytes);
  run.unsaved_shown = saving.unsaved();
  run.saved = file.Drain();
  for (std::size_t before = 0; saving.unsaved() != before;) {
    before = saving.unsaved();
    saving.WriteTranscript();
    run.saved += file.Drain();
  }
  run.unsaved_at_end = saving.unsaved();
  EXPECT_EQ(saving.failure(), 0);
  return run;
}

// A reader that stops reading never holds up the dialogue: what it does not take waits, and
// is written once it reads again; the state is told as it changes.
TEST(TranscriptConsoleTest, AReaderThatStopsReadingNeverStallsTheDialogue) {
  const StalledRun run = ShowWhileNobodyReads(64 * 1024);  // sixteen times what the pipe holds
  EXPECT_GT(run.unsaved_shown, 32u * 1024);
  EXPECT_EQ(run.told, (std::vector<int>{EAGAIN, 0}));
  EXPECT_EQ(run.unsaved_at_end, 0u);
  // The reader got what a file that always takes every write gets.
  EXPECT_TRUE(run.saved == WholeTranscript(64 * 1024));
}

// Beyond its bound the transcript stops: the file holds the session up to a point, never one
// with a gap, and what is left out is counted.
TEST(TranscriptConsoleTest, WhatWaitsBeyondTheBoundIsLeftOut) {
  const StalledRun run = ShowWhileNobodyReads(kMostUnwritten + 100 * 1024);
  EXPECT_EQ(run.told, std::vector<int>{EAGAIN});
  EXPECT_GT(run.unsaved_at_end, 0u);
  const std::string& saved = run.saved;
  const std::string everything = WholeTranscript(kMostUnwritten + 100 * 1024);
  // What waited stayed within the bound beside what the pipe itself took.
  EXPECT_LE(saved.size(), kMostUnwritten + 4096);
  EXPECT_EQ(saved.size() + run.unsaved_at_end, everything.size());
  EXPECT_TRUE(everything.starts_with(saved));
}

// Before every wait for a key the file has all that was shown: a session that ends there, by
// a signal or the end of the input, loses nothing of its screens.
TEST(TranscriptConsoleTest, TheFileHasEverythingBeforeEachWait) {
  TranscriptFile file;
  ScriptedConsole terminal;
  terminal.Type("Mus\r");
  TranscriptConsole saving(terminal, file.fd(), false);
  Screen screen(saving);
  screen.ClearScreen();
  screen.Write("A ? ");
  screen.ReadLine();
  screen.Write("B ? ");
  terminal.Type("Ra");  // an answer begun, never finished: no answer to save
  EXPECT_THROW(screen.ReadLine(), SessionEnd);
  EXPECT_EQ(file.Contents(), SeparatorLine(1) + "\nA ? Mus\nB ? ");
}

// A full disk: the dialogue goes on as without a transcript, and the failure is kept, said
// once.
TEST(TranscriptConsoleTest, AFileThatCannotBeWrittenLeavesTheDialogueAlone) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  std::vector<int> failures;
  ScriptedConsole terminal;
  ScriptedConsole alone;
  for (ScriptedConsole* console : {&terminal, &alone}) {
    console->Type("Mus\r");
    console->Type("musculus\r");
  }
  TranscriptConsole saving(terminal, full, false,
                           [&failures](int error_number) { failures.push_back(error_number); });
  for (Console* console : {static_cast<Console*>(&saving), static_cast<Console*>(&alone)}) {
    Screen screen(*console);
    screen.ClearScreen();
    screen.Write("A ? ");
    EXPECT_EQ(screen.ReadLine(), "Mus");
    screen.ClearScreen();
    screen.Write("B ? ");
    EXPECT_EQ(screen.ReadLine(), "musculus");
    console->Flush();
  }
  close(full);
  EXPECT_EQ(terminal.output(), alone.output());
  EXPECT_EQ(failures, std::vector<int>{ENOSPC});
  EXPECT_EQ(saving.failure(), ENOSPC);
}

}  // namespace
}  // namespace hwtest
