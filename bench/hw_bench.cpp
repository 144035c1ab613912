// Timings of the program as a user meets them, each printed beside a yardstick measured in the
// same run (absolute times drift on shared machines): launch to exit, start to the first
// prompt and ESC to exit on a pseudo-terminal, and a batch of varied five-allele analyses piped
// through one process, beside a floor program that reads the same input and writes the
// program's own output in the same writes. Also checks FormatFixed against its earlier version
// over millions of values. Exits with status 1 when a check fails or a program misbehaves.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/format_fixed_check.h"
#include "console/number_text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kEscapeDelay = "25";  // ms, set for the program on the pseudo-terminal
constexpr double kEscapeDelayMs = 25;
constexpr const char* kFirstPrompt = "Species name           ? ";
constexpr const char* kFinalPrompt = "any other key to restart... ";
constexpr int kBatchAnalyses = 100000;
constexpr int kSmallBatchAnalyses = 100;

bool failed = false;
long yardstick_rss_kib = 0;  // the peak RSS of the static program that returns 0

void Fail(const char* what) {
  std::fprintf(stderr, "hw_bench: %s\n", what);
  failed = true;
}

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// ---------------------------------------------------------------- runs through run_measured

struct Measured {
  double ms = 0;
  int status = -1;
  long peak_rss_kib = 0;
  long page_faults = 0;
};

// A started run: the wrapper's pid and the pipe on which it reports.
struct Started {
  pid_t pid = -1;
  int report = -1;
};

// Starts `program` (with an optional argument) through run_measured, its standard input,
// output and the extra descriptors 3 and 4 taken from `input`, `output`, `extra3` and `extra4`
// (-1: none). Standard error goes to /dev/null.
Started StartMeasured(const char* program, const char* argument, int input, int output,
                      int extra3 = -1, int extra4 = -1) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Die("pipe");
  Started started;
  started.pid = fork();
  if (started.pid < 0) Die("fork");
  if (started.pid == 0) {
    // Every descriptor of the benchmark is close-on-exec. The sources first go out of the way
    // of the targets, then to their places; the copies are closed.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int sources[] = {input, output, null, extra3, extra4, report[1]};
    const int targets[] = {0, 1, 2, 3, 4, 9};
    int moved[6];
    for (int k = 0; k < 6; ++k) moved[k] = sources[k] < 0 ? -1 : fcntl(sources[k], F_DUPFD, 20);
    for (int k = 0; k < 6; ++k) {
      if (moved[k] >= 0) dup2(moved[k], targets[k]);
    }
    close_range(20, ~0U, 0);
    execl(HW_RUN_MEASURED_PATH, HW_RUN_MEASURED_PATH, program, argument,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(report[1]);
  started.report = report[0];
  return started;
}

Measured FinishMeasured(const Started& started) {
  int status = 0;
  waitpid(started.pid, &status, 0);
  char text[128] = {};
  const ssize_t got = read(started.report, text, sizeof text - 1);
  close(started.report);
  Measured measured;
  long long ns = 0;
  if (got <= 0 || std::sscanf(text, "%lld %d %ld %ld", &ns, &measured.status,
                              &measured.peak_rss_kib, &measured.page_faults) != 4) {
    Fail("run_measured gave no report");
    return measured;
  }
  measured.ms = static_cast<double>(ns) / 1e6;
  return measured;
}

Measured RunMeasured(const char* program, const char* argument, int input, int output,
                     int extra3 = -1, int extra4 = -1) {
  return FinishMeasured(StartMeasured(program, argument, input, output, extra3, extra4));
}

// ---------------------------------------------------------------- launch to exit

void MeasureLaunch(const char* program) {
  constexpr int kRuns = 1001;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  std::vector<double> programs;
  std::vector<double> yardsticks;
  // Page faults are most of what a static program's start costs beyond exec itself.
  std::vector<double> program_faults;
  std::vector<double> yardstick_faults;
  for (int run = 0; run < kRuns; ++run) {
    const Measured p = RunMeasured(program, nullptr, null, null);
    const Measured y = RunMeasured(HW_YARDSTICK_PATH, nullptr, null, null);
    // The program on an input that is already at its end stops with status 1.
    if (p.status != 1 || y.status != 0) {
      Fail("launch on a closed input: unexpected exit status");
      break;
    }
    programs.push_back(p.ms);
    yardsticks.push_back(y.ms);
    program_faults.push_back(static_cast<double>(p.page_faults));
    yardstick_faults.push_back(static_cast<double>(y.page_faults));
    yardstick_rss_kib = std::max(yardstick_rss_kib, y.peak_rss_kib);
  }
  close(null);
  if (programs.empty()) return;
  const double ratio = Median(programs) / Median(yardsticks);
  std::printf(
      "launch to exit, input at its end (median of %d): %.3f ms; static program that returns "
      "0: %.3f ms; ratio %.2f (target <= 1.1: %s)\n",
      kRuns, Median(programs), Median(yardsticks), ratio, Verdict(ratio <= 1.1));
  std::printf(
      "  page faults from exec to exit (median): %.0f; static program that returns 0: %.0f\n",
      Median(program_faults), Median(yardstick_faults));
}

// ---------------------------------------------------------------- pseudo-terminal

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  std::string output;
};

