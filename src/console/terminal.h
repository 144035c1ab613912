// The one terminal of the process: it saves the settings of standard input and puts it in the
// program's key-at-a-time mode, restores them on every way out (normal end, console failure,
// signals), buffers output and reads bytes with a timeout. Everything the program shows or
// reads passes through here; a failed read or write ends the program with a one-line report.
#ifndef HW_CONSOLE_TERMINAL_H_
#define HW_CONSOLE_TERMINAL_H_

#include <string>
#include <string_view>

// Takes the terminal: saves its settings, sets the program's mode, installs the signal
// handlers and the restore at exit. Call once, before anything is shown.
void OpenTerminal();

// Whether standard input is an interactive terminal (else a pipe or file: transcript mode).
bool InputIsTerminal();
// Whether standard output is a terminal.
bool OutputIsTerminal();
// Whether the output may carry escape sequences (a terminal, and TERM is not "dumb").
bool EscapesEnabled();
// Whether colour sequences are written (escapes enabled and NO_COLOR unset or empty).
bool ColoursEnabled();

// Queues bytes for the output; they reach the terminal at the next flush.
void WriteBytes(std::string_view bytes);
void FlushOutput();

// Writes all of `bytes` to descriptor `fd` at once, past the buffer and without taking the
// terminal (for what the command line prints before the program starts); false, with errno
// set, when the write fails.
bool WriteUnbuffered(int fd, std::string_view bytes);

// The window size in cells, read from the terminal; zero when the output is no terminal.
struct WindowSize {
  int columns = 0;
  int rows = 0;
};
WindowSize GetWindowSize();

// Flushes the output, then waits for one input byte: at most `timeout_ms` milliseconds, or
// without a limit when it is negative. Returns the byte (0..255) or -1 on a timeout. The end
// of input, or a failed read, ends the program.
int ReadByte(int timeout_ms);

// Restores the terminal, writes "hardy-weinberg: <what>" to stderr and exits with status 1.
[[noreturn]] void FailConsole(std::string_view what);

// While `sink` is set, everything written is appended to it instead of reaching the terminal;
// escape sequences are left out as for a non-terminal output. For tests; nullptr ends it.
void CaptureOutputForTest(std::string* sink);

#endif  // HW_CONSOLE_TERMINAL_H_
