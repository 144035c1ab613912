#include "entry/genotype_counts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts are rounded to the nearest whole number with halves to the even one, never through
// the decimal rounding of the number text (which would turn 2.5 into 3).
TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int64_t expected;
  };
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.5, 0},
      {1.5, 2},
      {0.4, 0},
      {-0.4, 0},
      {2.4999999, 2},
      {2.5000001, 3},
      {7.0, 7},
      {-0.0, 0},
      {9007199254740992.0, 9007199254740992},
      {1.26e17, 126000000000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
  }
}

// The whole number passes through an integer, so a rounded -0.4 is a plain 0, not -0.
TEST(RoundHalfEvenTest, RoundedNegativeFractionIsPlainZero) {
  EXPECT_FALSE(std::signbit(static_cast<double>(RoundHalfEven(-0.4))));
}

}  // namespace
