#include "report/fit_text.h"

#include <algorithm>
#include <cmath>

#include "console/number_text.h"

namespace {

constexpr double kScientificBelow = 0.001;
constexpr int kSignificantDigits = 4;

}  // namespace

std::string SignificantText(double value) {
  if (!(value > 0)) return "0";
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  if (value >= kScientificBelow) {
    // Decimals that leave four significant digits: 0.6379, 0.01744, 1.000.
    int decimals = std::max(kSignificantDigits - 1 - exponent, 0);
    std::string text = FormatFixed(value, decimals, 0);
    // 0.0099996 rounds up to 0.010000, a digit too many for the next decade.
    if (decimals > 0 && ParseReal(text).value >= std::pow(10.0, exponent + 1)) {
      text = FormatFixed(value, decimals - 1, 0);
    }
    return text;
  }
  double mantissa = value / std::pow(10.0, exponent);
  std::string digits = FormatFixed(mantissa, kSignificantDigits - 1, 0);
  if (digits.starts_with("10")) {  // 9.9996 rounds up into the next decade
    ++exponent;
    digits = FormatFixed(mantissa / 10, kSignificantDigits - 1, 0);
  }
  return digits + "e" + IntToText(exponent);
}

std::string PValueText(double p) {
  if (p < kSmallestShownP) return "p < 1e-300";
  return "p = " + SignificantText(p);
}

std::string ExactPValueText(const ExactTest& exact) {
  if (exact.method == ExactMethod::kSampled && exact.p_value == 0 && exact.tables > 0) {
    return "p < " + SignificantText(1.0 / static_cast<double>(exact.tables));
  }
  return PValueText(exact.p_value);
}

std::string StatisticText(double statistic) { return FormatFixed(statistic, 4, 0); }

std::string DegreesOfFreedomText(int degrees_of_freedom) {
  return IntToText(degrees_of_freedom) +
         (degrees_of_freedom == 1 ? " degree of freedom" : " degrees of freedom");
}

std::string FixationText(double f) {
  std::string text = FormatFixed(f, 5, 0);
  if (text == "-0.00000") text = "0.00000";
  return text;
}
