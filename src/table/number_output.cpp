#include "table/number_output.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace {

constexpr int kDigits = 6;

// 10^0 .. 10^22: every one of them is a double exactly, so that a multiplication or a division
// by one of them is a single correctly rounded operation.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// |value| * 10^(5 - exponent), correctly rounded.
double Scaled(double magnitude, int exponent) {
  const int shift = kDigits - 1 - exponent;
  return shift >= 0 ? magnitude * kPowersOfTen[shift] : magnitude / kPowersOfTen[-shift];
}

// The reference: to_chars's general form with a precision is printf's %g, made from the exact
// binary value.
char* WriteByToChars(char* at, double value) {
  return std::to_chars(at, at + kRealRoom, value, std::chars_format::general, kDigits).ptr;
}

// Eight characters, the first in the low byte of `bytes`, stored from `at` on.
void StoreBytes(char* at, uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &bytes, 8);
  } else {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(bytes >> (8 * i));
  }
}

// The six digits `significand` (100000..999999) times 10^(exponent - 5) in the form of %g,
// written from `at` on (with room for kRealRoom characters, some of them written over); returns
// the end. The digits are formed in one register, the first in its low byte, and stored eight
// bytes at a time; the trailing zeros are found from its bits.
char* WriteDigits(char* at, bool negative, uint32_t significand, int exponent) {
  // Two digits at a time from a table: three short divisions where six would form a chain.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto pair = [](uint32_t value) {
    return static_cast<uint64_t>(static_cast<unsigned char>(kPairs[2 * value])) |
           static_cast<uint64_t>(static_cast<unsigned char>(kPairs[2 * value + 1])) << 8;
  };
  const uint32_t high = significand / 10000;
  const uint32_t rest = significand - high * 10000;
  const uint32_t middle = rest / 100;
  const uint32_t low = rest - middle * 100;
  const uint64_t digits = pair(high) | pair(middle) << 16 | pair(low) << 32;
  // The last digit that stays (trailing zeros go): the highest byte that is not '0'; the first
  // digit never is.
  constexpr uint64_t kZeros = 0x303030303030;
  const int last = (63 - std::countl_zero(digits ^ kZeros)) / 8;
  if (negative) *at++ = '-';
  if (exponent < -4 || exponent >= kDigits) {
    *at = static_cast<char>(digits & 0xff);
    if (last > 0) {
      at[1] = '.';
      StoreBytes(at + 2, digits >> 8);
      at += last + 2;
    } else {
      at += 1;
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *at++ = static_cast<char>('0' + magnitude / 100);
    *at++ = static_cast<char>('0' + magnitude / 10 % 10);
    *at++ = static_cast<char>('0' + magnitude % 10);
    return at;
  }
  if (exponent < 0) {
    // 0.000ddd: at most four zeros after the point.
    StoreBytes(at, 0x303030303030'2e30);  // "0.000000"
    at += 1 - exponent;
    StoreBytes(at, digits);
    return at + last + 1;
  }
  StoreBytes(at, digits);
  if (last <= exponent) return at + exponent + 1;
  at[exponent + 1] = '.';
  StoreBytes(at + exponent + 2, digits >> (8 * (exponent + 1)));
  return at + last + 2;
}

}  // namespace

char* WriteWhole(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

void AppendWhole(std::string& out, int64_t value) {
  char digits[24];
  out.append(digits, WriteWhole(digits, value));
}

void AppendReal(std::string& out, double value) {
  char text[kRealRoom];
  out.append(text, WriteReal(text, value));
}

char* WriteReal(char* at, double value) {
  if (value == 0) {
    *at = '0';
    return at + 1;
  }
  // The digits come from one correctly rounded scaling of the value by an exact power of ten,
  // whose result is within half a unit in its last place of the true product: when that
  // product is not within 1e-6 of a rounding tie, rounding the double gives the digits of the
  // exact value, those of to_chars. Ties, and values outside about 1e-15 .. 1e21 (whose
  // scaling would need a power of ten that no double holds exactly), go to to_chars.
  const double magnitude = std::fabs(value);
  // floor(log10(magnitude)) from the binary exponent, at most one too small: 78913 / 2^18 is
  // log10(2) to six digits. The scaled value then says where the decade really begins.
  const int binary_exponent =
      static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52) - 1023;  // the sign bit is 0
  int exponent = (binary_exponent * 78913) >> 18;
  if (!std::isfinite(magnitude) || exponent < -15 || exponent > 20) {
    return WriteByToChars(at, value);
  }
  double scaled = Scaled(magnitude, exponent);
  if (scaled >= 1e6) scaled = Scaled(magnitude, ++exponent);
  if (scaled < 1e5) scaled = Scaled(magnitude, --exponent);
  // The tie is looked for beside the rounding, not before it, so that the digits wait on one
  // addition and one conversion: scaled + 0.5 (below 2^20) rounds only where scaled is within
  // 2^-33 of a tie, which goes to to_chars, and elsewhere its floor is the rounded significand.
  const double fraction = scaled - static_cast<double>(static_cast<int64_t>(scaled));
  if (std::fabs(fraction - 0.5) < 1e-6) return WriteByToChars(at, value);
  uint32_t significand = static_cast<uint32_t>(scaled + 0.5);  // positive: the cast floors it
  if (significand == 1'000'000) {
    significand = 100'000;
    ++exponent;
  }
  return WriteDigits(at, value < 0, significand, exponent);
}
