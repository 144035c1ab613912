#include "stats/log_factorial.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace {

// Below this the values come from a table; at and above it the Stirling series is exact to
// far below a unit in the last place with three correction terms (the next is < 1e-24).
constexpr int64_t kTableSize = 1024;
// Arguments this close are divided out as one product: most ratios of neighbouring tables.
constexpr int64_t kProductSteps = 8;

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

// The Stirling series' correction to ln Gamma(z): 1/(12z) - 1/(360z^3) + 1/(1260z^5).
double StirlingCorrection(double z) {
  const double inverse = 1.0 / z;
  const double inverse_square = inverse * inverse;
  return inverse * (1.0 / 12.0 - inverse_square * (1.0 / 360.0 - inverse_square / 1260.0));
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
  if (high - low <= kProductSteps) {
    // One logarithm of the product (low+1)...(high), at most (2^63)^8: far inside double range.
    double product = 1;
    for (int64_t j = low + 1; j <= high; ++j) product *= static_cast<double>(j);
    return a > b ? std::log(product) : -std::log(product);
  }
  if (low < kTableSize) return LogFactorial(a) - LogFactorial(b);
  // The d factors low+1..high lie symmetrically around M = (low + high + 1) / 2; summing
  // ln(M + k) = ln M + k/M - k^2/(2M^2) + ... over them, the odd powers cancel:
  //   d ln M - S2 / (2 M^2) - S4 / (4 M^4) - ..., with S2 = d(d^2-1)/12 and
  //   S4 = d(d^2-1)(3d^2-7)/240.
  // The next term is below d (d/M)^6 / 2000: where d (d/M)^6 < 1e-16 this one logarithm replaces
  // the Stirling difference (a logarithm, a log1p and two divisions). Most ratios of the tables
  // that are drawn at random are of this kind.
  const double d = static_cast<double>(high - low);
  const double middle = (static_cast<double>(low) + static_cast<double>(high) + 1) / 2;
  const double relative = d / middle;
  const double relative_square = relative * relative;
  if (d * relative_square * relative_square * relative_square < 1e-16) {
    const double inverse_square = 1 / (middle * middle);
    const double d_square_less_one = d * d - 1;
    const double sum =
        d * std::log(middle) - d * d_square_less_one * inverse_square *
                                   (1.0 / 24 + (3 * d * d - 7) * inverse_square / 960);
    return a > b ? sum : -sum;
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
