// Conversions between numbers and text: FormatFixed, RoundHalfEven, IntToText, ParseInteger,
// ParseReal.
#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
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
  if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return std::string(text);
  std::string padded(static_cast<std::size_t>(width), ' ');
  text.copy(padded.data() + (padded.size() - text.size()), text.size());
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

// ---------------------------------------------------------------- the integer path
//
// For the values that the screens show (frequencies, percentages, counts) the digits come from
// exact integer arithmetic on the double's binary form instead of its text: the same 17-digit
// form, the same rule, without to_chars.

// GCC's and Clang's unsigned 128-bit integer; standard C++ has none.
__extension__ using Uint128 = unsigned __int128;

// The integer path covers decimal exponents from -16 to 14, so it scales by 10^1 to 10^32.
constexpr int kMaxScale = 32;

// 5^0 to 5^32. 5^32 < 2^75, so that a 53-bit significand times any of them stays below 2^128.
constexpr std::array<Uint128, kMaxScale + 1> kPowersOfFive = [] {
  std::array<Uint128, kMaxScale + 1> powers{};
  powers[0] = 1;
  for (int k = 1; k <= kMaxScale; ++k) powers[k] = powers[k - 1] * 5;
  return powers;
}();

// 10^0 to 10^19, all below 2^64.
constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// The rounding rule over k dropped digits (1 to 17), read as one k-digit integer t: up when
// t >= 5·10^(k-1) (a first digit of 5 or more), and from k = 4 on also when t is 4, k-3 nines,
// an 8 or a 9 and one digit, that is 5·10^(k-1) - 20 <= t. So up exactly when t reaches this.
constexpr std::array<uint64_t, 18> kRoundsUpFrom = [] {
  std::array<uint64_t, 18> from{};
  for (std::size_t k = 1; k < from.size(); ++k) {
    from[k] = 5 * kPowersOfTen[k - 1] - (k >= 4 ? 20 : 0);
  }
  return from;
}();

// The kept number of the text of |value| with `decimals` decimals, its digits without the point
// (0.36000 is 36000), the rule applied. Empty where the integer path does not reach: from 10^15
// on, below 2^-53 with more than 14 decimals, and when the kept number could pass 19 digits.
std::optional<uint64_t> KeptNumber(double magnitude, int decimals) {
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biased_exponent = static_cast<int>(bits >> 52);  // the sign bit is clear
  if (biased_exponent < 1023 - 53) {
    // Below 2^-53 (zero and the subnormals too) with at most 14 decimals, the value times
    // 10^decimals is below 0.012: the first dropped digit is a zero, and nothing rounds.
    if (decimals <= 14) return 0;
    return std::nullopt;
  }
  if (!(magnitude < 1e15)) return std::nullopt;

  // magnitude = significand / 2^shift exactly, with shift from 3 to 105 in this range.
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - biased_exponent;
  // 2^b <= magnitude < 2^(b+1) for b = biased_exponent - 1023, so the decimal exponent is
  // floor(b·log10(2)) or one more; 78913 / 2^18 is log10(2) closely enough for |b| < 1000.
  int exponent = ((biased_exponent - 1023) * 78913 >> 18) + 1;

  // The 17 significant digits are magnitude·10^(16 - exponent) rounded to an integer. With
  // 10^p = 5^p·2^p that is significand·5^p / 2^(shift - p): the product stays below
  // 2^53·5^32 < 2^128 and the division is a shift, so both are exact. The shift is at least 1:
  // from 2^(52 - shift) <= magnitude < 10^(exponent + 1) follows shift - p > 32.6 -
  // 2.33·exponent, above 0 for every exponent up to 14; so the half below is a whole number.
  int scale = 16 - exponent;
  Uint128 scaled = significand * kPowersOfFive[static_cast<std::size_t>(scale)];
  int scaled_shift = shift - scale;
  if ((scaled >> scaled_shift) < kPowersOfTen[16]) {  // below 10^exponent: one place lower
    --exponent;
    ++scale;
    scaled *= 5;
    --scaled_shift;
  }
  assert(scale >= 1 && scale <= kMaxScale && scaled_shift >= 1);
  // Rounded to nearest, a tie to the even digit, as to_chars rounds the exact binary value.
  uint64_t digits = static_cast<uint64_t>(scaled >> scaled_shift);
  const Uint128 rest = scaled & ((Uint128{1} << scaled_shift) - 1);
  const Uint128 half = Uint128{1} << (scaled_shift - 1);
  if (rest > half || (rest == half && digits % 2 == 1)) ++digits;
  if (digits == kPowersOfTen[17]) {
    // 9.99…995 and more rounded up into the next power of ten: 1.000… with the next exponent.
    // The double 1e-14 (9.99999999999999998819e-15) does so.
    digits = kPowersOfTen[16];
    ++exponent;
  }

  // `dropped` digits of the 17 lie past the last kept decimal: none (and zeros after the 17)
  // when it is 0 or less, all of them and an implied zero first when it is 18 or more.
  if (exponent + decimals > 18) return std::nullopt;  // the kept number could reach 10^19
  const int dropped = 16 - exponent - decimals;
  if (dropped <= 0) return digits * kPowersOfTen[static_cast<std::size_t>(-dropped)];
  if (dropped >= 18) return 0;
  const uint64_t unit = kPowersOfTen[static_cast<std::size_t>(dropped)];
  return digits / unit + (digits % unit >= kRoundsUpFrom[static_cast<std::size_t>(dropped)]);
}