PtyChild StartOnPty(const char* program, const char* argument) {
  PtyChild child;
  struct winsize size = {25, 80, 0, 0};
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid < 0) Die("forkpty");
  if (child.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("ESCDELAY", kEscapeDelay, 1);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Reads the child's output until it holds `text`; false when the child stops writing first.
bool ReadUntil(PtyChild& child, const std::string& text) {
  char buffer[4096];
  while (child.output.find(text) == std::string::npos) {
    struct pollfd ready = {child.master, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return false;
    const ssize_t got = read(child.master, buffer, sizeof buffer);
    if (got <= 0) return false;
    child.output.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Type(const PtyChild& child, const std::string& bytes) {
  if (write(child.master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

// Sends ESC (and `after` it) and waits for the exit; the milliseconds from ESC to exit, or -1
// when the child ended with a status other than 0.
double EscapeToExit(PtyChild& child, const char* after = "") {
  const Clock::time_point escape = Clock::now();
  Type(child, std::string("\x1b") + after);
  int status = 0;
  waitpid(child.pid, &status, 0);
  const double ms = MillisecondsSince(escape);
  close(child.master);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// One complete five-allele autosomal analysis as typed answers, ending with ENTER at the
// report; `variant` varies the counts. The final key follows separately.
std::string FiveAlleleAnswers(uint32_t variant) {
  std::string answers = "Sample\ntrait\n\n5\nn\nA\nB\nC\nD\nE\n1000\n";
  uint32_t state = variant * 2654435761u + 12345u;
  for (int i = 0; i < 14; ++i) {  // 14 counts of at most 66: the 15th is at least 76
    state = state * 1664525u + 1013904223u;
    answers += std::to_string((state >> 16) % 67) + "\n";
  }
  answers += "y\n\n";
  return answers;
}

// One run on a pseudo-terminal: milliseconds from the start to the first prompt, and from ESC
// at the end to the exit. The program goes through a whole analysis first; the yardstick writes
// `first_screen` and exits on ESC. False when something went wrong.
bool RunOnPty(const char* program, const std::string* first_screen, int variant, double& start_ms,
              double& exit_ms, std::string* screen = nullptr) {
  const Clock::time_point start = Clock::now();
  PtyChild child = StartOnPty(program, first_screen != nullptr ? first_screen->c_str() : nullptr);
  if (!ReadUntil(child, kFirstPrompt)) {
    Fail("no first prompt on the pseudo-terminal");
    return false;
  }
  start_ms = MillisecondsSince(start);
  if (screen != nullptr) *screen = child.output;
  if (first_screen == nullptr) {
    std::string typed;
    for (char c : FiveAlleleAnswers(static_cast<uint32_t>(variant))) typed += c == '\n' ? '\r' : c;
    Type(child, typed);
    if (!ReadUntil(child, kFinalPrompt)) {
      Fail("no final prompt on the pseudo-terminal");
      return false;
    }
  }
  // The yardstick reads in the terminal's line mode, so a line end delivers its ESC.
  exit_ms = EscapeToExit(child, first_screen != nullptr ? "\r" : "");
  if (exit_ms < 0) {
    Fail("ESC at the final prompt: exit status not 0");
    return false;
  }
  return true;
}

void MeasureOnPty(const char* program) {
  // The start on a terminal takes wake-ups of both ends, which scatter more than a run on
  // closed descriptors: at 31 runs the median of the same binary moved by up to 20%.
  constexpr int kRuns = 101;
  std::vector<double> starts;
  std::vector<double> yardstick_starts;
  std::vector<double> exits;
  std::vector<double> yardstick_exits;
  // A first run, not counted, takes the bytes up to the first prompt for the yardstick.
  std::string first_screen;
  double start_ms = 0;
  double exit_ms = 0;
  if (!RunOnPty(program, nullptr, 0, start_ms, exit_ms, &first_screen)) return;
  for (int run = 0; run < kRuns; ++run) {
    // Each goes first in every other run, so that neither always follows the other's exit.
    for (int turn = 0; turn < 2; ++turn) {
      if ((run + turn) % 2 == 0) {
        if (!RunOnPty(program, nullptr, run, start_ms, exit_ms)) return;
        starts.push_back(start_ms);
        exits.push_back(exit_ms);
      } else {
        if (!RunOnPty(HW_YARDSTICK_PATH, &first_screen, run, start_ms, exit_ms)) return;
        yardstick_starts.push_back(start_ms);
        yardstick_exits.push_back(exit_ms);
      }
    }
  }
  const double ratio = Median(starts) / Median(yardstick_starts);
  std::printf(
      "start to first prompt on a pseudo-terminal (median of %d): %.3f ms; static program that "
      "writes the same %zu bytes: %.3f ms; ratio %.2f (target <= 1.2: %s)\n",
      kRuns, Median(starts), first_screen.size(), Median(yardstick_starts), ratio,
      Verdict(ratio <= 1.2));
  std::printf(
      "ESC at the final prompt to exit (median of %d, ESCDELAY=%s): %.2f ms, %.2f ms without "
      "the delay; static program that exits on ESC: %.2f ms\n",
      kRuns, kEscapeDelay, Median(exits), Median(exits) - kEscapeDelayMs, Median(yardstick_exits));
}

// ---------------------------------------------------------------- piped batch

int MemoryFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) Die("memfd_create");
  return fd;
}

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0) Die("write");
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// A memory file with `count` varied analyses, each but the last followed by a key that starts
// the next one, the last by ESC.
int BatchInput(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    input += FiveAlleleAnswers(static_cast<uint32_t>(i));
    input += i + 1 < count ? "x" : "\x1b";
  }
  const int fd = MemoryFile("hw_bench_input");
  WriteAll(fd, input.data(), input.size());
  return fd;
}

// Runs the program once with its output on a socket that keeps the bounds of every write, and
// stores the bytes in `output` and the size of every write in `sizes`; returns the run.
Measured CaptureOutput(const char* program, int input, int output, int sizes,
                       std::size_t& byte_count, std::size_t& write_count) {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) Die("socketpair");
  const int buffer_size = 1 << 20;
  setsockopt(sockets[1], SOL_SOCKET, SO_SNDBUF, &buffer_size, sizeof buffer_size);
  lseek(input, 0, SEEK_SET);
  const Started started = StartMeasured(program, nullptr, input, sockets[1]);
  close(sockets[1]);
  std::vector<char> message(1 << 20);
  std::vector<uint32_t> write_sizes;
  std::size_t bytes = 0;
  for (;;) {
    const ssize_t got = recv(sockets[0], message.data(), message.size(), MSG_TRUNC);
    if (got < 0) Die("recv");
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > message.size()) Die("a write larger than 1 MiB");
    WriteAll(output, message.data(), static_cast<std::size_t>(got));
    write_sizes.push_back(static_cast<uint32_t>(got));
    bytes += static_cast<std::size_t>(got);
  }
  close(sockets[0]);
  WriteAll(sizes, reinterpret_cast<const char*>(write_sizes.data()),
           write_sizes.size() * sizeof(uint32_t));
  byte_count = bytes;
  write_count = write_sizes.size();
  return FinishMeasured(started);
}

void MeasureBatch(const char* program) {
  constexpr int kRuns = 5;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);

  const int small_input = BatchInput(kSmallBatchAnalyses);
  lseek(small_input, 0, SEEK_SET);
  const Measured small = RunMeasured(program, nullptr, small_input, null);
  close(small_input);
  if (small.status != 0) return Fail("batch of 100 analyses: exit status not 0");

  const int input = BatchInput(kBatchAnalyses);
  const int output = MemoryFile("hw_bench_output");
  const int sizes = MemoryFile("hw_bench_sizes");
  std::size_t byte_count = 0;
  std::size_t write_count = 0;
  const Measured captured = CaptureOutput(program, input, output, sizes, byte_count, write_count);
  if (captured.status != 0) return Fail("captured batch: exit status not 0");

  std::vector<double> programs;
  std::vector<double> floors;
  long peak_rss = 0;
  for (int run = 0; run < kRuns; ++run) {
    lseek(input, 0, SEEK_SET);
    const Measured p = RunMeasured(program, nullptr, input, null);
    lseek(input, 0, SEEK_SET);
    const Measured f = RunMeasured(HW_BATCH_FLOOR_PATH, nullptr, input, null, output, sizes);
    if (p.status != 0 || f.status != 0) return Fail("batch: exit status not 0");
    programs.push_back(p.ms);
    floors.push_back(f.ms);
    peak_rss = std::max(peak_rss, p.peak_rss_kib);
  }
  close(input);
  close(output);
  close(sizes);
  close(null);

  const double per_analysis = Median(programs) * 1000 / kBatchAnalyses;  // µs
  const double floor_per_analysis = Median(floors) * 1000 / kBatchAnalyses;
  const double ratio = per_analysis / floor_per_analysis;
  std::printf(
      "%d varied five-allele analyses piped, output to /dev/null (median of %d): %.3f s, "
      "%.2f us per analysis (target <= 8: %s); floor (same input, same %zu bytes in the same "
      "%zu writes): %.3f s, %.2f us; ratio %.1f (aim 5)\n",
      kBatchAnalyses, kRuns, Median(programs) / 1000, per_analysis, Verdict(per_analysis <= 8),
      byte_count, write_count, Median(floors) / 1000, floor_per_analysis, ratio);
  std::printf(
      "peak RSS: %ld KiB at %d analyses, %ld KiB at %d (target: the same: %s); static program "
      "that returns 0: %ld KiB\n",
      small.peak_rss_kib, kSmallBatchAnalyses, peak_rss, kBatchAnalyses,
      Verdict(peak_rss <= small.peak_rss_kib + 64), yardstick_rss_kib);
}

// ---------------------------------------------------------------- FormatFixed check

void CheckFormatFixed() {
  constexpr int kThreads = 8;
  constexpr int64_t kValuesPerThread = 250000;  // each also negated
  std::atomic<int64_t> calls{0};
  std::atomic<int64_t> differences{0};
  std::mutex print;
  std::vector<std::thread> threads;
  const Clock::time_point start = Clock::now();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      calls += ForEachCheckedCall(
          kValuesPerThread,
          [&](const FixedCall& c) {
            const std::string expected = reference::FormatFixed(c.value, c.decimals, c.width);
            const std::string got = FormatFixed(c.value, c.decimals, c.width);
            if (got == expected) return true;
            if (differences++ < 10) {
              std::lock_guard<std::mutex> lock(print);
              std::fprintf(stderr, "FormatFixed(%a, %d, %d) gives \"%s\", earlier \"%s\"\n",
                           c.value, c.decimals, c.width, got.c_str(), expected.c_str());
            }
            return differences < 10;
          },
          static_cast<uint64_t>(t) + 1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::printf(
      "FormatFixed against its earlier version: %lld calls on %lld values, %lld differences "
      "(%.1f s)\n",
      static_cast<long long>(calls), static_cast<long long>(kThreads * kValuesPerThread * 2),
      static_cast<long long>(differences), MillisecondsSince(start) / 1000);
  if (differences > 0) Fail("FormatFixed differs from its earlier version");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hw_bench PROGRAM\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  MeasureLaunch(argv[1]);
  MeasureOnPty(argv[1]);
  MeasureBatch(argv[1]);
  CheckFormatFixed();
  return failed ? 1 : 0;
}
