// A command of a benchmark run as a child process, pinned to one processor when asked, its
// standard output to a file and its errors dropped: its wall-clock time and peak memory.
#ifndef HW_BENCH_MEASURED_COMMAND_H_
#define HW_BENCH_MEASURED_COMMAND_H_

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

struct CommandMeasure {
  double seconds = -1;  // negative: the command failed (an exit status other than 0)
  double peak_mb = 0;   // the most resident memory it held
};

inline CommandMeasure MeasureCommand(const std::vector<std::string>& command,
                                     const std::string& output, bool one_core) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (one_core) {
      cpu_set_t allowed;
      sched_getaffinity(0, sizeof allowed, &allowed);
      int first = 0;
      while (!CPU_ISSET(first, &allowed)) ++first;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(first, &one);
      sched_setaffinity(0, sizeof one, &one);
    }
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(out, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  CommandMeasure measure;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    measure.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  return measure;
}

#endif  // HW_BENCH_MEASURED_COMMAND_H_
