#include "report/ternary_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct PointCase {
  const char* name;
  TwoAlleleShares shares;
  double second_allele;
  double heterozygotes;
};

TEST(TernaryGeometryTest, CornersAndSamples) {
  const PointCase cases[] = {
      {"A/A corner", {1, 0, 0}, 0, 0},
      {"B/B corner", {0, 0, 1}, 1, 0},
      {"A/B apex", {0, 1, 0}, 0.5, 1},
      {"45/30/25", {0.45, 0.30, 0.25}, 0.40, 0.30},
      {"MN", {0.298, 0.489, 0.213}, 0.4575, 0.489},
      {"no B/B: on the left side", {0.7, 0.3, 0}, 0.15, 0.3},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TernaryPoint point = TernaryPointOf(c.shares);
    EXPECT_NEAR(point.second_allele, c.second_allele, 1e-15);
    EXPECT_NEAR(point.heterozygotes, c.heterozygotes, 1e-15);
  }
}

// Samples in Hardy-Weinberg proportions lie on the parabola; samples without one homozygote on
// the sides; both meet at the corners, and the parabola's top is half way up.
TEST(TernaryGeometryTest, ParabolaAndSidesHoldTheirSamples) {
  for (int i = 0; i <= 40; ++i) {
    const double q = i / 40.0;
    const double p = 1 - q;
    SCOPED_TRACE(q);
    const TernaryPoint equilibrium = TernaryPointOf({p * p, 2 * p * q, q * q});
    EXPECT_NEAR(equilibrium.second_allele, q, 1e-15);
    EXPECT_NEAR(EquilibriumHeterozygotes(q), equilibrium.heterozygotes, 1e-15);
    EXPECT_LE(EquilibriumHeterozygotes(q), MostHeterozygotes(q));
    const TernaryPoint side =
        q <= 0.5 ? TernaryPointOf({1 - 2 * q, 2 * q, 0}) : TernaryPointOf({0, 2 * p, 1 - 2 * p});
    EXPECT_NEAR(side.second_allele, q, 1e-15);
    EXPECT_NEAR(MostHeterozygotes(q), side.heterozygotes, 1e-15);
  }
  EXPECT_EQ(EquilibriumHeterozygotes(0), 0);
  EXPECT_EQ(EquilibriumHeterozygotes(1), 0);
  EXPECT_EQ(EquilibriumHeterozygotes(0.5), 0.5);
  EXPECT_EQ(MostHeterozygotes(0.5), 1);
}

// Pearson's statistic over the three classes, the long way.
double PearsonChiSquare(double n, double q, double heterozygotes) {
  const double p = 1 - q;
  const double observed[3] = {n * (p - heterozygotes / 2), n * heterozygotes,
                              n * (q - heterozygotes / 2)};
  const double expected[3] = {n * p * p, n * 2 * p * q, n * q * q};
  double statistic = 0;
  for (int i = 0; i < 3; ++i) {
    statistic += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
  }
  return statistic;
}

// At both boundaries the chi-square statistic is its 5% critical value (where the triangle
// does not cut the band first), and between them it is smaller.
TEST(TernaryGeometryTest, ChiSquareBandIsWhereTheStatisticReachesItsCriticalValue) {
  for (const int64_t n : {20, 100, 1000, 1000000}) {
    for (const double q : {0.1, 0.25, 0.4575, 0.5, 0.8}) {
      SCOPED_TRACE(::testing::Message() << n << " " << q);
      const HeterozygoteRange band = ChiSquareBand(q, n);
      EXPECT_LT(band.lowest, EquilibriumHeterozygotes(q));
      EXPECT_GT(band.highest, EquilibriumHeterozygotes(q));
      EXPECT_LT(PearsonChiSquare(n, q, (band.lowest + band.highest) / 2), 3.8414588);
      if (band.lowest > 0) {
        EXPECT_NEAR(PearsonChiSquare(n, q, band.lowest), 3.8414588, 1e-6);
      }
      if (band.highest < MostHeterozygotes(q)) {
        EXPECT_NEAR(PearsonChiSquare(n, q, band.highest), 3.8414588, 1e-6);
      } else {
        EXPECT_EQ(band.highest, MostHeterozygotes(q));
      }
    }
  }
  // A tiny sample's band takes the whole height of the triangle.
  const HeterozygoteRange tiny = ChiSquareBand(0.5, 2);
  EXPECT_EQ(tiny.lowest, 0);
  EXPECT_EQ(tiny.highest, 1);
}

struct FiveCase {
  int64_t population;
  std::vector<double> lines;
};

TEST(TernaryGeometryTest, LinesOfAnExpectedCountOfFive) {
  const FiveCase cases[] = {
      {1, {}},
      {5, {}},                                            // q = 1: at the corner
      {6, {1 - std::sqrt(5.0 / 6), std::sqrt(5.0 / 6)}},  // crossed: no q expects 5 of both
      {20, {0.5}},
      {100, {std::sqrt(0.05), 1 - std::sqrt(0.05)}},
      {2147483647, {std::sqrt(5.0 / 2147483647), 1 - std::sqrt(5.0 / 2147483647)}},
  };
  for (const FiveCase& c : cases) {
    SCOPED_TRACE(c.population);
    const std::vector<double> lines = ExpectedFiveLines(c.population);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-15);
  }
  // Between the lines of 100 every expected count is at least 5; just outside, one is below.
  const std::vector<double> lines = ExpectedFiveLines(100);
  const auto smallest_expected = [](double q) {
    const double p = 1 - q;
    return std::min({100 * p * p, 100 * 2 * p * q, 100 * q * q});
  };
  for (double q = lines[0]; q <= lines[1]; q += 0.001) EXPECT_GE(smallest_expected(q), 5 - 1e-9);
  EXPECT_LT(smallest_expected(lines[0] - 0.001), 5);
  EXPECT_LT(smallest_expected(lines[1] + 0.001), 5);
}

}  // namespace
