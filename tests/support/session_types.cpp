/*
 * Puts positions and exit statuses into words for test failure messages: Code(3) reads "exit code
 * 3", and a signal gets its number and its strsignal() text.
 */
#include "support/session_types.h"

#include <string.h>

#include <ostream>

namespace hwtest {

void PrintTo(const Position& position, std::ostream* out) {
  *out << "(" << position.column << ", " << position.row << ")";
}

std::string ExitStatus::ToString() const {
  if (exited) return "exit code " + std::to_string(code);
  return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

void PrintTo(const ExitStatus& status, std::ostream* out) { *out << status.ToString(); }

}  // namespace hwtest
