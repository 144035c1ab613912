// The console seam: the few things the program asks of the outside world to hold a dialogue
// (bytes in with a timeout, bytes out, and what kind of terminal is there). The process's own
// terminal is one implementation (terminal.h); a test supplies a scripted one, so that a whole
// dialogue runs inside a test process.
#ifndef HW_CONSOLE_CONSOLE_H_
#define HW_CONSOLE_CONSOLE_H_

#include <string>
#include <string_view>

// The window size in cells; zero when the output is no terminal.
struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// The end of the session: the input ended, or the console could not be read or written. It is
// an exception rather than a value because it can happen at any read or write of any stage, and
// every stage returns only once its data is complete: as a value it would have to be passed back
// through every question's loop and every stage. A console throws it; only the place where the
// session began catches it (main, or a test that plays a whole dialogue), which then lets go of
// the terminal and reports "hardy-weinberg: <message>" with `status`.
struct SessionEnd {
  std::string message;  // "end of input", "cannot write to the output: ..."
  int status = 1;       // the exit status
};

class Console {
 public:
  virtual ~Console() = default;

  // Waits for one input byte: at most `timeout_ms` milliseconds, or without a limit when it is
  // negative. Returns the byte (0..255), or -1 when the time ran out. Flushes the output first.
  // The end of input or a failed read throws SessionEnd.
  virtual int ReadByte(int timeout_ms) = 0;
  // Queues bytes for the output; they are shown at the next flush at the latest. A failed write
  // throws SessionEnd.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;

  // A console may keep a transcript of the session beside what it shows (--save): the
  // dialogue as a piped run writes it, plain text, answers echoed whole once finished. What
  // Write() gets goes to both; the screen sends what belongs to one of them alone through the
  // three calls below. A console without a transcript shows what ShowOnly() gets and drops the
  // rest.

  // Bytes for the terminal alone: escape sequences, and the echo of an answer as it is typed
  // and edited.
  virtual void ShowOnly(std::string_view bytes) { Write(bytes); }
  // Bytes for the transcript alone, in place of what only the terminal got: the finished
  // answer, the line end after a single key.
  virtual void TranscribeOnly(std::string_view) {}
  // A new screen begins: the window is cleared.
  virtual void BeginScreen() {}

  // Whether the input is an interactive terminal (else a pipe or a file: every line is an
  // answer, echoed whole).
  virtual bool InputIsTerminal() const = 0;
  // Whether the output is a terminal.
  virtual bool OutputIsTerminal() const = 0;
  // Whether the output takes escape sequences (a terminal that is not "dumb").
  virtual bool EscapesEnabled() const = 0;
  // Whether colours are written (escapes enabled and colours not refused).
  virtual bool ColoursEnabled() const = 0;
  // Whether characters beyond ASCII show as they are, such as the braille patterns of a picture:
  // the terminal is not dumb and the locale's character set is UTF-8. A pipe answers as its
  // terminal would, so that a transcript holds what the screen shows.
  virtual bool Utf8Enabled() const = 0;
  virtual WindowSize Window() const = 0;
};

#endif  // HW_CONSOLE_CONSOLE_H_
