// The program entry: the command line first, then one analysis after another until one ends
// with ESC.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/descriptors.h"
#include "console/save_file.h"
#include "console/terminal.h"
#include "console/transcript_console.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "table/table_run.h"

namespace {

// At the end of a session, how long the rest of a transcript may wait for a file that takes it
// slowly (a FIFO whose reader reads, but late), before it is said to be lost.
constexpr int kLastSaveWaitMs = 500;

// Why a FIFO or pipe holds back the end of the session: its reader stopped reading.
std::string NotReadText(std::string_view path, std::size_t unsaved) {
  return CannotSaveText(path, "its reader stopped reading, and the last " +
                                  std::to_string(unsaved) + " bytes of the session are not in it");
}

// The line that opens the saved session, with the time it began.
std::string SessionHeader(std::span<const std::string_view> arguments) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) gmtime_r(&now, &local);
  return SavedSessionHeader(local, arguments);
}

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
  // First, in every mode: a closed standard descriptor would be taken by the next file opened
  // (the saved session, the table's spool), and what belongs on the screen would go into that
  // file as if all were well. Filled, a closed output fails its first write as any output does
  // that cannot be written, with its message and status 1.
  OccupyClosedStandardDescriptors();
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
    saving.emplace(
        terminal, save_file.fd, save_file.has_text,
        [&](int error_number) {
          // While bytes wait for the reader, a signal that ends the program says so; once they
          // are written, nothing is to be said.
          save_failure = error_number == 0 ? std::string()
                         : error_number == EAGAIN
                             ? CannotSaveText(*options.save_path,
                                              "its reader stopped reading, and the end of the "
                                              "session is not in it")
                             : CannotSaveText(*options.save_path, std::strerror(error_number));
          SetSignalEndNote(save_failure.empty() ? "" : "hardy-weinberg: " + save_failure + "\n");
        },
        SessionHeader(arguments));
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
    end = session_end;
  }
  if (saving) {
    saving->Finish(kLastSaveWaitMs);
    if (saving->failure() == 0 && saving->unsaved() > 0) {
      save_failure = NotReadText(*options.save_path, saving->unsaved());
    }
  }
  if (!end && !save_failure.empty()) end = SessionEnd{std::exchange(save_failure, {}), 1};
  if (!end) return 0;
  const int status = terminal.Report(*end);
  if (!save_failure.empty()) {
    WriteUnbuffered(STDERR_FILENO, "hardy-weinberg: " + save_failure + "\n");
  }
  return status;
}
