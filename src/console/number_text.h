// Conversions between numbers and the text that the screens show and the user types. Pure
// functions: they never touch the terminal and never fail loudly (bad text is an error position).
#ifndef HW_CONSOLE_NUMBER_TEXT_H_
#define HW_CONSOLE_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Fixed-point text of `value` with `decimals` decimals, right-aligned in `width` characters
// (0: no padding). Rounds from the value's 17-significant-digit decimal form; from 2^-53 up to
// 10^15 (frequencies, percentages, counts) it gets that form by integer arithmetic alone.
std::string FormatFixed(double value, int decimals, int width);

std::string IntToText(int64_t value);

// The result of a parse: `error_position` 0 means success; otherwise it is the position
// (counted from 1) of the offending character, and `value` is 0.
struct ParsedInteger {
  int32_t value = 0;
  int error_position = 0;
};
struct ParsedReal {
  double value = 0.0;
  int error_position = 0;
};

// Decimal, or hexadecimal after $ x X 0x 0X, binary after %, octal after &; blanks and tabs
// before; a 32-bit signed result.
ParsedInteger ParseInteger(std::string_view text);

// A decimal real with optional sign, fraction and exponent, or inf / nan in any letter case.
ParsedReal ParseReal(std::string_view text);

#endif  // HW_CONSOLE_NUMBER_TEXT_H_
