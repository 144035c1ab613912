// The program where a terminal or its environment misbehaves: a terminal that nobody reads
// (the program must still end on a signal at once, and leave the settings as it found them),
// keys that arrive together in one read, and a locale taken from LOCPATH.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The shortest whole analysis (every default, one allele, percentages) and the key that
// restarts: typed ahead many times, it makes far more output than a terminal holds unread.
constexpr char kShortAnalysis[] = "\r\r\r1\r\rA\r\r\r\rx";

// Whether the process waits in a write to its standard output, as /proc shows the system call
// it sleeps in ("running" while it runs).
bool BlockedWritingOutput(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string descriptor;
  file >> number >> descriptor;
  return file && number == SYS_write && descriptor == "0x1";
}

// The terminal a descriptor of the process names ("/dev/pts/3"), or "" when there is none.
std::string TerminalOf(pid_t pid, int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// Whether some descriptor of this process on `terminal` (the harness's own, which shares its
// open file with the program's) is non-blocking.
bool TerminalLeftNonBlocking(const std::string& terminal) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  bool non_blocking = false;
  while (dirent* entry = readdir(fds)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != dirfd(fds) && TerminalOf(getpid(), fd) == terminal) {
      const int flags = fcntl(fd, F_GETFL);
      non_blocking = non_blocking || (flags >= 0 && (flags & O_NONBLOCK) != 0);
    }
  }
  closedir(fds);
  return non_blocking;
}

// A descriptor that becomes readable when the process ends (its system call directly: the C
// library's header of it declares no C++ linkage).
int OpenProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits up to `deadline` for the process to end, without reaping it (the harness does) and
// without reading its terminal; true when it ended.
bool EndsWithin(int pidfd, std::chrono::milliseconds deadline) {
  pollfd ended = {pidfd, POLLIN, 0};
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    const int result = poll(&ended, 1, left > 0 ? static_cast<int>(left) : 0);
    if (result > 0) return true;
    if (result == 0 || errno != EINTR) return false;
  }
}

// A terminal that nobody reads (a frozen emulator, a stalled connection) blocks the program's
// writes; a signal must still end it at once, with its usual status and the terminal's settings
// put back, instead of waiting in the handler for a reader.
TEST(FaultTest, SignalsEndAProgramBlockedWritingToTheTerminal) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    PtySession session(kProgram);
    ASSERT_TRUE(WaitForPrompt(session, kSpeciesPrompt));
    const int pidfd = OpenProcess(session.pid());
    ASSERT_GE(pidfd, 0) << strerror(errno);
    const std::string terminal = TerminalOf(session.pid(), 1);
    ASSERT_FALSE(terminal.empty());

    std::string typed_ahead;
    for (int i = 0; i < 200; ++i) typed_ahead += kShortAnalysis;
    session.Type(typed_ahead);
    // From here on nothing reads the terminal until the program has ended.
    const Clock::time_point end = Clock::now() + kDefaultDeadline;
    while (!BlockedWritingOutput(session.pid()) && Clock::now() < end) {
      EndsWithin(pidfd, std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(BlockedWritingOutput(session.pid())) << "the program never blocked writing";

    ASSERT_EQ(kill(session.pid(), signal_number), 0);
    EXPECT_TRUE(EndsWithin(pidfd, std::chrono::milliseconds(100)))
        << "still running 100 ms after the signal";
    close(pidfd);
    std::optional<ExitStatus> status = session.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Signal(signal_number));
    std::optional<termios> after = session.CurrentSettings();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(SameTerminalSettings(session.SettingsBeforeStart(), *after));
    EXPECT_FALSE(TerminalLeftNonBlocking(terminal));
  }
}

// ESC and ENTER typed while the program is busy reach it in one read; ESC clears the answer
// and ENTER still ends it (here with the species left to its default).
TEST(FaultTest, EscapeAndEnterInOneReadAreTwoKeys) {
  PtySession session(kProgram);
  ASSERT_TRUE(WaitForPrompt(session, kSpeciesPrompt));
  session.Type("Dros");
  ASSERT_TRUE(session.WaitForRow(10, "Species name           ? Dros"));
  session.Type("\x1b\r");
  ASSERT_TRUE(WaitForPrompt(session, 11, kTraitPrompt));
  EXPECT_EQ(session.Row(10), TrimRight(kSpeciesPrompt));
}

// At the final prompt ESC ends the program; two ESCs that arrive together end it the same way,
// the screen left in place.
TEST(FaultTest, TwoEscapesInOneReadEndAtTheFinalPrompt) {
  PtySession session(kProgram);
  ASSERT_TRUE(EnterAnalysis(session, {.alleles = {"A"}, .population = "", .confirmation = ""}));
  ASSERT_TRUE(DrawSquares(session));
  const Position prompt_end = session.Cursor();
  session.Type("\x1b\x1b");
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
  EXPECT_EQ(session.Cursor(), prompt_end);
  EXPECT_EQ(session.Row(prompt_end.row), TrimRight(kFinalPrompt));
}

// With LOCPATH set the C library keeps a copy of the path list that it never frees; the checked
// build must not report it as the program's leak. The wide characters of the species take two
// cells each, as the heading's underline shows: the locale was found through LOCPATH.
TEST(FaultTest, AnAnalysisWithTheLocaleFromLocpathEndsCleanly) {
  const std::string input = "\xe4\xb8\xad\xe6\x96\x87\n\n\n2\nn\nA\na\n100\n36\n48\ny\n\n\x1b";
  const PipeRun run = RunWithPipes(kProgram, input, {{"LOCPATH", "/usr/lib/locale"}});
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, ExitStatus::Code(0));
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\xe4\xb8\xad\xe6\x96\x87, sample trait.\n" + std::string(19, '=') + "\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace e2e
