// The program's times as a person meets them, each beside its budget: the first prompt on a
// terminal within 20 ms of exec, the heaviest screens within 16 ms of the key that asks for
// them, and the test screen, which holds the test of the counts, within 1 s of its key. A budget
// line ends "FIGURE ms (budget LIMIT ms)", the figure being the 95th percentile of its runs.
// Then, as information only, figures at the machine's scale beside yardsticks measured in the
// same run (absolute times drift on shared machines): launch to exit, ESC to exit, a batch of
// analyses piped through one process beside a floor program that writes the same output in the
// same writes, and peak memory. Last, FormatFixed is checked against its earlier version over
// millions of values. Exits with status 1 when a budget is missed, the check finds a difference
// or a program misbehaves.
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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "text/format_fixed_check.h"
#include "text/number_text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kEscapeDelay = "25";  // ms, set for the program on the pseudo-terminal
constexpr double kEscapeDelayMs = 25;
constexpr const char* kFirstPrompt = "Species name           ? ";
constexpr const char* kFinalPrompt = "any other key to restart... ";
constexpr int kBatchAnalyses = 100000;
constexpr int kSmallBatchAnalyses = 100;

constexpr double kFirstPromptBudgetMs = 20;
constexpr double kScreenBudgetMs = 16;
constexpr double kTestBudgetMs = 1000;
constexpr int64_t kLargest = 2147483647;  // the largest population that the program takes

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

// The smallest value that at least `share` of the values do not exceed.
double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

