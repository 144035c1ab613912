/*
 * Runs a program under test either on a pseudo-terminal or on three pipes, with the test process
 * as its parent. In a session, the bytes read from the master descriptor go both to a raw log and
 * to libvterm, whose screen the row, cell and cursor queries read. Nothing is read in the
 * background: the screen only advances while a wait, the first typing or a hang-up pumps the
 * master. The exit status is collected once with waitpid and kept, and it tells the waits that no
 * more output can come. The pipe runs share the preparation of environment, arguments and signals,
 * but keep their state in local variables.
 */
#include "e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single sleep of a wait, so that a program's end is noticed soon even when it
// writes nothing more.
constexpr int kPollSliceMs = 20;

// Clamped at zero because poll() takes a negative timeout as "wait forever". The cast truncates,
// so with 0.7 ms remaining the result is already 0 and the callers treat the deadline as passed.
int MillisecondsLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The waitpid calls here do not ask for stopped children, so a status is normally an exit or a
// signal; signal 0 stands for anything else.
ExitStatus FromWaitStatus(int status) {
  if (WIFEXITED(status)) return ExitStatus::Code(WEXITSTATUS(status));
  return ExitStatus::Signal(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Built before fork(): the child may only make async-signal-safe calls until exec.
std::vector<std::string> BuildEnvironment(const std::vector<EnvSetting>& changes) {
  // The defaults come first so that a caller's change of the same name, being later in the list,
  // overrides them.
  std::vector<EnvSetting> settings = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"},
                                      {"NO_COLOR", std::nullopt}, {"ESCDELAY", std::nullopt},
                                      {"COLUMNS", std::nullopt},  {"LINES", std::nullopt}};
  settings.insert(settings.end(), changes.begin(), changes.end());
  // Compares whole names, up to the '=', so a change of TERM leaves TERMINFO alone. An entry
  // without '=' counts as a name in full, since substr accepts npos.
  auto is_changed = [&settings](std::string_view entry) {
    std::string_view name = entry.substr(0, entry.find('='));
    return std::any_of(settings.begin(), settings.end(),
                       [name](const EnvSetting& s) { return s.name == name; });
  };
  std::vector<std::string> result;
  // Inherited entries named in the settings are dropped here even when the setting is a removal;
  // this is what makes std::nullopt work, as nothing is added back below.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!is_changed(*entry)) result.emplace_back(*entry);
  }
  // The last change of a name wins.
  for (size_t i = 0; i < settings.size(); ++i) {
    bool overridden_later =
        std::any_of(settings.begin() + i + 1, settings.end(),
                    [&](const EnvSetting& s) { return s.name == settings[i].name; });
    // With {"TERM", "xterm-256color"} followed by a caller's {"TERM", "dumb"}, the first is
    // skipped as overridden and only TERM=dumb is added. If the last setting is std::nullopt, the
    // name stays absent.
    if (!overridden_later && settings[i].value) {
      result.push_back(settings[i].name + "=" + *settings[i].value);
    }
  }
  return result;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unmodified until exec. The closing null pointer is the end mark that execve expects.
std::vector<char*> PointersOf(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: dispositions that the test process set (SIGPIPE ignored) and its signal mask
// would survive exec and change the program's behaviour.
void ResetSignalsInChild(const std::vector<int>& ignored = {}) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  // The calls for SIGKILL and SIGSTOP fail, as their dispositions cannot be changed; the result is
  // ignored for that reason.
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &default_action, nullptr);
  struct sigaction ignore_action {};
  ignore_action.sa_handler = SIG_IGN;
  // Must follow the loop above, which would otherwise put these signals back to their default
  // action.
  for (int sig : ignored) sigaction(sig, &ignore_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The argument vector is built before fork() too: the program's name, then `arguments`.
std::vector<std::string> BuildArguments(const std::string& program,
                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> result = {program};
  result.insert(result.end(), arguments.begin(), arguments.end());
  return result;
}

// execve does no PATH search, so the program must be given as a path. It returns only on failure;
// _exit then skips the exit handlers and stdio buffers copied from the test process, and the
// parent sees exit code 127.
[[noreturn]] void ExecInChild(char** argv, char** envp) {
  execve(argv[0], argv, envp);
  _exit(127);
}

// Appends one code point as one to four bytes: the lead byte carries the length mark and top bits,
// each further byte six bits. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(uint32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// Goes on after a partial write with the bytes that remain, and repeats a write that a signal
// interrupted. On false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes typed keys readable in failure messages: ESC [ A becomes \x1b[A. The backslash is escaped
// as well, so that a literal one cannot be mistaken for the start of an escape.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// The emulator is set up before anything that can fail, so the screen queries and the destructor
// have a valid vt_ even when the session did not start. All allocation for the child happens
// before fork().
PtySession::PtySession(const std::string& program, PtyOptions options)
    : columns_(options.columns), rows_(options.rows) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtySession::OnTerminalReply, this);
  screen_ = vterm_obtain_screen(vt_);
  // Lets a program that switches to the alternate screen draw there, and brings the main screen's
  // content back when it leaves.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // The size is set when the pty is created, so the program's first size query already agrees with
  // the emulator's dimensions.
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  if (openpty(&master_fd_, &terminal_fd_, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << strerror(errno);
    master_fd_ = terminal_fd_ = -1;
    return;
  }
  // Other sessions' children must not inherit these descriptors.
  fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  fcntl(terminal_fd_, F_SETFD, FD_CLOEXEC);
  // Taken before fork(), while the program cannot have changed anything yet.
  tcgetattr(terminal_fd_, &settings_before_start_);

  std::vector<std::string> env = BuildEnvironment(options.env);
  std::vector<char*> envp = PointersOf(env);
  std::vector<std::string> args = BuildArguments(program, options.arguments);
  std::vector<char*> argv = PointersOf(args);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return;
  }
  if (pid == 0) {
    // The order matters: only a session leader without a controlling terminal can acquire one with
    // TIOCSCTTY.
    setsid();
    ioctl(terminal_fd_, TIOCSCTTY, 0);
    // The duplicates do not inherit close-on-exec, so they survive exec while the original
    // descriptors are closed by it.
    for (int fd = 0; fd <= 2; ++fd) dup2(terminal_fd_, fd);
    ResetSignalsInChild(options.ignored_signals);
    ExecInChild(argv.data(), envp.data());
  }
  pid_ = pid;
}

