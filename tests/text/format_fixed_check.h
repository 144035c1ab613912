// The earlier FormatFixed as the reference that the fast one is checked against, and the
// calls they are compared on. The reference is slow (printf, and strings on the heap at every
// step) but obviously correct: it spells out the digit of every place and applies the rounding
// rule to them as written. The calls are deterministic: the same count gives the same calls.
#ifndef HW_TESTS_CONSOLE_FORMAT_FIXED_CHECK_H_
#define HW_TESTS_CONSOLE_FORMAT_FIXED_CHECK_H_

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace reference {

// Longest text that FormatFixed writes in fixed-point form, and the longest text that the
// parsers accept.
constexpr std::size_t kMaxTextLength = 255;

// Decimals beyond this always give a text longer than kMaxTextLength ("0." and the decimals),
// so the exponent form follows anyway; the clamp only bounds the work.
constexpr int kMaxDecimals = 300;

// The 17 significant digits of |value| and its decimal exponent: |value| is
// digits[0].digits[1..16] × 10^exponent. Zero gives seventeen zeros and exponent 0.
struct DecimalForm {
  std::string digits;
  int exponent = 0;
};

inline DecimalForm SeventeenDigits(double magnitude) {
  // "d.dddddddddddddddde+XXX": glibc rounds correctly, a tie to the even digit.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16e", magnitude);
  DecimalForm form;
  form.digits.reserve(17);
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') form.digits.push_back(*p);
  }
  form.exponent = std::atoi(p + 1);
  return form;
}

// The rounding rule over the dropped digits: up when the first is 5 or more, or when the
// dropped digits are exactly 4, one or more 9s, an 8 or a 9, and one last digit.
inline bool RoundsUp(std::string_view dropped) {
  if (dropped.empty()) return false;
  if (dropped[0] >= '5') return true;
  const std::size_t n = dropped.size();
  if (dropped[0] != '4' || n < 4) return false;
  for (std::size_t k = 1; k + 2 < n; ++k) {
    if (dropped[k] != '9') return false;
  }
  return dropped[n - 2] == '8' || dropped[n - 2] == '9';
}

// Adds one unit of the last place to a string of decimal digits; returns true when the carry
// runs out of the first digit (the digits are then all zeros and a leading 1 is missing).
inline bool Increment(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  return true;
}

inline std::string PadLeft(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// The fixed-point text without padding.
inline std::string FixedText(bool negative, const DecimalForm& form, int decimals) {
  // Place values run from `top` (10^top) down to `bottom`; digits outside the 17 significant
  // ones are zeros.
  const int e = form.exponent;
  const int top = e > 0 ? e : 0;
  const int last_significant = e - 16;
  const int bottom = last_significant < -decimals ? last_significant : -decimals;
  std::string all;
  all.reserve(static_cast<std::size_t>(top - bottom + 1));
  for (int place = top; place >= bottom; --place) {
    const int index = e - place;  // position in form.digits
    all.push_back(index >= 0 && index < 17 ? form.digits[static_cast<std::size_t>(index)] : '0');
  }
  const std::size_t kept_count = static_cast<std::size_t>(top + decimals + 1);
  std::string kept = all.substr(0, kept_count);
  const std::string_view dropped = std::string_view(all).substr(kept_count);
  if (RoundsUp(dropped) && Increment(kept)) kept.insert(0, 1, '1');

  const std::size_t int_len = kept.size() - static_cast<std::size_t>(decimals);
  std::string integer_part = kept.substr(0, int_len);
  const std::size_t first_nonzero = integer_part.find_first_not_of('0');
  integer_part.erase(0, first_nonzero == std::string::npos ? int_len - 1 : first_nonzero);

  std::string text = negative ? "-" : "";
  text += integer_part;
  if (decimals > 0) {
    text += '.';
    text.append(kept, int_len, std::string::npos);
  }
  return text;
}

// The exponent form: a blank or "-", d.d, "E", the exponent's sign and at least three digits.
inline std::string ExponentText(bool negative, const DecimalForm& form) {
  std::string kept = form.digits.substr(0, 2);
  int exponent = form.exponent;
  if (RoundsUp(std::string_view(form.digits).substr(2)) && Increment(kept)) {
    kept = "10";  // 9.9 became 10.0: renormalise to 1.0 with the next exponent
    ++exponent;
  }
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "%c%03d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  std::string text = negative ? "-" : " ";
  text += kept[0];
  text += '.';
  text += kept[1];
  text += 'E';
  text += exponent_text;
  return text;
}

// The earlier FormatFixed.
inline std::string FormatFixed(double value, int decimals, int width) {
  if (std::isnan(value)) return PadLeft("Nan", width);
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return PadLeft(negative ? "-Inf" : "+Inf", width);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const DecimalForm form = SeventeenDigits(std::fabs(value));
  std::string text = FixedText(negative, form, decimals);
  if (text.size() > kMaxTextLength) text = ExponentText(negative, form);
  return PadLeft(std::move(text), width);
}

}  // namespace reference

