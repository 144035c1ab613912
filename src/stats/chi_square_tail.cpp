#include "stats/chi_square_tail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stats/log_factorial.h"

double ChiSquareUpperTail(double statistic, int degrees_of_freedom) {
  if (degrees_of_freedom < 1 || !(statistic > 0)) return 1;
  if (std::isinf(statistic)) return 0;
  const double half = statistic / 2;
  // Only the sums below need it: one degree of freedom (a two-allele test) is erfc alone.
  const double log_statistic = degrees_of_freedom > 1 ? std::log(statistic) : 0;
  // Every term is formed as one exp of its logarithm: e^(-x/2) alone falls into the subnormal
  // range (and loses its digits) long before the tail reaches 1e-300 at many degrees of freedom.
  double tail = 0;
  if (degrees_of_freedom % 2 == 0) {
    // Q = e^(-x/2) * sum over j < k/2 of (x/2)^j / j!
    const double log_half = log_statistic - std::numbers::ln2;
    for (int j = 0; j < degrees_of_freedom / 2; ++j) {
      tail += std::exp(-half + j * log_half - LogFactorial(j));
    }
  } else {
    // Q = erfc(sqrt(x/2)) + sqrt(2/pi) e^(-x/2) * sum over 1 <= j <= (k-1)/2 of
    //     x^(j-1/2) / (1 * 3 * ... * (2j-1))
    const double log_root_two_over_pi = 0.5 * std::log(2 / std::numbers::pi);
    double log_odd_product = 0;
    for (int j = 1; j <= (degrees_of_freedom - 1) / 2; ++j) {
      log_odd_product += std::log(2.0 * j - 1);
      tail += std::exp(log_root_two_over_pi - half + (j - 0.5) * log_statistic - log_odd_product);
    }
    tail += std::erfc(std::sqrt(half));
  }
  return std::min(tail, 1.0);
}