// A program that has not been reaped is killed and waited for, so no process or zombie outlives
// the session. Once exit_status_ is set the pid may belong to another process, so it must not be
// signalled.
PtySession::~PtySession() {
  if (pid_ > 0 && !exit_status_) {
    kill(pid_, SIGKILL);
    Reap(/*block=*/true);
  }
  if (master_fd_ >= 0) close(master_fd_);
  if (terminal_fd_ >= 0) close(terminal_fd_);
  vterm_free(vt_);
}

// Called by libvterm from within vterm_input_write(). It only queues the bytes; Pump() sends them
// once the emulator has finished with its input.
void PtySession::OnTerminalReply(const char* bytes, size_t length, void* user) {
  static_cast<PtySession*>(user)->replies_.append(bytes, length);
}

bool PtySession::Pump(int timeout_ms) {
  if (master_fd_ < 0) return false;
  pollfd pfd{master_fd_, POLLIN, 0};
  int ready = poll(&pfd, 1, timeout_ms);
  // POLLHUP and POLLERR count as readable too, since output may still be waiting and the read
  // tells the end or the error.
  if (ready <= 0 || (pfd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  char buffer[4096];
  ssize_t length = read(master_fd_, buffer, sizeof buffer);
  if (length <= 0) {
    // A terminal side that was hung up keeps the master readable with EIO: waits must still
    // last their slice instead of spinning.
    if (length < 0 && errno != EINTR && errno != EAGAIN) usleep(1000 * timeout_ms);
    return false;
  }
  output_.append(buffer, static_cast<size_t>(length));
  vterm_input_write(vt_, buffer, static_cast<size_t>(length));
  // Queries such as one for the cursor position are answered through the master, as if typed; a
  // program waiting for the answer would otherwise stall.
  if (!replies_.empty()) {
    WriteAll(master_fd_, replies_);
    replies_.clear();
  }
  return true;
}

void PtySession::DrainOutput() {
  while (Pump(0)) {
  }
}

// Sets exit_status_ at most once: the guard avoids a second waitpid on a child already collected.
// Without `block`, a running child makes waitpid return 0 and the status stays unset.
void PtySession::Reap(bool block) {
  if (pid_ <= 0 || exit_status_) return;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid_) exit_status_ = FromWaitStatus(status);
}

testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& done,
                                               std::string_view what,
                                               std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    // Reaping comes before draining: if the program has ended here, the drain below picks up all
    // it wrote. In the opposite order, output written between the two steps would be missed when
    // `done` is judged.
    Reap(/*block=*/false);
    // Once the program has ended, its last output is all there will be.
    const bool ended = exit_status_.has_value();
    DrainOutput();
    // Tested before the deadline, so even a deadline of 0 ms gets one look at the current screen.
    if (done()) {
      // A wait that succeeded counts as having seen the effect of a lone ESC, so Type() accepts
      // bytes again.
      lone_escape_unconfirmed_ = false;
      return testing::AssertionSuccess();
    }
    if (ended || MillisecondsLeft(end) == 0) {
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "waited for " << what;
      if (ended) {
        failure << ", but the program ended with " << exit_status_->ToString();
      } else {
        failure << " for " << deadline.count() << " ms";
      }
      return failure << "\n" << Dump();
    }
    // Returns as soon as output arrives, otherwise after 20 ms or the remaining time if shorter;
    // with 7 ms left it polls for 7.
    Pump(std::min(kPollSliceMs, MillisecondsLeft(end)));
  }
}