// "00" to "99": the text takes its digits two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes the digits of `kept` before `end` with `decimals` of them after a point, and at least
// one before it; returns where they start. Unsigned is uint32_t where the number fits it, as
// 32-bit division by 100 is cheaper.
template <typename Unsigned>
char* KeptDigits(Unsigned kept, int decimals, char* end) {
  char* p = end;
  const auto last_two_digits = [&] {
    p -= 2;
    std::memcpy(p, &kDigitPairs[kept % 100 * 2], 2);
    kept /= 100;
  };
  const auto last_digit = [&] {
    *--p = static_cast<char>('0' + kept % 10);
    kept /= 10;
  };
  int left = decimals;
  for (; left >= 2; left -= 2) last_two_digits();
  if (left == 1) last_digit();
  if (decimals > 0) *--p = '.';
  while (kept >= 100) last_two_digits();
  if (kept >= 10) {
    last_two_digits();
  } else {
    last_digit();
  }
  return p;
}

// The text of a kept number with `decimals` decimals, made from the end of `buffer`: the sign,
// the integer part (at least one digit), and the point and the decimals when there are any, then
// blanks before it up to `width` characters as far as the buffer goes. The integer path gives at
// most 19 digits and 34 decimals, so at most 37 characters.
std::string_view KeptText(bool negative, uint64_t kept, int decimals, int width,
                          char (&buffer)[kTextBuffer]) {
  char* const end = buffer + kTextBuffer;
  char* p = kept <= UINT32_MAX ? KeptDigits(static_cast<uint32_t>(kept), decimals, end)
                               : KeptDigits(kept, decimals, end);
  if (negative) *--p = '-';
  while (end - p < width && p != buffer) *--p = ' ';
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

}  // namespace

std::string FormatFixed(double value, int decimals, int width) {
  if (std::isnan(value)) return PadLeft("Nan", width);
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return PadLeft(negative ? "-Inf" : "+Inf", width);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const double magnitude = std::fabs(value);
  char buffer[kTextBuffer];
  if (const std::optional<uint64_t> kept = KeptNumber(magnitude, decimals)) {
    return PadLeft(KeptText(negative, *kept, decimals, width, buffer), width);
  }
  const DecimalForm form = SeventeenDigits(magnitude);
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

int64_t RoundHalfEven(double value) {
  assert(std::isfinite(value) && std::fabs(value) < 9.2e18);
  // The default rounding mode of the floating-point environment rounds halves to even.
  assert(std::fegetround() == FE_TONEAREST);
  return static_cast<int64_t>(std::nearbyint(value));
}
