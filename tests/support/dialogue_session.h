// A whole dialogue in the test process: the program body runs on a scripted console in a thread
// of its own, and the test types and reads the screen between its waits for input, as on a
// pseudo-terminal (the calls are those of the pty harness), in milliseconds and without a
// clock. The program only moves on while the test waits: each Wait...() and every look at the
// screen lets it run until it waits for input again (or ends), so what a test reads never
// depends on timing.
#ifndef HW_TESTS_SUPPORT_DIALOGUE_SESSION_H_
#define HW_TESTS_SUPPORT_DIALOGUE_SESSION_H_

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "support/scripted_console.h"
#include "support/session_types.h"
#include "support/virtual_terminal.h"

namespace hwtest {

class DialogueSession {
 public:
  using Program = std::function<void(Console&)>;

  // Starts `program` on a console of `kind`; on a terminal its output is rendered on a
  // virtual terminal of the console's window size.
  explicit DialogueSession(Program program, ConsoleKind kind = kColourTerminal);
  // Ends the input and waits for the program to end.
  ~DialogueSession();
  DialogueSession(const DialogueSession&) = delete;
  DialogueSession& operator=(const DialogueSession&) = delete;

  bool started() const { return true; }
  int columns() const { return terminal_.columns(); }
  int rows() const { return terminal_.rows(); }

  // Types a burst of bytes once the program waits for input: they arrive together, and a lone
  // ESC is a key of its own only at the end of a burst.
  void Type(std::string_view bytes);
  // Ends the input, as a closed pipe or a terminal hung up.
  void CloseInput();

  // The screen once the program waits for input or has ended.
  std::string Row(int row) const;
  std::string Cell(int column, int row) const;
  int ForegroundColour(int column, int row) const;
  Position Cursor() const;
  std::string Dump() const;
  // Every byte the program wrote.
  const std::string& Output() const;

  // Lets the program run until it waits for input or ends, then checks `done`. The deadline
  // only guards against a program that never waits again.
  testing::AssertionResult WaitUntil(const std::function<bool()>& done,
                                     std::string_view what = "the condition",
                                     std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForRow(int row, std::string_view text,
                                      std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForCursor(Position position,
                                         std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForText(std::string_view text,
                                       std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForScreen(const std::vector<std::string>& rows, Position cursor,
                                         std::chrono::milliseconds deadline = kDefaultDeadline);

  // How the program ended: status 0 when it returned, the status of the SessionEnd that ended
  // it otherwise; std::nullopt while it waits for input.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds deadline = kDefaultDeadline);
  // The SessionEnd that ended the program, if one did.
  std::optional<SessionEnd> End();

 private:
  // Waits until the program waits for input or has ended; false at the deadline.
  bool Settle(std::chrono::milliseconds deadline = kDefaultDeadline) const;
  // Feeds the output written since the last look to the terminal (after Settle()).
  void Render() const;
  bool WaitForInput();  // on the program's thread

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::string> typed_;  // bursts not yet handed to the console
  bool waiting_ = false;           // the program waits for input and everything typed is read
  bool finished_ = false;
  bool input_closed_ = false;
  std::optional<SessionEnd> end_;

  ScriptedConsole console_;
  mutable VirtualTerminal terminal_;
  mutable std::size_t rendered_ = 0;  // bytes of the output fed to the terminal
  std::thread thread_;
};

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_DIALOGUE_SESSION_H_
