#include "stats/chi_square_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Gauss-Legendre nodes and weights on [-1, 1], by Newton's method on the Legendre polynomial.
struct Quadrature {
  std::vector<long double> nodes;
  std::vector<long double> weights;
};

Quadrature GaussLegendre(int order) {
  Quadrature rule;
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int i = 1; i <= order; ++i) {
    long double x = std::cos(pi * (i - 0.25L) / (order + 0.5L));
    long double derivative = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      long double p0 = 1;
      long double p1 = x;
      for (int n = 2; n <= order; ++n) {
        const long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
        p0 = p1;
        p1 = p2;
      }
      derivative = order * (x * p1 - p0) / (x * x - 1);
      const long double step = p1 / derivative;
      x -= step;
      if (std::fabs(step) < 1e-19L) break;
    }
    rule.nodes.push_back(x);
    rule.weights.push_back(2 / ((1 - x * x) * derivative * derivative));
  }
  return rule;
}

// The slow reference: the tail integral of the density, with t = x + s^2 so that the
// integrand 2s (x + s^2)^(a-1) e^(-s^2/2) is smooth, over panels that are fine near s = 0.
long double ReferenceTail(double statistic, int degrees_of_freedom) {
  static const Quadrature rule = GaussLegendre(20);
  const long double x = statistic;
  const long double a = degrees_of_freedom / 2.0L;
  std::vector<long double> breaks = {0};
  for (long double s = 1e-5L; s < 0.01L; s *= 2) breaks.push_back(s);
  for (long double s = 0.01L; s <= 16.0L; s += 0.025L) breaks.push_back(s);
  long double integral = 0;
  for (std::size_t panel = 0; panel + 1 < breaks.size(); ++panel) {
    const long double middle = (breaks[panel] + breaks[panel + 1]) / 2;
    const long double half_width = (breaks[panel + 1] - breaks[panel]) / 2;
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
      const long double s = middle + half_width * rule.nodes[i];
      integral += half_width * rule.weights[i] * 2 * s * std::pow(1 + s * s / x, a - 1) *
                  std::exp(-s * s / 2);
    }
  }
  // e^(-x/2) x^(a-1) / (2^a Gamma(a)) in front of the integral, taken as one exponential.
  return std::exp(-x / 2 + (a - 1) * std::log(x) - a * std::log(2.0L) - std::lgamma(a)) * integral;
}

TEST(ChiSquareUpperTailTest, MatchesTheIntegralOfTheDensity) {
  const double statistics[] = {1e-6, 0.01, 0.1, 0.5, 1,    2,   3.841458820694124,
                               5,    7.5,  10,  15,  20,   30,  50,
                               100,  200,  400, 700, 1000, 1300};
  for (int df = 1; df <= 14; ++df) {
    for (const double x : statistics) {
      const long double reference = ReferenceTail(x, df);
      if (reference < 1e-300L) continue;
      const double tail = ChiSquareUpperTail(x, df);
      EXPECT_LE(std::fabs((tail - reference) / reference), 1e-12L)
          << "x = " << x << ", df = " << df << ": " << tail << " against " << (double)reference;
    }
  }
}

struct TableCase {
  double statistic;
  int degrees_of_freedom;
  double tail;
};

// Critical values of the printed tables and closed forms.
const TableCase kTableCases[] = {
    {3.841458820694124, 1, 0.05}, {6.634896601021214, 1, 0.01},
    {5.991464547107979, 2, 0.05}, {2, 2, 0.36787944117144233},  // e^-1
    {7.814727903251178, 3, 0.05}, {18.307038053275146, 10, 0.05},
};

TEST(ChiSquareUpperTailTest, GivesPublishedCriticalValues) {
  for (const TableCase& c : kTableCases) {
    EXPECT_NEAR(ChiSquareUpperTail(c.statistic, c.degrees_of_freedom), c.tail, c.tail * 1e-12)
        << c.statistic << " with " << c.degrees_of_freedom << " d.f.";
  }
}

TEST(ChiSquareUpperTailTest, EdgesGiveNumbersNotNaN) {
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ChiSquareUpperTail(0, 1), 1);
  EXPECT_EQ(ChiSquareUpperTail(-1, 3), 1);
  EXPECT_EQ(ChiSquareUpperTail(5, 0), 1);
  EXPECT_EQ(ChiSquareUpperTail(infinity, 2), 0);
  // Far beyond 1e-300 the tail may underflow, but never to a NaN or above 1.
  for (int df = 1; df <= 14; ++df) {
    const double tail = ChiSquareUpperTail(1e6, df);
    EXPECT_TRUE(tail >= 0 && tail < 1e-300) << df;
    EXPECT_LE(ChiSquareUpperTail(1e-300, df), 1) << df;
  }
}

}  // namespace