// The whole row must match. Since Row() trims trailing blanks, `text` must not end in a space.
testing::AssertionResult PtySession::WaitForRow(int row, std::string_view text,
                                                std::chrono::milliseconds deadline) {
  std::string what = "row " + std::to_string(row) + " to read \"" + std::string(text) + "\"";
  return WaitUntil([&] { return Row(row) == text; }, what, deadline);
}

testing::AssertionResult PtySession::WaitForCursor(Position position,
                                                   std::chrono::milliseconds deadline) {
  std::ostringstream what;
  what << "the cursor at ";
  PrintTo(position, &what);
  return WaitUntil([&] { return Cursor() == position; }, what.str(), deadline);
}

// Searches each row on its own, so text that wraps onto the next row is not found.
testing::AssertionResult PtySession::WaitForText(std::string_view text,
                                                 std::chrono::milliseconds deadline) {
  auto shown = [&] {
    for (int row = 1; row <= rows_; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
  return WaitUntil(shown, "a row containing \"" + std::string(text) + "\"", deadline);
}

testing::AssertionResult PtySession::WaitForScreen(const std::vector<std::string>& rows,
                                                   Position cursor,
                                                   std::chrono::milliseconds deadline) {
  // The rows and the cursor must all agree in the same look; a row that matched earlier but
  // changed since does not count.
  auto shown = [&] {
    for (int row = 1; row <= rows_; ++row) {
      size_t index = static_cast<size_t>(row - 1);
      if (Row(row) != (index < rows.size() ? rows[index] : "")) return false;
    }
    return Cursor() == cursor;
  };
  std::ostringstream what;
  what << "the screen\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Numbers are padded as in Dump(), so the expected and the actual screen line up in the
    // failure message.
    what << (i < 9 ? " " : "") << i + 1 << "|" << rows[i] << "\n";
  }
  what << "with the cursor at ";
  PrintTo(cursor, &what);
  return WaitUntil(shown, what.str(), deadline);
}

// A change of mode produces no output, so this relies on WaitUntil() looking again after every
// poll slice. It reads the settings through the harness's own terminal descriptor.
testing::AssertionResult PtySession::WaitForTerminalMode() {
  return WaitUntil(
      [this] {
        std::optional<termios> settings = CurrentSettings();
        return settings && (settings->c_lflag & (ICANON | ECHO)) == 0;
      },
      "the program to switch the terminal to non-canonical mode without echo");
}

void PtySession::Type(std::string_view bytes) {
  if (master_fd_ < 0) {
    ADD_FAILURE() << "typed \"" << Escaped(bytes) << "\" on a terminal that is closed";
    return;
  }
  // Nothing is written in this case, and the flag stays set until a wait succeeds.
  if (lone_escape_unconfirmed_) {
    ADD_FAILURE() << "typed \"" << Escaped(bytes)
                  << "\" right after a lone ESC: wait for the ESC's effect first, or the "
                     "program reads both as one key";
  }
  // A failed wait is reported once and the bytes are written anyway; marking the mode as seen
  // spares later calls another full deadline.
  if (!terminal_mode_seen_) {
    testing::AssertionResult ready = WaitForTerminalMode();
    if (!ready) ADD_FAILURE() << ready.message();
    terminal_mode_seen_ = true;
  }
  if (!WriteAll(master_fd_, bytes)) {
    ADD_FAILURE() << "typing \"" << Escaped(bytes) << "\": " << strerror(errno);
  }
  // Only the last byte decides: "\x1b[A" ends in 'A' and leaves the flag clear, while "\x1b" or
  // "x\x1b" sets it.
  lone_escape_unconfirmed_ = !bytes.empty() && bytes.back() == '\x1b';
}

std::string PtySession::Row(int row) const {
  std::string text;
  // A row outside the screen reads as empty, just like a blank one.
  if (row < 1 || row > rows_) return text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    // Cells never written become spaces, so that text further right keeps its distance.
    if (cell.chars[0] == 0) {
      text.push_back(' ');
      continue;
    }
    // A cell can hold a base character followed by combining ones; all of them belong to the text.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(cell.chars[i], &text);
    }
    if (cell.width == 2) ++column;  // the right half holds no character of its own
  }
  // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The right half of a wide character is marked by -1 in place of a code point; stopping at it
