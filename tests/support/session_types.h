// What a test reads from a running dialogue, whether it runs in-process on a scripted console
// or as a program on a pseudo-terminal: positions on the screen, how the run ended, and how long
// a wait may last.
#ifndef HW_TESTS_SUPPORT_SESSION_TYPES_H_
#define HW_TESTS_SUPPORT_SESSION_TYPES_H_

#include <chrono>
#include <iosfwd>
#include <string>

namespace hwtest {

// Long enough for a program built with sanitizers on a busy machine (ctest -j); a wait only
// lasts this long when the expected screen never comes.
inline constexpr std::chrono::milliseconds kDefaultDeadline{8000};

// A 1-based screen position.
struct Position {
  int column = 0;
  int row = 0;
  bool operator==(const Position&) const = default;
};
void PrintTo(const Position& position, std::ostream* out);

// How a run ended.
struct ExitStatus {
  bool exited = false;  // by exit() or a return: `code` holds the status
  int code = -1;
  int signal = 0;  // otherwise the signal that ended it

  static ExitStatus Code(int code) { return {true, code, 0}; }
  static ExitStatus Signal(int signal) { return {false, -1, signal}; }
  bool operator==(const ExitStatus&) const = default;
  std::string ToString() const;
};
void PrintTo(const ExitStatus& status, std::ostream* out);

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_SESSION_TYPES_H_
