// The one terminal of the process: it saves the settings of standard input and puts it in the
// program's key-at-a-time mode, restores them on every way out (normal end, end of the session,
// signals), buffers output and reads bytes with a timeout. A failed read or write, and the end
// of the input, throw SessionEnd; Report() then lets go of the terminal and says why.
#ifndef HW_CONSOLE_TERMINAL_H_
#define HW_CONSOLE_TERMINAL_H_

#include <string_view>

#include "console/console.h"

// The process terminal as a console. There is one per process, since it owns the terminal's
// saved settings and the signal handlers that restore them.
class ProcessTerminal final : public Console {
 public:
  ProcessTerminal();
  ProcessTerminal(const ProcessTerminal&) = delete;
  ProcessTerminal& operator=(const ProcessTerminal&) = delete;

  // Takes the terminal: saves its settings, sets the program's mode, installs the signal
  // handlers and the restore at exit. Call once, before anything is shown.
  void Open();

  int ReadByte(int timeout_ms) override;
  void Write(std::string_view bytes) override;
  void Flush() override;
  bool InputIsTerminal() const override;
  bool OutputIsTerminal() const override;
  bool EscapesEnabled() const override;
  bool ColoursEnabled() const override;
  bool Utf8Enabled() const override;
  WindowSize Window() const override;

  // After `end`: drops the output not yet written, restores the terminal, ends the line on a
  // terminal, writes "hardy-weinberg: <message>" to stderr, and returns the exit status.
  int Report(const SessionEnd& end);
};

// A line for standard error that a signal ending the program writes once the terminal is let go
// of: what the program would otherwise have reported at its end (a transcript that could not be
// saved). Replaces the line set before; at most 1024 bytes are kept.
void SetSignalEndNote(std::string_view line);

// Writes all of `bytes` to descriptor `fd` at once, past the buffer and without taking the
// terminal (for what the command line prints before the program starts); false, with errno
// set, when the write fails.
bool WriteUnbuffered(int fd, std::string_view bytes);

#endif  // HW_CONSOLE_TERMINAL_H_
