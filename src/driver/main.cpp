// The program entry: the command line first, then one analysis after another until one ends
// with ESC.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/save_file.h"
#include "console/terminal.h"
#include "console/transcript_console.h"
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
  // --save: the file is opened before the terminal is touched, so that a name that cannot be
  // saved to ends the program before anything shows.
  SaveFile save_file;
  if (options.save_path) {
    save_file = OpenSaveFile(*options.save_path);
    if (save_file.fd < 0) {
      return WriteText(
          STDERR_FILENO,
          "hardy-weinberg: " + CannotSaveText(*options.save_path, save_file.error) + "\n",
          kUsageErrorStatus);
    }
  }
  ProcessTerminal terminal;
  // A transcript that could not be written is said once, at the end, whatever the end.
  std::string save_failure;
  std::optional<TranscriptConsole> saving;
  if (save_file.fd >= 0) {
    saving.emplace(terminal, save_file.fd, save_file.has_text, [&](int error_number) {
      save_failure = CannotSaveText(*options.save_path, std::strerror(error_number));
      SetSignalEndNote("hardy-weinberg: " + save_failure + "\n");
    });
  }
  Console& console = saving ? static_cast<Console&>(*saving) : terminal;

  // The end of the session, wherever it happens, comes back here: the terminal is let go of
  // and the reason reported before the program ends with its status.
  std::optional<SessionEnd> end;
  try {
    terminal.Open();
    RunProgram(console, options);
    console.Flush();
  } catch (const SessionEnd& session_end) {
    if (saving) saving->WriteTranscript();
    end = session_end;
  }
  if (!end && !save_failure.empty()) end = SessionEnd{std::exchange(save_failure, {}), 1};
  if (!end) return 0;
  const int status = terminal.Report(*end);
  if (!save_failure.empty()) {
    WriteUnbuffered(STDERR_FILENO, "hardy-weinberg: " + save_failure + "\n");
  }
  return status;
}
