#include "stats/log_factorial.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Below this the values come from a table (64 KiB, filled at first use in a fraction of a
// millisecond): the cells of most tables that are drawn at random lie below it. At and above
// it the Stirling series is exact to far below a unit in the last place with three correction
// terms (the next is < 1e-30).
constexpr int64_t kTableSize = kLogFactorialTableSize;
// Ratios whose smaller argument reaches this are formed from the Stirling series' difference.
constexpr int64_t kStirlingRatioFrom = 1024;
// Arguments this close are divided out as one product: most ratios of neighbouring tables.
constexpr int64_t kProductSteps = 8;
// The most terms of one LogFactorialRatioSum (a hypergeometric probability ratio).
constexpr int kMaxSumTerms = 4;

const std::array<double, kTableSize>& Table() {
  static const std::array<double, kTableSize> table = [] {
    std::array<double, kTableSize> values{};
    for (int64_t k = 0; k < kTableSize; ++k) {
      values[static_cast<std::size_t>(k)] = std::lgamma(static_cast<double>(k) + 1.0);
    }
    return values;
  }();
  return table;
}

// ln((k + d)! / k!) for k + d < kTableSize and 1 <= d <= kProductSteps, at
// [k * kProductSteps + d - 1] (half a MiB, filled at first use): the sum ln(k + 1) + ... +
// ln(k + d) of the logarithms, added in that order, so that a ratio of close, small factorials
// is one look-up, with neither the logarithm of a product nor the rounding of two large
// log-factorials. The ratios of neighbouring tables are mostly of this kind.
const std::vector<double>& CloseRatios() {
  static const std::vector<double> table = [] {
    std::array<double, kTableSize> logarithms{};
    for (int64_t k = 1; k < kTableSize; ++k) {
      logarithms[static_cast<std::size_t>(k)] = std::log(static_cast<double>(k));
    }
    std::vector<double> values(static_cast<std::size_t>(kTableSize * kProductSteps));
    for (int64_t k = 0; k < kTableSize; ++k) {
      double sum = 0;
      for (int64_t d = 1; d <= kProductSteps && k + d < kTableSize; ++d) {
        sum += logarithms[static_cast<std::size_t>(k + d)];
        values[static_cast<std::size_t>(k * kProductSteps + d - 1)] = sum;
      }
    }
    return values;
  }();
  return table;
}

// The Stirling series' correction to ln Gamma(z): 1/(12z) - 1/(360z^3) + 1/(1260z^5).
double StirlingCorrection(double z) {
  const double inverse = 1.0 / z;
  const double inverse_square = inverse * inverse;
  return inverse * (1.0 / 12.0 - inverse_square * (1.0 / 360.0 - inverse_square * (1.0 / 1260.0)));
}

// The d = a - b factors between a! and b! lie symmetrically around M = (a + b + 1) / 2; summing
// ln(M + k) = ln M + k/M - k^2/(2M^2) + ... over them, the odd powers cancel, and the sums of
// the even powers of the k are polynomials in d (S_2 = d(d^2-1)/12, S_4 = d(d^2-1)(3d^2-7)/240,
// S_6 = d(d^2-1)(3d^4-18d^2+31)/1344, S_8 = d(d^2-1)(5d^6-55d^4+239d^2-381)/11520):
//   ln(a!/b!) = d ln M - S_2 / (2 M^2) - S_4 / (4 M^4) - S_6 / (6 M^6) - S_8 / (8 M^8) - ...
// (odd in d, so it holds for a < b too). The next term is below |d| (d/M)^10 / 10^5: where
// |d| (d/M)^10 < 1e-12 this one logarithm replaces the Stirling difference (a logarithm, a
// log1p and two divisions). Most ratios of the tables that are drawn at random are of this kind.
bool MidpointApplies(int64_t a, int64_t b, double d, double middle) {
  if (a < kStirlingRatioFrom || b < kStirlingRatioFrom) return false;
  const double ratio = d * d / (middle * middle);
  const double ratio_square = ratio * ratio;
  return std::fabs(d) * ratio_square * ratio_square * ratio < 1e-12;
}

// The terms after d ln M, given 1 / M^2.
double MidpointCorrection(double d, double inverse_square) {
  const double d2 = d * d;
  const double u = inverse_square;
  return -d * (d2 - 1) * u *
         (1.0 / 24 + u * ((3 * d2 - 7) * (1.0 / 960) +
                          u * ((3 * d2 * d2 - 18 * d2 + 31) * (1.0 / 8064) +
                               u * (((5 * d2 - 55) * d2 + 239) * d2 - 381) * (1.0 / 92160))));
}

}  // namespace