struct FixedCall {
  double value;
  int decimals;
  int width;
};

// Makes `value_count` values, each of them also negated, and calls `check` with each value and
// the decimals and widths that the program uses (0, 2 and 5 decimals; width 8 with 5), 8
// decimals, and one more count of decimals that runs through the rest, the exponent form's
// threshold and the clamps included; a value made for some count of decimals is also checked
// with that count. Stops when `check` returns false; returns the calls made. Another seed draws
// other random values.
template <typename Check>
int64_t ForEachCheckedCall(int64_t value_count, Check check, uint64_t seed = 20261222) {
  // Decimals that the program does not use, taken in turn; -3 counts as 0 and 1000 as 300. Up
  // to 36 every count: the integer path of FormatFixed holds up to 34 for the smallest values.
  // clang-format off
  constexpr int kOtherDecimals[] = {
      1,   3,   4,   6,   7,   9,   10,  11,  12,  13,  14,  15,   16, 17, 18, 19, 20, 21, 22, 23,
      24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,   36, 40, 100,
      240, 250, 252, 253, 254, 255, 256, 300, 1000, -3};
  // clang-format on
  constexpr int kOtherCount = sizeof kOtherDecimals / sizeof kOtherDecimals[0];
  constexpr int kUsedDecimals[] = {0, 2, 5, 8};
  std::mt19937_64 random(seed);
  const auto uniform = [&](int64_t low, int64_t high) {  // low..high inclusive
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const auto from_text = [](const char* text) { return std::strtod(text, nullptr); };

  int64_t calls = 0;
  const auto check_value = [&](double value, int64_t index, int aimed_decimals = -1) {
    for (const double v : {value, -value}) {
      if (aimed_decimals >= 0) {
        ++calls;
        if (!check(FixedCall{v, aimed_decimals, 0})) return false;
      }
      for (const int decimals : kUsedDecimals) {
        ++calls;
        if (!check(FixedCall{v, decimals, 0})) return false;
      }
      ++calls;
      if (!check(FixedCall{v, 5, 8})) return false;
      ++calls;
      if (!check(FixedCall{v, kOtherDecimals[index % kOtherCount], 0})) return false;
    }
    return true;
  };

  // Values that a random draw would hardly meet.
  // clang-format off
  const double kSpecial[] = {
      0.0, INFINITY, NAN,                           // zero, infinity, not-a-number
      DBL_MAX, DBL_MIN, DBL_TRUE_MIN,               // the extremes
      1e254, 9.9999999999999999e254, 1e255, 1e256,  // around 255 integer digits
      0.5, 2.5, 0.125, 2.675, 1.005, 99.995,        // the classic rounding cases
      9007199254740992.0, 9007199254740993.0,       // 2^53 and the tie above it
      0x1p-53, 0x1.fffffffffffffp-54,               // the ends of FormatFixed's integer path:
      1e15, 0x1.c6bf52633ffffp+49,                  // 2^-53 and 10^15, and a step below each
      1e-14,                                        // below 10^-14, 17 digits 1.000…e-14
      0x1p-25, 100000000.005859375,                // ties at the 17th digit: ...12|5, ...37|5
  };
  // clang-format on
  int64_t index = 0;
  for (const double value : kSpecial) {
    if (!check_value(value, index++)) return calls;
  }

  char text[64];
  for (; index < value_count; ++index) {
    double value = 0.0;
    const int decimals = kUsedDecimals[index / 10 % 4];
    int aimed_decimals = -1;  // the decimals that the value was made for, when not `decimals`
    switch (index % 10) {
      case 0:  // any bit pattern: every magnitude, subnormals, infinities and NaNs
        value = std::bit_cast<double>(static_cast<uint64_t>(random()));
        break;
      case 1:  // a decimal mantissa of any power of ten
        std::snprintf(text, sizeof text, "%lld.%lldE%lld", static_cast<long long>(uniform(1, 9)),
                      static_cast<long long>(uniform(0, 999999999999999)),
                      static_cast<long long>(uniform(-330, 310)));
        value = from_text(text);
        break;
      case 2:  // the common range: frequencies, percentages and counts
        value = std::ldexp(static_cast<double>(uniform(0, (int64_t{1} << 53) - 1)),
                           static_cast<int>(uniform(-60, 10)));
        break;
      case 3:  // a whole number up to 2^53, or a half above one
      {
        const int64_t whole = uniform(0, (int64_t{1} << uniform(0, 53)) - 1);
        value = static_cast<double>(whole) +
                (uniform(0, 1) == 1 && whole < (int64_t{1} << 52) ? 0.5 : 0.0);
        break;
      }
      case 4:    // a few steps either side of a rounding boundary of `decimals` decimals:
      case 5: {  // kept digits, then a 5 (twice as often as the other kinds)
        const int64_t kept = uniform(0, (int64_t{1} << uniform(0, 50)) - 1);
        std::snprintf(text, sizeof text, "%lld5E-%d", static_cast<long long>(kept), decimals + 1);
        value = from_text(text);
        for (int64_t step = uniform(-3, 3); step != 0; step += step < 0 ? 1 : -1) {
          value = std::nextafter(value, step < 0 ? 0.0 : INFINITY);
        }
        break;
      }
      case 6: {  // a 4, 9s, then 8, 9 or another digit, and one last digit past the kept ones
        // At most 17 digits in all, so that the double's 17-digit form keeps the pattern or
        // comes out next to it.
        std::string digits = std::to_string(uniform(0, 99999));
        const int nines = static_cast<int>(uniform(1, 14 - static_cast<int64_t>(digits.size())));
        digits += '4' + std::string(nines, '9');
        digits += "8907"[uniform(0, 3)];
        digits += static_cast<char>('0' + uniform(0, 9));
        const int dropped = nines + 3;
        std::snprintf(text, sizeof text, "%sE-%d", digits.c_str(), decimals + dropped);
        value = from_text(text);
        if (uniform(0, 1) == 1) value = std::nextafter(value, uniform(0, 1) == 1 ? 0.0 : INFINITY);
        break;
      }
      case 7:  // around the exponent form's threshold of 255 characters
        value = std::ldexp(1.0 + static_cast<double>(uniform(0, (int64_t{1} << 52) - 1)) * 0x1p-52,
                           static_cast<int>(uniform(838, 853)));
        break;
      case 8: {  // a few steps either side of a power of ten (the 17-digit form of a double just
        // below one can round up into it) or of an end of the integer path, 2^-53 and 10^15;
        // with decimals up to the integer path's limit of 19 kept digits and past it, or about
        // 14, up to which it takes any value below 2^-53 as zero
        int exponent = static_cast<int>(uniform(-18, 16));
        const int64_t which = uniform(0, 7);
        if (which == 0) {
          value = 0x1p-53;
          exponent = -16;
        } else if (which == 1) {
          value = 1e15;
          exponent = 15;
        } else {
          std::snprintf(text, sizeof text, "1E%d", exponent);
          value = from_text(text);
        }
        for (int64_t step = uniform(-3, 3); step != 0; step += step < 0 ? 1 : -1) {
          value = std::nextafter(value, step < 0 ? 0.0 : INFINITY);
        }
        aimed_decimals = uniform(0, 1) == 0
                             ? std::max(0, 18 - exponent + static_cast<int>(uniform(-3, 2)))
                             : static_cast<int>(uniform(12, 16));
        break;
      }
      default: {  // ties: exactly halfway between two 17-digit forms, or near where the
        // rounding rule turns
        if (uniform(0, 1) == 0) {
          // c·2^-(q+1) with c odd is c·5^q / 2 · 10^-q: when c·5^q / 2 has 17 digits before its
          // point, the value has 18 significant digits and the last is a 5. The decimals show
          // the 17th digit, or round just above it.
          const int q = static_cast<int>(uniform(1, 24));
          int64_t five_q = 1;
          for (int k = 0; k < q; ++k) five_q *= 5;
          const int64_t low = (20000000000000000 + five_q - 1) / five_q;
          const int64_t high =
              std::min<int64_t>(199999999999999999 / five_q, (int64_t{1} << 53) - 1);
          int64_t c = uniform(low, high) | 1;
          if (c > high) c -= 2;
          value = std::ldexp(static_cast<double>(c), -(q + 1));
          aimed_decimals = std::max(0, q + static_cast<int>(uniform(-3, 2)));
        } else {
          // With k dropped digits after `aimed` decimals the rule turns between the 17-digit
          // forms that end in 4…979 and 4…980 (4, k-3 nines, then 8: up), or 4 / 49 / 499 and
          // 5 / 50 / 500 for k up to 3. The value halfway between, and a few steps either side.
          const int k = static_cast<int>(uniform(1, 17));
          const int aimed = static_cast<int>(uniform(0, 8));
          std::string digits;
          if (k < 17) {
            int64_t kept_low = 1;  // 10^(16 - k): the kept digits are 17 - k, the first not 0
            for (int n = k; n < 16; ++n) kept_low *= 10;
            digits = std::to_string(uniform(kept_low, kept_low * 10 - 1));
          }
          digits += k == 1   ? "4"
                    : k == 2 ? "49"
                    : k == 3 ? "499"
                             : "4" + std::string(k - 3, '9') + "79";
          digits += '5';
          std::snprintf(text, sizeof text, "%sE-%d", digits.c_str(), aimed + k + 1);
          value = from_text(text);
          for (int64_t step = uniform(-2, 2); step != 0; step += step < 0 ? 1 : -1) {
            value = std::nextafter(value, step < 0 ? 0.0 : INFINITY);
          }
          aimed_decimals = aimed;
        }
        break;
      }
    }
    if (!check_value(value, index, aimed_decimals)) return calls;
  }
  return calls;
}

#endif  // HW_TESTS_CONSOLE_FORMAT_FIXED_CHECK_H_
