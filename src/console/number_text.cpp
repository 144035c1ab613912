// Conversions between numbers and text: FormatFixed, IntToText, ParseInteger,
// ParseReal.
#include "console/number_text.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Longest text that FormatFixed writes in fixed-point form, and the longest text that the
// parsers accept.
constexpr std::size_t kMaxTextLength = 255;

// Decimals beyond this always give a text longer than kMaxTextLength ("0." and the decimals),
// so the exponent form follows anyway; the clamp only bounds the work.
constexpr int kMaxDecimals = 300;

constexpr int kSignificantDigits = 17;

// The 17 significant digits of |value| and its decimal exponent: |value| is
// digits[0].digits[1..16] × 10^exponent. Zero gives seventeen zeros and exponent 0.
struct DecimalForm {
  char digits[kSignificantDigits];
  int exponent = 0;
};

DecimalForm SeventeenDigits(double magnitude) {
  // "d.dddddddddddddddde+XX": to_chars rounds the exact binary value correctly, a tie to the
  // even digit, and needs neither the locale nor the heap.
  char buffer[32];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                    kSignificantDigits - 1);
  assert(end.ec == std::errc() && end.ptr - buffer > kSignificantDigits + 3);
  DecimalForm form;
  form.digits[0] = buffer[0];
  std::memcpy(form.digits + 1, buffer + 2, kSignificantDigits - 1);
  const char* p = buffer + kSignificantDigits + 1;  // the "e"
  const bool negative_exponent = p[1] == '-';
  for (p += 2; p < end.ptr; ++p) form.exponent = form.exponent * 10 + (*p - '0');
  if (negative_exponent) form.exponent = -form.exponent;
  return form;
}

// The rounding rule over the dropped digits: up when the first is 5 or more, or when the
// dropped digits are exactly 4, one or more 9s, an 8 or a 9, and one last digit.
bool RoundsUp(std::string_view dropped) {
  if (dropped.empty()) return false;
  if (dropped[0] >= '5') return true;
  const std::size_t n = dropped.size();
  if (dropped[0] != '4' || n < 4) return false;
  for (std::size_t k = 1; k + 2 < n; ++k) {
    if (dropped[k] != '9') return false;
  }
  return dropped[n - 2] == '8' || dropped[n - 2] == '9';
}

// Adds one unit of the last place to the decimal digits in [first, last), passing over a
// decimal point; returns true when the carry runs out of the first digit (the digits are then
// all zeros and a leading 1 is missing).
bool Increment(char* first, char* last) {
  while (last != first) {
    --last;
    if (*last == '.') continue;
    if (*last != '9') {
      ++*last;
      return false;
    }
    *last = '0';
  }
  return true;
}

std::string PadLeft(std::string_view text, int width) {
  const std::size_t size = std::max(text.size(), static_cast<std::size_t>(width > 0 ? width : 0));
  std::string padded(size, ' ');
  text.copy(padded.data() + (size - text.size()), text.size());
  return padded;
}

// The digit of the place 10^place: one of the 17 significant digits, or a zero outside them.
char DigitAt(const DecimalForm& form, int place) {
  const int index = form.exponent - place;
  return index >= 0 && index < kSignificantDigits ? form.digits[index] : '0';
}

// Room for the longest text, and for a sign and a carry before the digits while they are made.
constexpr std::size_t kTextBuffer = kMaxTextLength + 2;

// The fixed-point text without padding, made in `buffer`; empty when it would be longer than
// kMaxTextLength.
std::string_view FixedText(bool negative, const DecimalForm& form, int decimals,
                           char (&buffer)[kTextBuffer]) {
  // Places run from `top` (10^top) down to 10^-decimals. The integer part has top + 1 digits
  // (its first one is nonzero unless top is 0), and a carry out of it adds one.
  const int e = form.exponent;
  const int top = e > 0 ? e : 0;
  const std::size_t shortest = (negative ? 1 : 0) + static_cast<std::size_t>(top) + 1 +
                               (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
  if (shortest > kMaxTextLength) return {};

  // buffer[0] and buffer[1] stay free for the sign and the carry.
  char* const first = buffer + 2;
  char* out = first;
  for (int place = top; place >= 0; --place) *out++ = DigitAt(form, place);
  if (decimals > 0) {
    *out++ = '.';
    for (int place = -1; place >= -decimals; --place) *out++ = DigitAt(form, place);
  }
  // The dropped digits start at place 10^-(decimals + 1). When that place lies above the
  // first significant digit, the first dropped digit is a zero and nothing rounds.
  const int first_dropped = e + decimals + 1;  // its position in form.digits
  std::string_view dropped;
  if (first_dropped >= 0 && first_dropped < kSignificantDigits) {
    dropped = std::string_view(form.digits + first_dropped,
                               static_cast<std::size_t>(kSignificantDigits - first_dropped));
  }
  char* start = first;
  if (RoundsUp(dropped) && Increment(first, out)) *--start = '1';
  // Leading zeros of the integer part go, all but its last digit.
  while (*start == '0' && start + 1 < out && start[1] != '.') ++start;
  if (negative) *--start = '-';
  const std::size_t length = static_cast<std::size_t>(out - start);
  if (length > kMaxTextLength) return {};
  return std::string_view(start, length);
}

// The exponent form: a blank or "-", d.d, "E", the exponent's sign and at least three digits.
std::string_view ExponentText(bool negative, const DecimalForm& form, char (&buffer)[kTextBuffer]) {
  char kept[2] = {form.digits[0], form.digits[1]};
  int exponent = form.exponent;
  if (RoundsUp(std::string_view(form.digits + 2, kSignificantDigits - 2)) &&
      Increment(kept, kept + 2)) {
    kept[0] = '1';  // 9.9 became 10.0: renormalise to 1.0 with the next exponent
    ++exponent;
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;  // at most 324
  char* out = buffer;
  *out++ = negative ? '-' : ' ';
  *out++ = kept[0];
  *out++ = '.';
  *out++ = kept[1];
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

}  // namespace

std::string FormatFixed(double value, int decimals, int width) {
  if (std::isnan(value)) return PadLeft("Nan", width);
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return PadLeft(negative ? "-Inf" : "+Inf", width);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const DecimalForm form = SeventeenDigits(std::fabs(value));
  char buffer[kTextBuffer];
  std::string_view text = FixedText(negative, form, decimals, buffer);
  if (text.empty()) text = ExponentText(negative, form, buffer);
  return PadLeft(text, width);
}

std::string IntToText(int64_t value) {
  // Magnitude in unsigned arithmetic, so that INT64_MIN needs no special case.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return std::string(p, end);
}

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;  // never a digit of any base
}

ParsedInteger IntegerError(std::size_t index) {
  ParsedInteger result;
  result.error_position = static_cast<int>(index) + 1;
  return result;
}

}  // namespace

