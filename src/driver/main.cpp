// The program entry: the command line first, then one analysis after another until one ends
// with ESC.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "table/table_run.h"

namespace {

// Writes a whole text to `fd`; a text that cannot be written ends with status 1, as a failed
// write does everywhere else in the program.
int WriteText(int fd, const std::string& text, int status) {
  if (WriteUnbuffered(fd, text)) return status;
  if (fd != STDERR_FILENO) {
    WriteUnbuffered(STDERR_FILENO, std::string("hardy-weinberg: cannot write to the output: ") +
                                       std::strerror(errno) + "\n");
  }
  return 1;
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
      return WriteText(STDERR_FILENO, RefusalText(options), kUsageErrorStatus);
    case StartAction::kTable:
      return RunTable(options.table);
    case StartAction::kRun:
      break;
  }
  // The end of the session, wherever it happens, comes back here: the terminal is let go of
  // and the reason reported before the program ends with its status.
  ProcessTerminal terminal;
  try {
    terminal.Open();
    RunProgram(terminal, options);
    terminal.Flush();
  } catch (const SessionEnd& end) {
    return terminal.Report(end);
  }
  return 0;
}
