// The program on plain pipes whose output cannot be written: it ends with status 1 and one
// line on stderr. The transcripts of whole dialogues are checked in-process (tests/driver).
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
