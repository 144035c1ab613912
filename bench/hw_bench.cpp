// Timings of the program as a user meets them: from start to the first prompt on a
// pseudo-terminal, from ESC at the final prompt to the exit, and a batch of complete
// five-allele analyses piped through one process (time and peak memory).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  std::string output;
};

PtyChild StartOnPty(const char* program) {
  PtyChild child;
  struct winsize size = {25, 80, 0, 0};
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(program, program, static_cast<char*>(nullptr));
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
    ssize_t got = read(child.master, buffer, sizeof buffer);
    if (got <= 0) return false;
    child.output.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Type(const PtyChild& child, const std::string& bytes) {
  if (write(child.master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One complete five-allele autosomal analysis as typed answers, ending with ENTER at the
// report; the final key follows separately.
std::string FiveAlleleAnswers() {
  std::string answers = "Sample\ntrait\n\n5\nn\nA\nB\nC\nD\nE\n1000\n";
  for (int i = 0; i < 14; ++i) answers += "50\n";
  answers += "y\n\n";
  return answers;
}

void MeasureStartAndExit(const char* program) {
  constexpr int kRuns = 21;
  std::vector<double> starts;
  std::vector<double> exits;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point start = Clock::now();
    PtyChild child = StartOnPty(program);
    if (!ReadUntil(child, "Species name           ? ")) {
      std::fprintf(stderr, "no first prompt\n");
      std::exit(1);
    }
    starts.push_back(MillisecondsSince(start));
    std::string answers = FiveAlleleAnswers();
    std::string with_cr;
    for (char c : answers) with_cr += c == '\n' ? '\r' : c;
    Type(child, with_cr);
    if (!ReadUntil(child, "any other key to restart... ")) {
      std::fprintf(stderr, "no final prompt\n");
      std::exit(1);
    }
    Clock::time_point escape = Clock::now();
    Type(child, "\x1b");
    int status = 0;
    waitpid(child.pid, &status, 0);
    exits.push_back(MillisecondsSince(escape));
    close(child.master);
  }
  std::printf("start to first prompt (median of %d): %.2f ms (target < 3 ms)\n", kRuns,
              Median(starts));
  std::printf("ESC at the final prompt to exit (median of %d): %.2f ms (target < 40 ms)\n", kRuns,
              Median(exits));
}

// Pipes `count` analyses into one process; returns the wall time in seconds and the peak
// resident size in KiB.
void MeasureBatch(const char* program, int count) {
  std::string input;
  std::string one = FiveAlleleAnswers();
  for (int i = 0; i < count; ++i) {
    input += one;
    input += i + 1 < count ? "x" : "\x1b";
  }
  char path[] = "/tmp/hw_bench_XXXXXX";
  int file = mkstemp(path);
  if (file < 0 || write(file, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    std::perror("batch input");
    std::exit(1);
  }
  lseek(file, 0, SEEK_SET);
  unlink(path);

  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(file, STDIN_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  double seconds = MillisecondsSince(start) / 1000;
  close(file);
  std::printf("%6d five-allele analyses piped: %.3f s, peak RSS %ld KiB, status %d%s\n", count,
              seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              count == 10000 ? " (target < 0.5 s)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hw_bench PROGRAM\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  MeasureStartAndExit(argv[1]);
  MeasureBatch(argv[1], 100);
  MeasureBatch(argv[1], 10000);
  return 0;
}