// makes that half read as "".
std::string PtySession::Cell(int column, int row) const {
  std::string text;
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return text;
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0 &&
                  cell.chars[i] != static_cast<uint32_t>(-1);
       ++i) {
    AppendUtf8(cell.chars[i], &text);
  }
  return text;
}

// The position must lie within the screen, counted from 1 as in Cell().
int PtySession::ForegroundColour(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // The default mark is a flag beside the colour's type, so it is tested before the type is looked
  // at.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) return cell.fg.indexed.idx;
  return -2;
}

// libvterm counts from 0 and puts the row first; the result counts from 1 and puts the column
// first.
Position PtySession::Cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return {position.col + 1, position.row + 1};
}

std::string PtySession::Dump() const {
  std::ostringstream out;
  Position cursor = Cursor();
  out << "screen " << columns_ << "x" << rows_ << ", cursor (" << cursor.column << ", "
      << cursor.row << "):\n";
  // Blank rows at the bottom are left out, but never the cursor's row. With text in rows 1 to 3
  // and the cursor in row 5 of 25, rows 1 to 5 are printed and 6 to 25 summed up as blank.
  int last = rows_;
  while (last > 1 && Row(last).empty() && cursor.row != last) --last;
  for (int row = 1; row <= last; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << Row(row) << "\n";
  }
  if (last < rows_) out << "   (rows " << last + 1 << " to " << rows_ << " are blank)\n";
  return out.str();
}

std::optional<termios> PtySession::CurrentSettings() const {
  termios settings{};
  if (terminal_fd_ < 0 || tcgetattr(terminal_fd_, &settings) != 0) return std::nullopt;
  return settings;
}

// TCSANOW applies the change at once, without waiting for pending output or discarding input
// already typed.
bool PtySession::SetSettings(const termios& settings) {
  return terminal_fd_ >= 0 && tcsetattr(terminal_fd_, TCSANOW, &settings) == 0;
}

void PtySession::HangUp() {
  if (master_fd_ < 0) return;
  // Output still in the pty can no longer be read once the master is closed, so it is taken in
  // first.
  DrainOutput();
  close(master_fd_);
  // The value -1 makes Pump() and Type() refuse further work, and keeps the destructor from
  // closing the descriptor twice.
  master_fd_ = -1;
}

std::optional<ExitStatus> PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    Reap(/*block=*/false);
    // A session that never started has no child to wait for and returns std::nullopt at once, not
    // at the deadline.
    if (exit_status_ || pid_ <= 0) {
      DrainOutput();
      return exit_status_;
    }
    int left = MillisecondsLeft(end);
    if (left == 0) return std::nullopt;
    // Keeps reading, so that a program blocked on a full terminal can go on to its end.
    int slice = std::min(kPollSliceMs, left);
    // After HangUp() Pump() returns immediately, so the loop sleeps for itself to avoid spinning.
    if (master_fd_ < 0) {
      usleep(1000 * slice);
    } else {
      Pump(slice);
    }
  }
}

testing::AssertionResult SameTerminalSettings(const termios& expected, const termios& actual) {
  std::ostringstream differences;
  // Collects every difference instead of stopping at the first. The stream goes back to decimal
  // afterwards, because std::hex would also affect the control characters printed below.
  auto compare = [&](const char* name, tcflag_t a, tcflag_t b) {
    if (a != b) {
      differences << " " << name << " " << std::hex << "0x" << a << " became 0x" << b << std::dec
                  << ";";
    }
  };
  compare("c_iflag", expected.c_iflag, actual.c_iflag);
  compare("c_oflag", expected.c_oflag, actual.c_oflag);
  compare("c_cflag", expected.c_cflag, actual.c_cflag);
  compare("c_lflag", expected.c_lflag, actual.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      // The conversion to int prints the character's number; cc_t is a character type and would go
      // out as a raw byte.
      differences << " c_cc[" << i << "] " << int{expected.c_cc[i]} << " became "
                  << int{actual.c_cc[i]} << ";";
    }
  }
  if (differences.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "terminal settings differ:" << differences.str();
}

