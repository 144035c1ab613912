// How far observed counts stand from expected ones: Pearson's chi-square and the
// likelihood-ratio G summed class by class, and a statistic with its chi-square p. Shared by
// the genotype and the phenotype tests, so that both add the same terms in the same way.
#ifndef HW_STATS_DISCREPANCY_H_
#define HW_STATS_DISCREPANCY_H_

#include <algorithm>
#include <cmath>

#include "stats/chi_square_tail.h"
#include "stats/fit_types.h"

// Expected counts below this make the chi-square approximation doubtful.
inline constexpr double kSmallExpected = 5;

// The classes' shares of Pearson's statistic and of G = 2 sum O ln(O/E); `expected` > 0.
struct Discrepancy {
  double pearson = 0;
  double likelihood = 0;

  void Add(double observed, double expected) {
    const double difference = observed - expected;
    pearson += difference * difference / expected;
    if (observed > 0) likelihood += 2 * observed * std::log(observed / expected);
  }
};

inline ChiSquare MakeChiSquare(double statistic, int degrees_of_freedom) {
  // G adds terms of both signs and may come out a rounding error below 0 for a perfect fit.
  const double clamped = std::max(statistic, 0.0);
  return {clamped, degrees_of_freedom, ChiSquareUpperTail(clamped, degrees_of_freedom)};
}

#endif  // HW_STATS_DISCREPANCY_H_
