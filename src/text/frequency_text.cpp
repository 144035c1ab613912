#include "text/frequency_text.h"

#include <cmath>
#include <string>

#include "text/number_text.h"

namespace {

constexpr int kDecimals = 5;
constexpr int kSignificantDigits = 3;
// Five decimals keep three significant digits from 0.00100 on; 0.000995 rounds up to it.
constexpr double kFiveDecimalsFrom = 0.000995;
constexpr double kPowerOfTenBelow = 1e-9;

}  // namespace

std::string WithoutTrailingZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string PowerOfTenText(double log_value) {
  int exponent = static_cast<int>(std::floor(log_value));
  std::string mantissa = FormatFixed(std::pow(10.0, log_value - exponent), 2, 0);
  if (mantissa == "10.00") {  // 9.996 rounds up into the next decade
    ++exponent;
    mantissa = "1";
  }
  return WithoutTrailingZeros(mantissa) + "e" + IntToText(exponent);
}

std::string FrequencyText(double value) {
  if (!(value >= kFiveDecimalsFrom)) {
    if (value > 0 && value < kPowerOfTenBelow) return PowerOfTenText(std::log10(value));
    if (value > 0) {
      const int decade = static_cast<int>(std::floor(std::log10(value)));
      const int decimals = kSignificantDigits - 1 - decade;
      const std::string text = FormatFixed(value, decimals, 0);
      // 9.996e-6 rounds up into the next decade, a digit too many for it.
      if (ParseReal(text).value >= std::pow(10.0, decade + 1)) {
        return FormatFixed(value, decimals - 1, 0);
      }
      return text;
    }
  }
  return FormatFixed(value, kDecimals, 0);
}
