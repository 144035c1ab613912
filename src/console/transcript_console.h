// A console that shows the dialogue on another and keeps its transcript in a file (--save), as
// a piped run writes it, a separator line above each screen. Written before every wait for a
// key, so that a signal loses no screen shown, and never waiting: neither a failed write nor a
// reader that stops reading ever disturbs the dialogue.
#ifndef HW_CONSOLE_TRANSCRIPT_CONSOLE_H_
#define HW_CONSOLE_TRANSCRIPT_CONSOLE_H_

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

// The most bytes of a transcript that wait for a file that takes no more for now (a FIFO whose
// reader stopped reading): some hundreds of screens.
inline constexpr std::size_t kMostUnwritten = std::size_t{1} << 20;

class TranscriptConsole final : public Console {
 public:
  // Shows on `shown` and appends the transcript to `fd`, which stays the caller's to close; a
  // non-blocking `fd` is never waited for. What the file does not take at once waits for the
  // next write, up to kMostUnwritten bytes; beyond them, and after the first write that fails,
  // the transcript stops. `after_text`: the file holds text already, and the session begins on
  // a line of its own below it. `header`, when not empty, is the line above the session's first
  // separator. `on_unsaved` is told each time the file stops or starts again holding the whole
  // session: the errno of a write that failed (for good), EAGAIN while bytes wait for a reader
  // that does not read, 0 once they have all been written after all.
  TranscriptConsole(Console& shown, int fd, bool after_text,
                    std::function<void(int error_number)> on_unsaved = {}, std::string header = {});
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

  // Writes what the file takes at once of the transcript not written yet, whatever became of the
  // shown console; never throws.
  void WriteTranscript();
  // At the end of the session: writes the rest, waiting at most `timeout_ms` milliseconds in all
  // for a file that takes it slowly.
  void Finish(int timeout_ms);
  // The errno of the first write to the file that failed; 0 while none did.
  int failure() const { return failure_; }
  // The bytes of the session that the file does not hold: waiting for it, or left out.
  std::size_t unsaved() const { return pending_.size() + left_out_; }

 private:
  void Transcribe(std::string_view bytes);
  void Tell(int state);

  Console& shown_;
  const int fd_;
  std::function<void(int)> on_unsaved_;
  const std::string header_;
  std::string pending_;       // transcribed, not written yet
  std::size_t left_out_ = 0;  // transcribed beyond the bound or after a failure, never written
  int told_ = 0;              // what on_unsaved_ was last told
  bool at_line_start_;        // the transcript's last byte ends a line (or there is none)
  bool after_text_;           // until the first screen: the file holds an earlier transcript
  int screens_ = 0;           // screens begun in this session
  int failure_ = 0;
};

// The line above screen `number` (from 1) of a session: the first marks the start of a session
// with the program's name, the others number the screens. Neither can be mistaken for a line of
// the dialogue.
std::string SeparatorLine(int number);

#endif  // HW_CONSOLE_TRANSCRIPT_CONSOLE_H_
