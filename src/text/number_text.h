// Conversions between numbers and the text that the screens show and the user types. Pure
// functions: they never touch the terminal and never fail loudly (bad text is an error position).
#ifndef HW_TEXT_NUMBER_TEXT_H_
#define HW_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Fixed-point text of `value` with `decimals` decimals, right-aligned in `width` characters
// (0: no padding); "Inf" with its sign and "Nan" for the special values, and an exponent form
// (" 1.0E+300") for a text longer than 255 characters.
//
// The digits come from the value's decimal form to 17 significant digits (to nearest, a tie to
// the even digit), cut after the last decimal kept. The kept number grows by one unit of its
// last place when the first dropped digit is 5 or more, and also when the dropped digits run 4,
// one or more 9s, an 8 or a 9, and one last digit: dropped digits that fall short of a half by
// at most 20 units of the 17th significant place count as a half. The reason is that a decimal
// tie a person reads on the screen or types (2.675, 1.005, 0.125) is mostly stored as the double
// just below it (2.675 is 2.67499999999999982...), whose 17 digits end in such a run: the rule
// rounds it up as it reads on paper (2.68, 1.01, 0.13), as the program always has. A value from
// 2^-53 up to 10^15 (frequencies, percentages, counts) gets its 17 digits by integer arithmetic
// alone, faster than by the text of the double and with the same digits.
std::string FormatFixed(double value, int decimals, int width);

// The nearest whole number, a half going to the even one (2.5 gives 2, 3.5 gives 4, -2.5 gives
// -2), as a 64-bit integer; the rounding of counts, which must not lean upwards as FormatFixed
// does (2.5 entered as a count is stored as 2, and its notice says 2, not 3). The result is a
// whole number, never a negative zero (-0.4 gives 0). `value` must be finite and below 2^63 in
// magnitude.
int64_t RoundHalfEven(double value);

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

#endif  // HW_TEXT_NUMBER_TEXT_H_
