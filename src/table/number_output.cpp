#include "table/number_output.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

void AppendWhole(std::string& out, int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

void AppendReal(std::string& out, double value) {
  if (value == 0) {
    out += '0';
    return;
  }
  char digits[32];
  // The general form with a precision is printf's %g, made from the exact binary value: no
  // locale and no platform enters the digits.
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  out.append(digits, end.ptr);
}