// One poll loop feeds stdin and reads both outputs, so neither side can block the other on a full
// pipe. The same deadline covers the transfer and the wait for the exit status.
PipeRun RunWithPipes(const std::string& program, std::string_view input,
                     const std::vector<EnvSetting>& env, std::chrono::milliseconds deadline,
                     PipeMode mode, const std::vector<std::string>& arguments) {
  PipeRun run;
  // A program that ends without reading all its input must not kill the test process.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // Close-on-exec keeps the child from holding the write end of its own stdin, which would hide
  // the end of input from it. The dup2 copies on 0 to 2 do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return run;
  }
  if (mode == PipeMode::kNonBlocking) {
    // The flag belongs to the pipe, which the child's descriptors share.
    fcntl(in[0], F_SETFL, O_NONBLOCK);
    fcntl(out[1], F_SETFL, O_NONBLOCK);
  }
  std::vector<std::string> environment = BuildEnvironment(env);
  std::vector<char*> envp = PointersOf(environment);
  std::vector<std::string> args = BuildArguments(program, arguments);
  std::vector<char*> argv = PointersOf(args);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return run;
  }
  if (pid == 0) {
    setsid();  // no controlling terminal, as under CI
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    ResetSignalsInChild();
    ExecInChild(argv.data(), envp.data());
  }
  // The parent gives up the child's ends; while it held the write ends itself, reading the outputs
  // would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int to_child = in[1];
  // With a full pipe, write() then takes what fits or fails with EAGAIN, instead of blocking while
  // the program waits for its output to be read.
  fcntl(to_child, F_SETFL, O_NONBLOCK);
  // With nothing to send, the program sees the end of input right away, in either mode.
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  int from_child[2] = {out[0], err[0]};
  std::string* sinks[2] = {&run.out, &run.err};

  const Clock::time_point end = Clock::now() + deadline;
  std::optional<ExitStatus> status;
  while (MillisecondsLeft(end) > 0) {
    pollfd fds[3];
    int count = 0;
    for (int fd : from_child) {
      if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    }
    // Only stdout releases the input; bytes on stderr do not.
    const bool input_held = mode == PipeMode::kNonBlocking && run.out.empty();
    if (to_child >= 0 && !input_held) fds[count++] = {to_child, POLLOUT, 0};
    // Reached when both outputs are closed and the input is finished or still held back.
    if (count == 0) break;
    // An interrupted poll goes on harmlessly: no revents is set, so the loop below skips every
    // entry.
    if (poll(fds, count, MillisecondsLeft(end)) < 0 && errno != EINTR) break;
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == to_child) {
        ssize_t written = write(to_child, input.data(), input.size());
        if (written > 0) input.remove_prefix(static_cast<size_t>(written));
        // EAGAIN and EINTR keep the rest of the input for the next round. Other errors, such as
        // EPIPE when the program no longer reads, end the feeding without failing the run.
        if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
          close(to_child);  // the end of input
          to_child = -1;
        }
        continue;
      }
      for (int k = 0; k < 2; ++k) {
        if (fds[i].fd != from_child[k]) continue;
        char buffer[4096];
        ssize_t length = read(from_child[k], buffer, sizeof buffer);
        if (length > 0) {
          sinks[k]->append(buffer, static_cast<size_t>(length));
        } else if (length == 0 || errno != EINTR) {
          close(from_child[k]);
          from_child[k] = -1;
        }
      }
    }
  }
  // Both outputs are closed: the program is ending. Its status is polled up to the deadline.
  while (!status) {
    int wait_status = 0;
    // Asked before the deadline is checked, so a program that has already ended still gets its
    // status when the time is up.
    pid_t result = waitpid(pid, &wait_status, WNOHANG);
    if (result == pid) {
      status = FromWaitStatus(wait_status);
    } else if (MillisecondsLeft(end) == 0) {
      break;
    } else {
      usleep(2000);
    }
  }
  if (!status) {
    // SIGKILL cannot be caught, so the blocking waitpid collects the child. Its status is dropped
    // on purpose: run.status stays empty to tell a timeout from a signal of the program's own.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Descriptors closed in the loop are -1 by now; the others are left over from a run that reached
  // its deadline or stopped early.
  for (int fd : {to_child, from_child[0], from_child[1]}) {
    if (fd >= 0) close(fd);
  }
  run.status = status;
  return run;
}

}  // namespace e2e
