// The guard on the standard descriptors, in a child process of the test so that the test's own
// descriptors stay as they are: every closed one is filled the wrong way round, every open one is
// left alone, and the next file opened lands above them.
#include "system/descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// What is wrong after the guard in a process that started with `closed` closed; "" when
// nothing is. Runs in the child.
std::string CheckGuard(const std::vector<int>& closed) {
  // Whatever the test itself was started with, each begins open.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) dup2(open("/dev/null", O_RDWR), fd);
  }
  struct stat before[3];
  int flags_before[3];
  for (int fd = 0; fd <= 2; ++fd) {
    fstat(fd, &before[fd]);
    flags_before[fd] = fcntl(fd, F_GETFL);
  }
  bool was_closed[3] = {false, false, false};
  for (const int fd : closed) {
    close(fd);
    was_closed[fd] = true;
  }
  errno = 0;
  OccupyClosedStandardDescriptors();
  std::string problems;
  if (errno != 0) problems += "errno changed; ";
  for (int fd = 0; fd <= 2; ++fd) {
    const std::string name = "descriptor " + std::to_string(fd);
    struct stat after;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fstat(fd, &after) != 0) {
      problems += name + " is closed; ";
    } else if (!was_closed[fd]) {
      if (after.st_dev != before[fd].st_dev || after.st_ino != before[fd].st_ino ||
          flags != flags_before[fd]) {
        problems += name + " was open and changed; ";
      }
    } else {
      if (!S_ISCHR(after.st_mode)) problems += name + " is not /dev/null; ";
      if ((flags & O_ACCMODE) != (fd == 0 ? O_WRONLY : O_RDONLY)) {
        problems += name + " is open the way it is used; ";
      }
      // The way it is used fails at once, as a closed descriptor would.
      char byte = 'x';
      const ssize_t used = fd == 0 ? read(fd, &byte, 1) : write(fd, &byte, 1);
      if (used >= 0 || errno != EBADF) problems += name + " can be used; ";
    }
  }
  const int next = open("/dev/null", O_RDONLY);
  if (next <= 2) problems += "the next file took descriptor " + std::to_string(next) + "; ";
  return problems;
}

TEST(DescriptorsTest, ClosedStandardDescriptorsAreFilledAndOpenOnesLeftAlone) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    SCOPED_TRACE(testing::PrintToString(closed));
    int report[2];
    ASSERT_EQ(pipe(report), 0);  // above 2, since the test's own are open
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(report[0]);
      const std::string problems = CheckGuard(closed);
      const ssize_t written = write(report[1], problems.data(), problems.size());
      _exit(written == static_cast<ssize_t>(problems.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string problems;
    char buffer[512];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
      problems.append(buffer, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(problems, "");
  }
}

}  // namespace
