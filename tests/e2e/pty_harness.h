// End-to-end test harness: runs a program on a new pseudo-terminal, renders what it writes with
// libvterm so that a test can type keys and read the screen, and runs a program on plain pipes
// for the transcript mode.
#ifndef HW_TESTS_E2E_PTY_HARNESS_H_
#define HW_TESTS_E2E_PTY_HARNESS_H_

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/session_types.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

using hwtest::ExitStatus;
using hwtest::kDefaultDeadline;
using hwtest::Position;

// One change to the child's environment: a value, or std::nullopt to remove the variable.
// Before the changes, TERM is xterm-256color, LC_ALL is C.UTF-8 and NO_COLOR, ESCDELAY, COLUMNS,
// LINES are removed, so that the developer's own environment cannot change a test's outcome.
struct EnvSetting {
  std::string name;
  std::optional<std::string> value;
};

struct PtyOptions {
  int columns = 80;
  int rows = 25;
  std::vector<EnvSetting> env{};
  std::vector<std::string> arguments{};  // after the program's name
  // Signals the program starts with ignored, as a parent such as nohup leaves them; all
  // others start with their default action.
  std::vector<int> ignored_signals{};
};

// One program on its own pseudo-terminal: the child is a session leader with the pty as its
// controlling terminal and as stdin, stdout and stderr. The harness keeps a descriptor of the
// terminal side open, so that the settings the program leaves behind stay readable after it
// ended. Failures to start are reported with ADD_FAILURE and leave started() false.
// Being a session leader without a shell, the program has no job control: the kernel discards
// a SIGTSTP sent to it, so a test of stopping runs the program under a shell on the pty.
class PtySession {
 public:
  explicit PtySession(const std::string& program, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Writes the bytes in one write(), so that a key sequence arrives whole. The first call
  // waits until the program has left canonical mode: bytes typed before that would be echoed
  // by the terminal itself, and discarded when the program flushes its input.
  // A lone ESC only counts as a key once no byte follows it within the escape delay, so after
  // bytes ending in ESC the next Type() must come after a wait for the ESC's effect that
  // succeeded; typing earlier is reported as a test failure.
  void Type(std::string_view bytes);

  // The screen as rendered so far (call a Wait... first to take in the newest output).
  // Rows and columns are numbered from 1; Row() trims trailing blanks.
  std::string Row(int row) const;
  std::string Cell(int column, int row) const;  // "" for a blank cell
  // The foreground colour index of a cell: 0..255, -1 for the terminal's default colour and
  // -2 for a direct RGB colour.
  int ForegroundColour(int column, int row) const;
  Position Cursor() const;
  // The whole screen with row numbers and the cursor, for failure messages.
  std::string Dump() const;

  // Every byte the program wrote so far, as it came (call a Wait... first).
  const std::string& Output() const { return output_; }

  // Takes in the program's output until `done` holds or the deadline passes. A failure
  // carries `what` and the screen dump; it comes early when the program ended.
  testing::AssertionResult WaitUntil(const std::function<bool()>& done,
                                     std::string_view what = "the condition",
                                     std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForRow(int row, std::string_view text,
                                      std::chrono::milliseconds deadline = kDefaultDeadline);
  testing::AssertionResult WaitForCursor(Position position,
                                         std::chrono::milliseconds deadline = kDefaultDeadline);
  // Some row contains `text`.
  testing::AssertionResult WaitForText(std::string_view text,
                                       std::chrono::milliseconds deadline = kDefaultDeadline);
  // The screen reads `rows` from row 1 on, every further row is blank, and the cursor is at
  // `cursor`.
  testing::AssertionResult WaitForScreen(const std::vector<std::string>& rows, Position cursor,
                                         std::chrono::milliseconds deadline = kDefaultDeadline);

  // The terminal settings just before the program started, and now (also after the program
  // ended; std::nullopt after HangUp()).
  const termios& SettingsBeforeStart() const { return settings_before_start_; }
  std::optional<termios> CurrentSettings() const;
  // Changes the terminal's settings from outside the program, as a shell does while the
  // program is stopped; false when they cannot be set.
  bool SetSettings(const termios& settings);

  // Closes the keyboard side of the terminal, as when a terminal window is closed: the
  // program gets SIGHUP, and its reads end (0 or EIO). A pty in non-canonical mode has no
  // end-of-file byte; an end of input on a pipe is tested with RunWithPipes.
  void HangUp();

  // Takes in output until the program ends; std::nullopt when it is still running at the
  // deadline.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds deadline = kDefaultDeadline);
  pid_t pid() const { return pid_; }

 private:
  static void OnTerminalReply(const char* bytes, size_t length, void* user);
  // Reads what is available within `timeout_ms` and renders it; false when nothing came.
  bool Pump(int timeout_ms);
  void DrainOutput();
  void Reap(bool block);
  testing::AssertionResult WaitForTerminalMode();

  int columns_;
  int rows_;
  pid_t pid_ = -1;
  int master_fd_ = -1;
  int terminal_fd_ = -1;  // the harness's own descriptor of the pty's terminal side
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  termios settings_before_start_{};
  std::optional<ExitStatus> exit_status_;
  std::string replies_;  // answers of the emulated terminal to the program's queries
  std::string output_;
  bool terminal_mode_seen_ = false;
  bool lone_escape_unconfirmed_ = false;
};

// Compares the flags and control characters that the program may change.
testing::AssertionResult SameTerminalSettings(const termios& expected, const termios& actual);

// The outcome of a run on pipes; `status` is std::nullopt when the program was killed at the
// deadline.
struct PipeRun {
  std::string out;
  std::string err;
  std::optional<ExitStatus> status;
};

enum class PipeMode {
  kBlocking,
  // The program's ends of the pipes are non-blocking (O_NONBLOCK), as a parent may leave them,
  // and its input is only written once its first output came, so that its first read finds
  // the pipe empty.
  kNonBlocking,
};

// Runs the program with `input` on its stdin (then end of input) and captures stdout and
// stderr. The child has no controlling terminal.
PipeRun RunWithPipes(const std::string& program, std::string_view input,
                     const std::vector<EnvSetting>& env = {},
                     std::chrono::milliseconds deadline = kDefaultDeadline,
                     PipeMode mode = PipeMode::kBlocking,
                     const std::vector<std::string>& arguments = {});

}  // namespace e2e

#endif  // HW_TESTS_E2E_PTY_HARNESS_H_