// One budget line; a budget is met when 95% of the runs meet it.
void PrintBudget(const std::string& what, const std::vector<double>& ms, double budget_ms) {
  if (ms.empty()) return Fail("a budget without runs");
  const double judged = Percentile(ms, 0.95);
  const bool met = judged <= budget_ms;
  std::printf("  %-52s %9.3f ms (budget %.0f ms) %s; median %.3f, worst %.3f ms of %zu runs\n",
              what.c_str(), judged, budget_ms, met ? "met" : "MISSED", Median(ms),
              *std::max_element(ms.begin(), ms.end()), ms.size());
  std::fflush(stdout);
  if (!met) failed = true;
}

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
      "  launch to exit, input at its end (median of %d): %.3f ms; static program that "
      "returns 0: %.3f ms; ratio %.2f\n",
      kRuns, Median(programs), Median(yardsticks), ratio);
  std::printf(
      "    page faults from exec to exit (median): %.0f; static program that returns 0: %.0f\n",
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

// Appends what the child writes within `timeout_ms`; false when it wrote nothing in that time
// or closed the terminal.
bool ReadSome(PtyChild& child, int timeout_ms) {
  char buffer[4096];
  struct pollfd ready = {child.master, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  const ssize_t got = read(child.master, buffer, sizeof buffer);
  if (got <= 0) return false;
  child.output.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Reads the child's output until it holds `text`; false when the child stops writing first.
bool ReadUntil(PtyChild& child, const std::string& text) {
  while (child.output.find(text) == std::string::npos) {
    if (!ReadSome(child, 5000)) return false;
  }
  return true;
}

// Reads until the child has written nothing for `quiet_ms`: it waits for a key.
void ReadUntilQuiet(PtyChild& child, int quiet_ms) {
  while (ReadSome(child, quiet_ms)) {
  }
}

void Type(const PtyChild& child, const std::string& bytes) {
  if (write(child.master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

// Answers as typed on a terminal: ENTER sends a carriage return.
std::string Typed(const std::string& answers) {
  std::string typed;
  for (char c : answers) typed += c == '\n' ? '\r' : c;
  return typed;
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

void Abandon(PtyChild& child) {
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  close(child.master);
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

// ---------------------------------------------------------------- the first prompt

// One run on a pseudo-terminal: milliseconds from the start to the first prompt, and from ESC
// at the end to the exit. The program goes through a whole analysis first; the yardstick writes
// `first_screen` and exits on ESC. False when something went wrong.
bool RunOnPty(const char* program, const std::string* first_screen, int variant, double& start_ms,
              double& exit_ms, std::string* screen = nullptr) {
  const Clock::time_point start = Clock::now();
  PtyChild child = StartOnPty(program, first_screen != nullptr ? first_screen->c_str() : nullptr);
  if (!ReadUntil(child, kFirstPrompt)) {
    Fail("no first prompt on the pseudo-terminal");
    Abandon(child);
    return false;
  }
  start_ms = MillisecondsSince(start);
  if (screen != nullptr) *screen = child.output;
  if (first_screen == nullptr) {
    Type(child, Typed(FiveAlleleAnswers(static_cast<uint32_t>(variant))));
    if (!ReadUntil(child, kFinalPrompt)) {
      Fail("no final prompt on the pseudo-terminal");
      Abandon(child);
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

// The first prompt against its budget, and beside a static program that writes the same bytes
// and exits on ESC: the start, and ESC at the final prompt to the exit.
struct StartTimes {
  std::vector<double> starts;
  std::vector<double> yardstick_starts;
  std::vector<double> exits;
  std::vector<double> yardstick_exits;
  std::size_t first_screen_bytes = 0;
};

StartTimes MeasureStarts(const char* program) {
  // The start on a terminal takes wake-ups of both ends, which scatter more than a run on
  // closed descriptors: at 31 runs the median of the same binary moved by up to 20%.
  constexpr int kRuns = 101;
  StartTimes times;
  // A first run, not counted, takes the bytes up to the first prompt for the yardstick.
  std::string first_screen;
  double start_ms = 0;
  double exit_ms = 0;
  if (!RunOnPty(program, nullptr, 0, start_ms, exit_ms, &first_screen)) return times;
  times.first_screen_bytes = first_screen.size();
  for (int run = 0; run < kRuns; ++run) {
    // Each goes first in every other run, so that neither always follows the other's exit.
    for (int turn = 0; turn < 2; ++turn) {
      if ((run + turn) % 2 == 0) {
        if (!RunOnPty(program, nullptr, run, start_ms, exit_ms)) return times;
        times.starts.push_back(start_ms);
        times.exits.push_back(exit_ms);
      } else {
        if (!RunOnPty(HW_YARDSTICK_PATH, &first_screen, run, start_ms, exit_ms)) return times;
        times.yardstick_starts.push_back(start_ms);
        times.yardstick_exits.push_back(exit_ms);
      }
    }
  }
  return times;
}

void PrintStartInformation(const StartTimes& times) {
  if (times.starts.empty() || times.yardstick_starts.empty()) return;
  std::printf(
      "  start to first prompt on a pseudo-terminal (median of %zu): %.3f ms; static program "
      "that writes the same %zu bytes: %.3f ms; ratio %.2f\n",
      times.starts.size(), Median(times.starts), times.first_screen_bytes,
      Median(times.yardstick_starts), Median(times.starts) / Median(times.yardstick_starts));
  std::printf(
      "  ESC at the final prompt to exit (median of %zu, ESCDELAY=%s): %.2f ms, %.2f ms without "
      "the delay; static program that exits on ESC: %.2f ms\n",
      times.exits.size(), kEscapeDelay, Median(times.exits), Median(times.exits) - kEscapeDelayMs,
      Median(times.yardstick_exits));
}

// ---------------------------------------------------------------- screens

// A screen that a key asks for (ENTER unless said): what it shows (nullptr: passed through, not
// timed), the text that ends it and its budget.
struct Screen {
  const char* name = nullptr;
  const char* end = nullptr;
  double budget_ms = 0;
  const char* key = "\r";
};

// An analysis measured screen by screen on a pseudo-terminal: the answers from the first
// question up to the key that asks for the first screen, then each screen's key in turn.
// The same analysis runs again and again (any key at the final prompt restarts it), the first
// time to learn each screen's bytes, so that the others can be timed to their last byte.
struct Dialogue {
  const char* option = nullptr;  // the program's option, or none
  std::string answers;
  std::vector<Screen> screens;
  int runs = 0;  // timed analyses, after the first
};

struct ScreenTimes {
  std::string bytes;                 // the screen as the first analysis drew it
  std::vector<double> to_last_byte;  // from the key
};

void MeasureDialogue(const char* program, const Dialogue& dialogue,
                     std::vector<ScreenTimes>& times) {
  times.assign(dialogue.screens.size(), ScreenTimes{});
  PtyChild child = StartOnPty(program, dialogue.option);
  if (!ReadUntil(child, kFirstPrompt)) {
    Fail("no first prompt on the pseudo-terminal");
    return Abandon(child);
  }
  for (int run = 0; run <= dialogue.runs; ++run) {
    Type(child, Typed(dialogue.answers));
    ReadUntilQuiet(child, 50);
    for (std::size_t k = 0; k < dialogue.screens.size(); ++k) {
      const Screen& screen = dialogue.screens[k];
      ScreenTimes& screen_times = times[k];
      child.output.clear();
      const Clock::time_point key = Clock::now();
      Type(child, screen.key);
      double last_read = 0;
      for (;;) {
        if (!ReadSome(child, 5000)) {
          Fail("a screen did not come within 5 s of its key");
          return Abandon(child);
        }
        last_read = MillisecondsSince(key);
        if (run == 0 ? child.output.find(screen.end) != std::string::npos
                     : child.output.size() >= screen_times.bytes.size()) {
          break;
        }
      }
      if (run == 0) {
        ReadUntilQuiet(child, 100);  // anything written after the text that ends it
        screen_times.bytes = child.output;
        continue;
      }
      if (child.output != screen_times.bytes) {
        Fail("a screen differs from its first drawing in the same dialogue");
        return Abandon(child);
      }
      screen_times.to_last_byte.push_back(last_read);
    }
    if (run < dialogue.runs) {
      child.output.clear();
      Type(child, "x");
      if (!ReadUntil(child, kFirstPrompt)) {
        Fail("no first prompt after a restart");
        return Abandon(child);
      }
    }
  }
  if (EscapeToExit(child) < 0) Fail("ESC at the final prompt: exit status not 0");
}

// Genotype counts near equilibrium for these allele frequencies, in the program's order
// (A/A, A/B, ..., B/B, ...), as answers: every count but the last, which the program deduces.
std::string NearEquilibriumCounts(const std::vector<double>& p, int64_t n) {
  std::string answers;
  std::size_t left = p.size() * (p.size() + 1) / 2 - 1;
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i; j < p.size() && left > 0; ++j, --left) {
      const double share = (i == j ? 1 : 2) * p[i] * p[j];
      answers += std::to_string(static_cast<int64_t>(share * static_cast<double>(n))) + "\n";
    }
  }
  return answers;
}

std::string MaleCounts(const std::vector<double>& p, int64_t n) {
  std::string answers;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    answers += std::to_string(static_cast<int64_t>(p[i] * static_cast<double>(n))) + "\n";
  }
  return answers;
}

void MeasureScreens(const char* program) {
  constexpr int kScreenRuns = 30;
  constexpr int kTestRuns = 20;
  const std::vector<double> five = {0.3, 0.25, 0.2, 0.15, 0.1};
  const std::string study = "Sample\ntrait\n\n5\n";
  const std::string alleles = "A\nB\nC\nD\nE\n";
  const char* report_end = "Hit ENTER to draw the Punnett Square";
  const char* x_report_end = "Hit ENTER to draw the Punnett Squares";
  const char* test_report_end = "Hit ENTER to test the equilibrium";
  // The test screen's prompt ends with the last of its keys.
  const char* test_screen_end = "D diagram, G generations";
  const char* diagram_end = ", B for the test screen";
  const char* page_end = ", T for the test screen";
  const std::vector<double> even = {0.5, 0.5};

  const std::vector<Dialogue> dialogues = {
      {nullptr,
       study + "n\n" + alleles + "1000\n" + NearEquilibriumCounts(five, 1000) + "y",
       {{"report, 5 alleles", report_end, kScreenBudgetMs},
        {"Punnett square, 5 alleles", kFinalPrompt, kScreenBudgetMs}},
       kScreenRuns},
      {nullptr,
       study + "y\n" + alleles + "1000\n" + MaleCounts(five, 1000) + "y",
       {{"report, 5 alleles, X-linked", x_report_end, kScreenBudgetMs},
        {"Punnett squares, 5 alleles, X-linked", kFinalPrompt, kScreenBudgetMs}},
       kScreenRuns},
      {"--test",
       study + "n\n" + alleles + std::to_string(kLargest) + "\n" +
           NearEquilibriumCounts(five, kLargest) + "y",
       {{nullptr, test_report_end, 0},
        {"test screen, 5 alleles, n = 2^31-1", test_screen_end, kTestBudgetMs},
        {nullptr, kFinalPrompt, 0}},
       kTestRuns},
      // Three alleles at n = 50,000 and F = 0.01, the slowest walk by rows found (the counts of
      // hw_fit_bench's line).
      {"--test",
       "Sample\ntrait\n\n3\nn\nA\nB\nC\n50000\n3218\n8662\n9900\n6238\n13859\ny",
       {{nullptr, test_report_end, 0},
        {"test screen, 3 alleles, n = 50000, F = 0.01", test_screen_end, kTestBudgetMs},
        {nullptr, kFinalPrompt, 0}},
       kTestRuns},
      {"--test",
       study + "y\n" + alleles + std::to_string(kLargest) + "\n" + MaleCounts(five, kLargest) +
           "y\n" + std::to_string(kLargest) + "\n" + NearEquilibriumCounts(five, kLargest) + "y",
       {{nullptr, test_report_end, 0},
        {"test screen, 5 alleles, X-linked, 2^31-1 a sex", test_screen_end, kTestBudgetMs},
        {nullptr, kFinalPrompt, 0}},
       kTestRuns},
      // Three alleles X-linked from random tables: a chrX site of the genotype files' VCF (990
      // males and 991 females, its counts), the joint test drawn, the others counted.
      {"--test",
       "Sample\ntrait\n\n3\ny\nA\nB\nC\n990\n856\n85\ny\n991\n743\n135\n96\n7\n8\ny",
       {{nullptr, test_report_end, 0},
        {"test screen, 3 alleles, X-linked, 990 + 991", test_screen_end, kTestBudgetMs},
        {nullptr, kFinalPrompt, 0}},
       kTestRuns},
      // The diagram's band at q = 1/2 walks the widest families.
      {"--test",
       "Sample\ntrait\n\n2\nn\nA\nB\n" + std::to_string(kLargest) + "\n" +
           NearEquilibriumCounts(even, kLargest) + "y",
       {{nullptr, test_report_end, 0},
        {nullptr, test_screen_end, 0},
        {"de Finetti diagram, n = 2^31-1, p = 1/2", diagram_end, kScreenBudgetMs, "d"},
        {nullptr, kFinalPrompt, 0}},
       kScreenRuns},
      {"--test",
       study + "y\n" + alleles + std::to_string(kLargest) + "\n" + MaleCounts(five, kLargest) +
           "y\n" + std::to_string(kLargest) + "\n" + NearEquilibriumCounts(five, kLargest) + "y",
       {{nullptr, test_report_end, 0},
        {nullptr, test_screen_end, 0},
        {"de Finetti diagram, 5 alleles, X-linked, 2^31-1 a sex", diagram_end, kScreenBudgetMs,
         "d"},
        {"its third page, C against the rest", page_end, kScreenBudgetMs, "3"},
        {nullptr, "B for page 4, T for the test screen", 0, "5"},
        {nullptr, kFinalPrompt, 0}},
       kTestRuns},
      // Gene counting at its slowest found: five alleles ABO-like at 2^31-1, with one codominant
      // allele all but absent (tens of thousands of rounds before it settles).
      {"--phenotype",
       "Sample\ntrait\n\n5\n2\n" + alleles + std::to_string(kLargest) +
           "\n2147483600\n1\n0\n5\n7\ny\n",
       {{"phenotype report, 5 alleles ABO-like, n = 2^31-1", "W for the working", kScreenBudgetMs},
        {"its working", ", B for the report", kScreenBudgetMs, "w"},
        {nullptr, kFinalPrompt, 0}},
       kScreenRuns},
  };
  for (const Dialogue& dialogue : dialogues) {
    std::vector<ScreenTimes> times;
    MeasureDialogue(program, dialogue, times);
    for (std::size_t k = 0; k < dialogue.screens.size(); ++k) {
      const Screen& screen = dialogue.screens[k];
      if (screen.name != nullptr && !times[k].to_last_byte.empty()) {
        PrintBudget(screen.name, times[k].to_last_byte, screen.budget_ms);
      }
    }
  }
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
      "  %d varied five-allele analyses piped, output to /dev/null (median of %d): %.3f s, "
      "%.2f us per analysis; floor (same input, same %zu bytes in the same %zu writes): "
      "%.3f s, %.2f us; ratio %.1f\n",
      kBatchAnalyses, kRuns, Median(programs) / 1000, per_analysis, byte_count, write_count,
      Median(floors) / 1000, floor_per_analysis, ratio);
  std::printf(
      "  peak RSS: %ld KiB at %d analyses, %ld KiB at %d; static program that returns 0: "
      "%ld KiB\n",
      small.peak_rss_kib, kSmallBatchAnalyses, peak_rss, kBatchAnalyses, yardstick_rss_kib);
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
      "  FormatFixed against its earlier version: %lld calls on %lld values, %lld differences "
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
  std::printf(
      "Budgets, on an 80x25 pseudo-terminal (a screen from the key that asks for it to its last "
      "byte; the 95th percentile of the runs):\n");
  const StartTimes starts = MeasureStarts(argv[1]);
  if (!starts.starts.empty()) {
    PrintBudget("first prompt, from exec", starts.starts, kFirstPromptBudgetMs);
  }
  MeasureScreens(argv[1]);
  std::printf("Information, at the machine's scale (no budget):\n");
  PrintStartInformation(starts);
  MeasureLaunch(argv[1]);
  MeasureBatch(argv[1]);
  std::printf("Checks:\n");
  CheckFormatFixed();
  return failed ? 1 : 0;
}
