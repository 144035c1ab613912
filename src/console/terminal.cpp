// The terminal's saved settings and the program's mode live here and nowhere else. Every way
// out of the program passes through RestoreTerminal(), which only uses async-signal-safe calls
// so that the signal handlers can use it too.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "text/text_display.h"

namespace {

// SGR 0: back to the terminal's own colours and attributes.
constexpr char kResetAttributes[] = "\x1b[0m";

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr int kError = STDERR_FILENO;

// Output waits in a buffer of this size; it is flushed before every read and when full.
constexpr std::size_t kOutputCapacity = 16384;

bool input_is_terminal = false;
bool output_is_terminal = false;
bool escapes_enabled = false;
bool colours_enabled = false;
bool utf8_enabled = false;

// The settings found at start; whether the program's mode is in force, and whether it should
// be (from the start to the end of the program, also while it is stopped).
struct termios saved_settings;
volatile sig_atomic_t have_saved_settings = 0;
volatile sig_atomic_t program_mode_set = 0;
volatile sig_atomic_t program_mode_wanted = 0;
// Set once the end of the session was reported: the terminal is let go of already, and the
// restore at exit has nothing left to do.
volatile sig_atomic_t reported = 0;

bool terminal_made = false;  // one ProcessTerminal per process

// The line a signal handler writes to stderr; its length is set last, so that a handler never
// sees a line half copied.
char signal_end_note[1024];
volatile sig_atomic_t signal_end_note_length = 0;

char output_buffer[kOutputCapacity];
std::size_t output_length = 0;

// Input is read in blocks and handed out a byte at a time.
unsigned char input_block[4096];
ssize_t input_length = 0;
ssize_t input_next = 0;

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), at most `timeout_ms` milliseconds
// or without a limit when it is negative: 1 when it is, 0 on a timeout, -1 when poll failed.
// A descriptor that the parent left non-blocking answers EAGAIN instead of waiting, and is
// waited for here. Async-signal-safe.
int WaitUntilReady(int fd, short events, int timeout_ms) {
  struct pollfd ready = {fd, events, 0};
  int result;
  do {
    result = poll(&ready, 1, timeout_ms);
  } while (result < 0 && errno == EINTR);
  return result > 0 ? 1 : result;
}

bool WouldBlock(int error_number) { return error_number == EAGAIN || error_number == EWOULDBLOCK; }

// Writes all of `bytes` to `fd`; false, with errno set, when a write fails. Async-signal-safe.
bool WriteAllRaw(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (WouldBlock(errno) && WaitUntilReady(fd, POLLOUT, -1) > 0) continue;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// Writes what the terminal takes of `bytes` at once and gives up at the first write that would
// wait: a signal handler must end the program even when nobody reads the terminal (a frozen
// emulator, a stalled connection). The open file is shared with the parent, so it is made
// non-blocking only for these writes. Async-signal-safe.
void WriteWithoutWaiting(int fd, const char* bytes, std::size_t length) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  const bool was_blocking = (flags & O_NONBLOCK) == 0;
  if (was_blocking && fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return;
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  if (was_blocking) fcntl(fd, F_SETFL, flags);
}

// How a way out treats output that the terminal has not taken yet: the normal end waits for it,
// so that the last screen shows whole; a signal handler gives it up, so that the program ends
// even when nobody reads.
enum class PendingOutput { kWait, kGiveUp };

// Keys one at a time and unechoed; CR and LF stay apart; Ctrl+S/Ctrl+Q and the high bit are
// plain input. Ctrl+C still interrupts, but Ctrl+Z and Ctrl+\ arrive as ordinary bytes. The
// mode changes no output setting, so it takes effect at once without waiting for queued output
// to be sent (which a handler, after a stop, must not do).
void SetProgramMode() {
  if (!have_saved_settings) return;
  struct termios mode = saved_settings;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON | ISTRIP | BRKINT);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  while (tcsetattr(kInput, TCSANOW, &mode) < 0 && errno == EINTR) {
  }
  program_mode_set = 1;
}