double LogFactorial(int64_t n) {
  assert(n >= 0);
  if (n < kTableSize) return Table()[static_cast<std::size_t>(n)];
  // ln n! = ln Gamma(z) with z = n + 1 = (z - 1/2) ln z - z + ln(2 pi) / 2 + correction.
  const double z = static_cast<double>(n) + 1.0;
  constexpr double kHalfLogTwoPi = 0.91893853320467274178;
  return (z - 0.5) * std::log(z) - z + kHalfLogTwoPi + StirlingCorrection(z);
}

double LogFactorialRatio(int64_t a, int64_t b) {
  assert(a >= 0 && b >= 0);
  if (a == b) return 0;
  const int64_t low = std::min(a, b);
  const int64_t high = std::max(a, b);
  if (high < kTableSize) {
    if (high - low <= kProductSteps) {
      const double sum =
          CloseRatios()[static_cast<std::size_t>(low * kProductSteps + (high - low) - 1)];
      return a > b ? sum : -sum;
    }
    if (low < kStirlingRatioFrom) {
      const std::array<double, kTableSize>& table = Table();
      return table[static_cast<std::size_t>(a)] - table[static_cast<std::size_t>(b)];
    }
  }
  if (high - low <= kProductSteps) {
    // One logarithm of the product (low+1)...(high), at most (2^63)^8: far inside double range.
    double product = 1;
    for (int64_t j = low + 1; j <= high; ++j) product *= static_cast<double>(j);
    return a > b ? std::log(product) : -std::log(product);
  }
  // Below this the difference of two table values is exact to about 1e-12; from it on the
  // Stirling forms, whose next term is below 1e-24 there, lose nothing to cancellation.
  if (low < kStirlingRatioFrom) return LogFactorial(a) - LogFactorial(b);
  {
    const double d = static_cast<double>(a - b);
    const double middle = (static_cast<double>(a) + static_cast<double>(b) + 1) / 2;
    if (MidpointApplies(a, b, d, middle)) {
      return d * std::log(middle) + MidpointCorrection(d, 1 / (middle * middle));
    }
  }
  // With za = a + 1, zb = b + 1 and d = a - b, the Stirling forms subtract to
  //   d ln zb + (a + 1/2) log1p(d / zb) - d + correction(za) - correction(zb),
  // where no term is of the size of ln a! itself: the cancellation between two values of
  // order n ln n, which would cost about 1e-5 at n = 2^31, never happens.
  const double za = static_cast<double>(a) + 1.0;
  const double zb = static_cast<double>(b) + 1.0;
  const double difference = static_cast<double>(a - b);
  return difference * std::log(zb) + (static_cast<double>(a) + 0.5) * std::log1p(difference / zb) -
         difference + (StirlingCorrection(za) - StirlingCorrection(zb));
}

double LogFactorialRatioSum(const FactorialRatio* terms, int count) {
  assert(count <= kMaxSumTerms);
  int64_t unit = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t d = terms[i].a - terms[i].b;
    if (d != 0 && (unit == 0 || std::abs(d) < unit)) unit = std::abs(d);
  }
  if (unit == 0) return 0;
  // The terms that take the midpoint form share one logarithm,
  //   sum of sign * d * ln M = unit * ln(numerator / denominator),
  // with each M^(|sign * d / unit|) in the numerator or the denominator.
  double sum = 0;
  double numerator = 1;
  double denominator = 1;
  for (int i = 0; i < count; ++i) {
    const FactorialRatio& term = terms[i];
    const int64_t d = term.a - term.b;
    const int multiple = d == unit        ? 1
                         : d == -unit     ? -1
                         : d == 2 * unit  ? 2
                         : d == -2 * unit ? -2
                                          : 0;
    const double middle = (static_cast<double>(term.a) + static_cast<double>(term.b) + 1) / 2;
    if (multiple == 0 || !MidpointApplies(term.a, term.b, static_cast<double>(d), middle)) {
      sum += term.sign * LogFactorialRatio(term.a, term.b);
      continue;
    }
    const double power = multiple == 2 || multiple == -2 ? middle * middle : middle;
    if ((term.sign > 0) == (multiple > 0)) {
      numerator *= power;
    } else {
      denominator *= power;
    }
    sum += term.sign * MidpointCorrection(static_cast<double>(d), 1 / (middle * middle));
  }
  return sum + static_cast<double>(unit) * std::log(numerator / denominator);
}
