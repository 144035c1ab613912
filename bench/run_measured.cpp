// Runs one program and reports how long it ran, how it ended and its peak memory. The benchmark
// starts every measured program through this small static wrapper, so that the child's peak
// resident size is the program's own and not the pages of a large parent that it was forked
// from. Usage: run_measured PROGRAM [ARGUMENT]; the report goes to file descriptor 9 (kept
// from the program) as "nanoseconds status peak_rss_kib page_faults", status being the exit
// status or 128 + the signal.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kReport = 9;

long long NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const long long start = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(kReport);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 2;
  const long long elapsed = NowNs() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char report[96];
  const int length = std::snprintf(report, sizeof report, "%lld %d %ld %ld\n", elapsed, code,
                                   usage.ru_maxrss, usage.ru_minflt + usage.ru_majflt);
  return write(kReport, report, static_cast<std::size_t>(length)) == length ? 0 : 2;
}