void RestoreTerminal(PendingOutput pending) {
  if (colours_enabled) {
    if (pending == PendingOutput::kWait) {
      WriteAllRaw(kOutput, kResetAttributes, sizeof kResetAttributes - 1);
    } else {
      WriteWithoutWaiting(kOutput, kResetAttributes, sizeof kResetAttributes - 1);
    }
  }
  if (program_mode_set) {
    const int when = pending == PendingOutput::kWait ? TCSADRAIN : TCSANOW;
    while (tcsetattr(kInput, when, &saved_settings) < 0 && errno == EINTR) {
    }
    program_mode_set = 0;
  }
}

// The program lets go of the terminal for good: a later SIGCONT must not take it again.
void EndTerminal() {
  program_mode_wanted = 0;
  RestoreTerminal(PendingOutput::kWait);
}

bool InForeground() { return tcgetpgrp(kInput) == getpgrp(); }

// Sets the program's mode again after a stop, unless the program was continued in the
// background, where changing the settings would stop it again (SIGTTOU); being brought to the
// foreground later continues it once more.
void RetakeTerminal() {
  if (program_mode_wanted && InForeground()) SetProgramMode();
}

void RestoreAtExit();

// SIGINT, SIGTERM, SIGHUP: put the terminal back without waiting for it to take output (nobody
// may be reading it), then die of the same signal so that the parent sees the usual status
// (130, 143, 129).
void EndOnSignal(int signal_number) {
  int saved_errno = errno;
  program_mode_wanted = 0;
  RestoreTerminal(PendingOutput::kGiveUp);
  if (output_is_terminal) WriteWithoutWaiting(kOutput, "\n", 1);
  if (signal_end_note_length > 0) {
    WriteWithoutWaiting(kError, signal_end_note, static_cast<std::size_t>(signal_end_note_length));
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  errno = saved_errno;
}

void InstallHandler(int signal_number, void (*handler)(int));

// A stop from outside (kill -TSTP): hand the terminal back while stopped, take it again after.
void StopOnSignal(int signal_number) {
  int saved_errno = errno;
  RestoreTerminal(PendingOutput::kGiveUp);
  signal(signal_number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  // Running again.
  InstallHandler(signal_number, StopOnSignal);
  RetakeTerminal();
  errno = saved_errno;
}

// Every continue sets the mode again: after a stop that the program did not see coming
// (SIGSTOP) the shell may have put its own settings in place.
void ResumeOnSignal(int) {
  int saved_errno = errno;
  RetakeTerminal();
  errno = saved_errno;
}

void InstallHandler(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: every blocking call loops on EINTR itself
  sigaction(signal_number, &action, nullptr);
}

// A signal that the parent left ignored (nohup, a background job of a shell without job
// control) stays ignored: the parent wants the program to outlive it.
void InstallUnlessIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  InstallHandler(signal_number, handler);
}

// The output is flushed by the program itself before it ends (main): a failure there is still
// reported as any other. Here only the terminal is let go of.
void RestoreAtExit() {
  if (!reported) EndTerminal();
}

long long NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string Describe(std::string_view what, int error_number) {
  std::string text(what);
  text += ": ";
  text += std::strerror(error_number);
  return text;
}

[[noreturn]] void EndSession(std::string message) { throw SessionEnd{std::move(message), 1}; }

// Writes all of `bytes` to the output, or ends the session with the reason it could not.
void WriteAll(const char* bytes, std::size_t length) {
  if (!WriteAllRaw(kOutput, bytes, length)) {
    EndSession(Describe("cannot write to the output", errno));
  }
}

void FlushBuffer() {
  // Emptied first: a failure ends the session, and nothing may write the bytes again.
  const std::size_t length = output_length;
  output_length = 0;
  WriteAll(output_buffer, length);
}

}  // namespace

ProcessTerminal::ProcessTerminal() {
  assert(!terminal_made);
  terminal_made = true;
}