ParsedInteger ParseInteger(std::string_view text) {
  if (text.size() > kMaxTextLength) return IntegerError(kMaxTextLength);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n) {
    const char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (c == '%') {
      base = 2;
      ++i;
    } else if (c == '&') {
      base = 8;
      ++i;
    }
  }
  if (i == n) return IntegerError(n);

  // Decimal: a magnitude up to 2^31 (for "-") or 2^31 - 1. With a prefix: a bit pattern of at
  // most 32 bits. Every step keeps the magnitude within these limits, so uint64 never overflows.
  const uint64_t limit = base != 10 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= base) return IntegerError(i);
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return IntegerError(i);
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  ParsedInteger result;
  result.value = static_cast<int32_t>(bits);  // modular since C++20
  return result;
}

namespace {

ParsedReal RealError(std::size_t index) {
  ParsedReal result;
  result.error_position = static_cast<int>(index) + 1;
  return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c =
        text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] - 'A' + 'a') : text[k];
    if (c != lower[k]) return false;
  }
  return true;
}

}  // namespace

ParsedReal ParseReal(std::string_view text) {
  if (text.size() > kMaxTextLength) return RealError(kMaxTextLength);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return RealError(n);

  const std::string_view rest = text.substr(i);
  ParsedReal result;
  if (EqualsIgnoringCase(rest, "inf")) {
    const double inf = std::numeric_limits<double>::infinity();
    result.value = negative ? -inf : inf;
    return result;
  }
  if (EqualsIgnoringCase(rest, "nan")) {
    result.value = std::numeric_limits<double>::quiet_NaN();
    return result;
  }

  // Validate, and build a normalised copy: sign, digits "." digits, "e" exponent. Empty runs
  // become "0", so "." and "5." and ".5" all read as from_chars and strtod expect.
  std::string number = negative ? "-" : "";
  const std::size_t int_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  number.append(i > int_start ? text.substr(int_start, i - int_start) : "0");
  number += '.';
  if (i < n && text[i] == '.') {
    ++i;
    const std::size_t frac_start = i;
    while (i < n && IsDigit(text[i])) ++i;
    number.append(i > frac_start ? text.substr(frac_start, i - frac_start) : "0");
  } else {
    number += '0';
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i == n) return RealError(n);
    bool exponent_negative = false;
    bool signed_exponent = false;
    if (text[i] == '+' || text[i] == '-') {
      exponent_negative = text[i] == '-';
      signed_exponent = true;
      ++i;
    }
    const std::size_t exp_start = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (!signed_exponent && i == exp_start) return RealError(i);
    // Leading zeros do not count; an exponent of 6 or more digits lies far beyond the range
    // of any mantissa of at most 255 digits, so 99999 gives the same result.
    std::string_view exp_digits = text.substr(exp_start, i - exp_start);
    while (!exp_digits.empty() && exp_digits.front() == '0') exp_digits.remove_prefix(1);
    if (!exp_digits.empty()) {
      number += exponent_negative ? "e-" : "e";
      number.append(exp_digits.size() > 5 ? std::string_view("99999") : exp_digits);
    }
  }
  if (i < n) return RealError(i);

  // from_chars gives the nearest double, as strtod does, in a fraction of strtod's time. Out of
  // range it gives no value; strtod then gives HUGE_VAL or 0 as wanted (the program never calls
  // setlocale, so strtod reads "." as the decimal point).
  const std::from_chars_result read =
      std::from_chars(number.data(), number.data() + number.size(), result.value);
  if (read.ec != std::errc()) result.value = std::strtod(number.c_str(), nullptr);
  return result;
}
