// A console for tests: the input is a script of bytes typed in bursts, the output is kept as it
// came (the transcript, with every escape sequence), and the kind of terminal is the test's.
// Time is the script's: a read that waits with a timeout at the end of a burst times out at
// once, so a lone ESC and a key sequence are told apart as on a terminal, without a clock.
#ifndef HW_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
#define HW_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace hwtest {

// What the console says about itself.
struct ConsoleKind {
  bool input_is_terminal = true;
  bool output_is_terminal = true;
  bool escapes = true;
  bool colours = true;
  WindowSize window{80, 25};
  bool utf8 = true;  // a UTF-8 locale and a terminal that is not dumb
};

// An 80 x 25 colour terminal (TERM=xterm-256color), the default.
inline constexpr ConsoleKind kColourTerminal{};
// A terminal of `rows` rows and `columns` columns.
constexpr ConsoleKind TerminalOf(int rows, int columns = 80) {
  return {true, true, true, true, {columns, rows}};
}
// Standard input and output are pipes or files: a script and its transcript.
inline constexpr ConsoleKind kPipes{false, false, false, false, {0, 0}};

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(ConsoleKind kind = kColourTerminal) : kind_(kind) {}

  // Adds a burst of input: its bytes come together, as one write to a terminal.
  void Type(std::string_view bytes) { bursts_.emplace_back(bytes); }
  // Called when every burst has been read and the program waits for more without a timeout;
  // it may Type() more and return true, or return false for the end of the input. Without one,
  // the input ends there.
  void OnWait(std::function<bool()> wait) { wait_ = std::move(wait); }
  // From now on every write fails, as on a full disk.
  void FailWrites() { fail_writes_ = true; }

  // Everything written so far, escape sequences included.
  const std::string& output() const { return output_; }

  int ReadByte(int timeout_ms) override;
  void Write(std::string_view bytes) override;
  void Flush() override {}
  bool InputIsTerminal() const override { return kind_.input_is_terminal; }
  bool OutputIsTerminal() const override { return kind_.output_is_terminal; }
  bool EscapesEnabled() const override { return kind_.escapes; }
  bool ColoursEnabled() const override { return kind_.colours; }
  bool Utf8Enabled() const override { return kind_.utf8; }
  WindowSize Window() const override { return kind_.window; }

 private:
  ConsoleKind kind_;
  std::deque<std::string> bursts_;
  std::string current_;   // the burst being read
  std::size_t next_ = 0;  // its next byte
  std::function<bool()> wait_;
  bool fail_writes_ = false;
  std::string output_;
};

// The outcome of a program run to its end on a scripted console.
struct ScriptedRun {
  std::string out;                // the output
  std::optional<SessionEnd> end;  // set when the session ended early (the input ran out)
};

// Runs `program` on a console of `kind` with `input` typed as one burst, up to its end.
ScriptedRun RunScripted(const std::function<void(Console&)>& program, std::string_view input,
                        ConsoleKind kind = kPipes);

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
