// A console that shows the dialogue on another and keeps its transcript in a file (--save), as
// a piped run writes it, a separator line above each screen. Written before every wait for a
// key, so that a signal loses no screen shown; a failed write never disturbs the dialogue.
#ifndef HW_CONSOLE_TRANSCRIPT_CONSOLE_H_
#define HW_CONSOLE_TRANSCRIPT_CONSOLE_H_

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

class TranscriptConsole final : public Console {
 public:
  // Shows on `shown` and appends the transcript to `fd`, which stays the caller's to close. The
  // first write that fails stops the transcript; the failure is kept for the end of the program.
  // `after_text`: the file holds text already, and the session begins on a line of its own
  // below it. `on_failure` is called once, with the errno of the first write that failed.
  TranscriptConsole(Console& shown, int fd, bool after_text,
                    std::function<void(int error_number)> on_failure = {});
  TranscriptConsole(const TranscriptConsole&) = delete;
  TranscriptConsole& operator=(const TranscriptConsole&) = delete;

  // Writes the transcript so far, then waits on the shown console.
  int ReadByte(int timeout_ms) override;
  void Write(std::string_view bytes) override;
  void ShowOnly(std::string_view bytes) override;
  void TranscribeOnly(std::string_view bytes) override;
  void BeginScreen() override;
  // Flushes the shown console, then writes the transcript so far.
  void Flush() override;
  bool InputIsTerminal() const override { return shown_.InputIsTerminal(); }
  bool OutputIsTerminal() const override { return shown_.OutputIsTerminal(); }
  bool EscapesEnabled() const override { return shown_.EscapesEnabled(); }
  bool ColoursEnabled() const override { return shown_.ColoursEnabled(); }
  bool Utf8Enabled() const override { return shown_.Utf8Enabled(); }
  WindowSize Window() const override { return shown_.Window(); }

  // Writes the transcript not written yet, whatever became of the shown console; never throws.
  void WriteTranscript();
  // The errno of the first write to the file that failed; 0 while none did.
  int failure() const { return failure_; }

 private:
  void Transcribe(std::string_view bytes);

  Console& shown_;
  const int fd_;
  std::function<void(int)> on_failure_;
  std::string pending_;  // transcribed, not written yet
  bool at_line_start_;   // the transcript's last byte ends a line (or there is none)
  bool after_text_;      // until the first screen: the file holds an earlier transcript
  int screens_ = 0;      // screens begun in this session
  int failure_ = 0;
};

// The line above screen `number` (from 1) of a session: the first marks the start of a session
// with the program's name, the others number the screens. Neither can be mistaken for a line of
// the dialogue.
std::string SeparatorLine(int number);

#endif  // HW_CONSOLE_TRANSCRIPT_CONSOLE_H_
