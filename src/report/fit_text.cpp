#include "report/fit_text.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace {

// Below this a p is written in scientific form; above it in decimals, which a glance cannot read
// as a larger number ("0.0001764", where "1.764e-4" reads as 1.764).
constexpr double kScientificBelow = 0.0001;
constexpr int kSignificantDigits = 4;
// A p just below the level shows at most this many significant digits (0.0499999).
constexpr int kMostDigitsNearTheLevel = 6;
constexpr std::size_t kLongestStatistic = 16;
constexpr double kScientificFrom = 1e16;

// "5.355e-6": `digits` significant digits and the decimal exponent.
std::string ScientificText(double value, int digits) {
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  const double mantissa = value / std::pow(10.0, exponent);
  std::string text = FormatFixed(mantissa, digits - 1, 0);
  if (text.starts_with("10")) {  // 9.9996 rounds up into the next decade
    ++exponent;
    text = FormatFixed(mantissa / 10, digits - 1, 0);
  }
  return text + "e" + IntToText(exponent);
}

}  // namespace

std::string MidPValueText(const ExactTest& exact) {
  if (exact.method == ExactMethod::kSampled && exact.p_value == 0) return ExactPValueText(exact);
  return PValueText(exact.mid_p_value);
}

std::string SignificantText(double value, int digits) {
  if (!(value > 0)) return "0";
  if (value < kScientificBelow) return ScientificText(value, digits);
  const int exponent = static_cast<int>(std::floor(std::log10(value)));
  // Decimals that leave `digits` significant digits: 0.6379, 0.01744, 1.000.
  const int decimals = std::max(digits - 1 - exponent, 0);
  std::string text = FormatFixed(value, decimals, 0);
  // 0.0099996 rounds up to 0.010000, a digit too many for the next decade.
  if (decimals > 0 && ParseReal(text).value >= std::pow(10.0, exponent + 1)) {
    text = FormatFixed(value, decimals - 1, 0);
  }
  return text;
}

std::string PValueText(double p) {
  if (p < kSmallestShownP) return "p < 1e-300";
  return "p = " + SignificantText(p);
}

std::string ExactPValueText(const ExactTest& exact) {
  if (exact.method == ExactMethod::kSampled && exact.p_value == 0 && exact.tables > 0) {
    return "p < " + SignificantText(UpperBoundOfNone(exact.tables), 2);
  }
  const double p = exact.p_value;
  if (p < kSmallestShownP) return "p < 1e-300";
  std::string digits = SignificantText(p);
  // Four digits may round a p just below the level up to it; a few more show the side it is on.
  auto reads_at_level = [&] {
    return p < kSignificanceLevel && ParseReal(digits).value >= kSignificanceLevel;
  };
  for (int more = kSignificantDigits + 1; reads_at_level() && more <= kMostDigitsNearTheLevel;
       ++more) {
    digits = SignificantText(p, more);
  }
  // Closer to the level than that, the figure would be longer than its line allows: what the
  // reading rests on is said as it is.
  if (reads_at_level()) return "p < " + SignificantText(kSignificanceLevel, 1);
  return "p = " + digits;
}

std::string StatisticText(double statistic) {
  if (!std::isfinite(statistic)) return FormatFixed(statistic, 4, 0);
  // Below 10^16 the whole part has at most 16 digits, so some number of decimals fits.
  if (std::fabs(statistic) < kScientificFrom) {
    for (int decimals = 4; decimals >= 0; --decimals) {
      std::string text = FormatFixed(statistic, decimals, 0);
      if (text.size() <= kLongestStatistic) return text;
    }
  }
  return ScientificText(statistic, kSignificantDigits);
}

std::string StatisticText(double statistic, double p_value) {
  std::string text = StatisticText(statistic);
  // Four decimals round a statistic below 0.00005 to zero; its p shows four digits, below 1
  // from 0.99995 down.
  if (statistic > 0 && text == "0.0000" && p_value < 0.99995) text = SignificantText(statistic);
  return text;
}

double UpperBoundOfNone(int64_t tables) {
  // P(no table of `tables` as extreme) = (1 - p)^tables = 5% at the bound.
  return -std::expm1(std::log(0.05) / static_cast<double>(tables));
}

std::string DegreesOfFreedomText(int degrees_of_freedom) {
  return IntToText(degrees_of_freedom) +
         (degrees_of_freedom == 1 ? " degree of freedom" : " degrees of freedom");
}

std::string FixationText(double f) {
  std::string text = FormatFixed(f, 5, 0);
  if (text == "-0.00000") text = "0.00000";
  return text;
}