void ProcessTerminal::Open() {
  input_is_terminal = isatty(kInput) == 1;
  output_is_terminal = isatty(kOutput) == 1;
  const char* term = std::getenv("TERM");
  const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  escapes_enabled = output_is_terminal && !dumb;
  utf8_enabled =
      !dumb && LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  const char* no_color = std::getenv("NO_COLOR");
  colours_enabled = escapes_enabled && !(no_color != nullptr && no_color[0] != '\0');

  // A reader that went away must end the program with a report, not a silent SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  InstallUnlessIgnored(SIGINT, EndOnSignal);
  InstallUnlessIgnored(SIGTERM, EndOnSignal);
  InstallUnlessIgnored(SIGHUP, EndOnSignal);

  if (input_is_terminal) {
    while (tcgetattr(kInput, &saved_settings) < 0) {
      if (errno != EINTR) EndSession(Describe("cannot read the terminal settings", errno));
    }
    have_saved_settings = 1;
    program_mode_wanted = 1;
    InstallUnlessIgnored(SIGTSTP, StopOnSignal);
    // Ignoring SIGCONT does not keep a process stopped, so there is no wish of the parent to
    // keep here; the handler only sets the mode again.
    InstallHandler(SIGCONT, ResumeOnSignal);
    SetProgramMode();
  }
  std::atexit(RestoreAtExit);
}

bool ProcessTerminal::InputIsTerminal() const { return input_is_terminal; }
bool ProcessTerminal::OutputIsTerminal() const { return output_is_terminal; }
bool ProcessTerminal::EscapesEnabled() const { return escapes_enabled; }
bool ProcessTerminal::ColoursEnabled() const { return colours_enabled; }
bool ProcessTerminal::Utf8Enabled() const { return utf8_enabled; }

void ProcessTerminal::Write(std::string_view bytes) {
  if (bytes.size() > kOutputCapacity - output_length) {
    FlushBuffer();
    // More than the buffer holds goes out at once.
    if (bytes.size() > kOutputCapacity) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(output_buffer + output_length, bytes.data(), bytes.size());
  output_length += bytes.size();
}

void ProcessTerminal::Flush() { FlushBuffer(); }

WindowSize ProcessTerminal::Window() const {
  if (!output_is_terminal) return {};
  struct winsize size;
  while (ioctl(kOutput, TIOCGWINSZ, &size) < 0) {
    if (errno != EINTR) return {};
  }
  return {size.ws_col, size.ws_row};
}

int ProcessTerminal::ReadByte(int timeout_ms) {
  if (input_next < input_length) return input_block[input_next++];
  FlushBuffer();
  const long long deadline = timeout_ms >= 0 ? NowMs() + timeout_ms : 0;
  for (;;) {
    if (timeout_ms >= 0) {
      long long left = deadline - NowMs();
      int ready = WaitUntilReady(kInput, POLLIN, left > 0 ? static_cast<int>(left) : 0);
      if (ready == 0) return -1;
      if (ready < 0) EndSession(Describe("cannot read the input", errno));
    }
    ssize_t got = read(kInput, input_block, sizeof input_block);
    if (got > 0) {
      input_length = got;
      input_next = 1;
      return input_block[0];
    }
    if (got == 0 || errno == EIO) EndSession("end of input");
    if (errno == EINTR) continue;
    if (WouldBlock(errno)) {
      // With a timeout, the wait at the top of the loop keeps to it.
      if (timeout_ms >= 0 || WaitUntilReady(kInput, POLLIN, -1) > 0) continue;
    }
    EndSession(Describe("cannot read the input", errno));
  }
}

int ProcessTerminal::Report(const SessionEnd& end) {
  reported = 1;
  output_length = 0;
  EndTerminal();
  if (output_is_terminal) WriteAllRaw(kOutput, "\n", 1);
  const std::string line = "hardy-weinberg: " + end.message + "\n";
  WriteAllRaw(kError, line.data(), line.size());
  return end.status;
}

void SetSignalEndNote(std::string_view line) {
  signal_end_note_length = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::min(line.size(), sizeof signal_end_note);
  std::memcpy(signal_end_note, line.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signal_end_note_length = static_cast<sig_atomic_t>(length);
}

bool WriteUnbuffered(int fd, std::string_view bytes) {
  return WriteAllRaw(fd, bytes.data(), bytes.size());
}
