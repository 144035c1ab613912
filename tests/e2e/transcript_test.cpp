// The program on plain pipes whose output cannot be written, or started with a standard
// descriptor closed: an output that cannot be written ends it with status 1 and one line on
// stderr, and no file that it opens takes the place of a closed descriptor. The transcripts of
// whole dialogues are checked in-process (tests/driver).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"
#include "support/saved_session.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

// The typical analysis up to the report prompt.
constexpr char kTypicalAnswers[] = "Drosophila\neye colour\n\n2\nn\nA\na\n100\n36\n48\ny\n";

// An output that cannot be written ends the program with status 1 and one line on stderr,
// never a silent death by SIGPIPE nor a hang.
struct WriteFailureRun {
  std::optional<ExitStatus> status;
  std::string err;
};

// Runs the program with the whole typical dialogue on stdin, `out_fd` as its stdout and a pipe
// on stderr.
WriteFailureRun RunWritingTo(int out_fd) {
  WriteFailureRun result;
  int in[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  const std::string input = std::string(kTypicalAnswers) + "\n\x1b";
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    dup2(in[0], 0);
    dup2(out_fd, 1);
    dup2(err[1], 2);
    execl(kProgram, kProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  char buffer[4096];
  ssize_t length;
  while ((length = read(err[0], buffer, sizeof buffer)) > 0) {
    result.err.append(buffer, static_cast<size_t>(length));
  }
  close(err[0]);
  int wait_status = 0;
  if (waitpid(pid, &wait_status, 0) == pid) {
    result.status = WIFEXITED(wait_status) ? ExitStatus::Code(WEXITSTATUS(wait_status))
                                           : ExitStatus::Signal(WTERMSIG(wait_status));
  }
  return result;
}

TEST(TranscriptTest, AFullDeviceEndsWithStatusOne) {
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  WriteFailureRun run = RunWritingTo(full);
  close(full);
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, ExitStatus::Code(1));
  EXPECT_TRUE(run.err.starts_with("hardy-weinberg: cannot write to the output")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(TranscriptTest, AClosedPipeEndsWithStatusOne) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  close(out[0]);  // nobody reads: the first write fails with EPIPE
  WriteFailureRun run = RunWritingTo(out[1]);
  close(out[1]);
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, ExitStatus::Code(1));
  EXPECT_TRUE(run.err.starts_with("hardy-weinberg: cannot write to the output")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The program as a shell starts it after `<&-`, `>&-` or `2>&-`: the standard descriptors in
// `closed` closed, the others files of `folder`, the input holding `input`.
struct ClosedRun {
  std::optional<ExitStatus> status;
  std::string out;
  std::string err;
};

ClosedRun RunWithClosed(const hwtest::TempFolder& folder, const std::vector<int>& closed,
                        const std::vector<std::string>& arguments, const std::string& input) {
  const std::string in_path = folder.Path("in"), out_path = folder.Path("out"),
                    err_path = folder.Path("err");
  hwtest::WriteFile(in_path, input);
  std::vector<std::string> words = {kProgram};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ClosedRun result;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const char* paths[] = {in_path.c_str(), out_path.c_str(), err_path.c_str()};
    for (int fd = 0; fd <= 2; ++fd) {
      const int opened = open(paths[fd], fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(opened, fd);
      if (opened != fd) close(opened);
    }
    for (const int fd : closed) close(fd);
    execv(kProgram, argv.data());
    _exit(127);
  }
  int wait_status = 0;
  if (waitpid(pid, &wait_status, 0) == pid) {
    result.status = WIFEXITED(wait_status) ? ExitStatus::Code(WEXITSTATUS(wait_status))
                                           : ExitStatus::Signal(WTERMSIG(wait_status));
  }
  result.out = hwtest::ReadFile(out_path);
  result.err = hwtest::ReadFile(err_path);
  return result;
}

// With the output closed, whatever the mode, the first write fails as on a full device: status
// 1 and the reason, never a status 0 for a screen that nobody saw. A saved session does not
// take the output's place: it holds the first screen once, as shown up to its first prompt, and
// not the screens written to the output besides.
TEST(TranscriptTest, AClosedOutputEndsWithStatusOneInEveryMode) {
  const std::string input = std::string(kTypicalAnswers) + "\n\x1b";
  const std::string cannot_write =
      "hardy-weinberg: cannot write to the output: Bad file descriptor\n";
  const struct {
    std::vector<int> closed;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{1}, {}, cannot_write},
      {{1}, {"--save", "session.txt"}, cannot_write},
      {{1}, {"--phenotype"}, cannot_write},
      {{1}, {"--evolve"}, cannot_write},
      {{1}, {"--help"}, cannot_write},
      {{1}, {"--version"}, cannot_write},
      {{1, 2}, {"--save", "session.txt"}, ""},
      {{0},
       {"--save", "session.txt"},
       "hardy-weinberg: cannot read the input: Bad file descriptor\n"},
  };
  const PipeRun piped = RunWithPipes(kProgram, input);
  ASSERT_EQ(piped.status, ExitStatus::Code(0)) << piped.err;
  for (const auto& c : cases) {
    hwtest::TempFolder folder;
    std::vector<std::string> arguments = c.arguments;
    const bool saving = arguments.size() == 2 && arguments[0] == "--save";
    if (saving) arguments[1] = folder.Path(arguments[1]);
    SCOPED_TRACE(testing::PrintToString(c.closed) + " " + testing::PrintToString(c.arguments));
    const ClosedRun run = RunWithClosed(folder, c.closed, arguments, input);
    EXPECT_EQ(run.status, ExitStatus::Code(1));
    EXPECT_EQ(run.err, c.err);
    if (!saving) continue;
    const hwtest::SavedSession saved = hwtest::SplitSaved(hwtest::ReadFile(arguments[1]));
    EXPECT_EQ(saved.headers.size(), 1u);
    EXPECT_EQ(saved.screens, hwtest::ScreensUpTo(1));
    EXPECT_TRUE(saved.dialogue.ends_with(kSpeciesPrompt)) << saved.dialogue;
    EXPECT_TRUE(piped.out.starts_with(saved.dialogue)) << saved.dialogue;
  }
}

// With the error output closed the dialogue runs as with it open, and the saved session, which
// would otherwise take its place, never gets the reason the program ends with.
TEST(TranscriptTest, AClosedErrorOutputLeavesTheDialogueAndTheSavedSessionAsTheyAre) {
  const std::string whole = std::string(kTypicalAnswers) + "\n\x1b";
  const std::string cut_short = "Drosophila\neye col";
  for (const std::string& input : {whole, cut_short}) {
    SCOPED_TRACE(input);
    const PipeRun piped = RunWithPipes(kProgram, input);
    ASSERT_TRUE(piped.status.has_value());
    for (const bool save : {false, true}) {
      hwtest::TempFolder folder;
      const std::string path = folder.Path("session.txt");
      const ClosedRun run = RunWithClosed(
          folder, {2}, save ? std::vector<std::string>{"--save", path} : std::vector<std::string>{},
          input);
      EXPECT_EQ(run.status, piped.status);
      EXPECT_EQ(run.out, piped.out);
      if (save) {
        EXPECT_EQ(hwtest::SplitSaved(hwtest::ReadFile(path)).dialogue, piped.out);
      }
    }
  }
}

// The end of the input with a terminal for output: first the terminal is restored (the
// attributes reset), then its line is ended, then the reason follows on standard error, here
// the same terminal.
TEST(TranscriptTest, TheEndOnATerminalRestoresEndsTheLineThenReports) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  const std::string input = "Mus\n";
  ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    execl(kProgram, kProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(terminal);
  std::string out;
  char buffer[4096];
  struct pollfd ready = {master, POLLIN, 0};
  while (poll(&ready, 1, static_cast<int>(kDefaultDeadline.count())) > 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program has ended
    out.append(buffer, static_cast<std::size_t>(got));
  }
  close(master);
  int wait_status = 0;
  ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 1);
  EXPECT_TRUE(
      out.ends_with(std::string(kTraitPrompt) + "\x1b[0m\r\nhardy-weinberg: end of input\r\n"))
      << out;
}

}  // namespace
}  // namespace e2e
