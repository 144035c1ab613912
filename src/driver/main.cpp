// The program entry: the command line first, then one analysis after another until one ends
// with ESC.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "driver/analysis.h"
#include "driver/options.h"

namespace {

// Writes a whole text to `fd`; a text that cannot be written ends with status 1, as a failed
// write does everywhere else in the program.
int WriteText(int fd, const std::string& text, int status) {
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t written = write(fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      std::string report =
          std::string("hardy-weinberg: cannot write to the output: ") + std::strerror(errno) + "\n";
      if (fd != STDERR_FILENO) (void)!write(STDERR_FILENO, report.data(), report.size());
      return 1;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ProgramOptions options = ParseOptions(arguments);
  switch (options.action) {
    case StartAction::kHelp:
      return WriteText(STDOUT_FILENO, UsageText(), 0);
    case StartAction::kVersion:
      return WriteText(STDOUT_FILENO, VersionText(), 0);
    case StartAction::kRefuse:
      return WriteText(STDERR_FILENO, RefusalText(options.unknown_option), kUsageErrorStatus);
    case StartAction::kRun:
      break;
  }
  OpenTerminal();
  RunProgram(options);
  return 0;
}
