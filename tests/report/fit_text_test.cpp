#include "report/fit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct PCase {
  double p;
  const char* text;
};

TEST(FitTextTest, PValuesKeepFourSignificantDigits) {
  const PCase cases[] = {
      {1.0, "p = 1.000"},
      {0.6379073, "p = 0.6379"},
      {0.6556635, "p = 0.6557"},
      {0.05, "p = 0.05000"},
      {0.049996, "p = 0.05000"},  // rounds up to the level: still shows
                                  // its digits
      {0.017442, "p = 0.01744"},
      {0.0099996, "p = 0.01000"},  // rounded into the next decade, four
                                   // digits kept
      {0.001, "p = 0.001000"},
      {0.00099996, "p = 0.001000"},
      {0.0001764, "p = 0.0001764"},  // decimals down to 0.0001, not 1.764e-4 read as 1.764
      {0.0001, "p = 0.0001000"},
      {0.000099996, "p = 1.000e-4"},
      {5.355e-6, "p = 5.355e-6"},
      {1e-300, "p = 1.000e-300"},
      {9.99e-301, "p < 1e-300"},
      {0.0, "p < 1e-300"},
  };
  for (const PCase& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(PValueText(c.p), c.text);
  }
}

// A sampled estimate is only as fine as the number of tables drawn.
TEST(FitTextTest, ExactPValues) {
  // None of 100,000 random tables as extreme: p is below 3.0e-5 with 95% confidence.
  EXPECT_EQ(ExactPValueText({0.0, ExactMethod::kSampled, 100000, 0.0}), "p < 3.0e-5");
  EXPECT_EQ(ExactPValueText({0.0, ExactMethod::kSampled, 1000, 0.0}), "p < 0.0030");
  EXPECT_EQ(ExactPValueText({0.0, ExactMethod::kEnumerated, 3851, 0.0}), "p < 1e-300");
  EXPECT_EQ(ExactPValueText({0.09877, ExactMethod::kSampled, 100000, 0.00094}), "p = 0.09877");
  EXPECT_EQ(ExactPValueText({5.355e-6, ExactMethod::kEnumerated, 3851, 0.0}), "p = 5.355e-6");
}

// The exact p that the reading at 5% rests on: just below the level it shows the digits that
// put it below (up to six, then only that it is below); at the level and above, four as any p.
TEST(FitTextTest, ExactPValuesNearTheLevel) {
  const struct {
    double p;
    const char* text;
  } cases[] = {
      {0.0499971, "p = 0.049997"}, {0.049996, "p = 0.049996"}, {0.0499999, "p = 0.0499999"},
      {0.04999996, "p < 0.05"},    {0.04995, "p = 0.04995"},   {0.049949, "p = 0.04995"},
      {0.05, "p = 0.05000"},       {0.0500004, "p = 0.05000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExactPValueText({c.p, ExactMethod::kEnumerated, 458, 0.0}), c.text) << c.p;
  }
}

// A statistic has 4 decimals, fewer when its text would pass 16 characters, and from 10^16 on
// the scientific form, so that the line keeps to 79 cells with the longest other texts.
TEST(FitTextTest, LargeStatisticsKeepToSixteenCharacters) {
  const struct {
    double statistic;
    const char* text;
  } cases[] = {
      {1809040310.571346, "1809040310.5713"},
      {12345678901.234567, "12345678901.2346"},
      {123456789012.34567, "123456789012.346"},
      {1234567890123.4567, "1234567890123.46"},
      {999999999999999.9, "1000000000000000"},
      {9999999999999998.0, "9999999999999998"},
      {1e16, "1.000e16"},
      {23058434365629600.0, "2.306e16"},
      {9.99996e20, "1.000e21"},
      {1.5e300, "1.500e300"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatisticText(c.statistic), c.text) << c.statistic;
}

TEST(FitTextTest, FiguresAroundThePValues) {
  EXPECT_EQ(SignificantText(0.0009412), "0.0009412");
  EXPECT_EQ(SignificantText(0.00009412), "9.412e-5");
  EXPECT_EQ(SignificantText(0.0), "0");
  EXPECT_EQ(StatisticText(0.2214896), "0.2215");
  EXPECT_EQ(StatisticText(24.2), "24.2000");
  // 99999 A/A, 1 A/a, 0 a/a: a chi-square of 2.5e-6 with p = 0.9987 shows its digits.
  EXPECT_EQ(StatisticText(2.50001e-6, 0.99874), "2.500e-6");
  EXPECT_EQ(StatisticText(2.50001e-6, 0.99999), "0.0000");
  EXPECT_EQ(StatisticText(0, 1), "0.0000");
  EXPECT_EQ(DegreesOfFreedomText(1), "1 degree of freedom");
  EXPECT_EQ(DegreesOfFreedomText(10), "10 degrees of freedom");
  // A fixation index of (nearly) zero never shows a minus sign; real negatives do.
  EXPECT_EQ(FixationText(-1e-9), "0.00000");
  EXPECT_EQ(FixationText(-0.0), "0.00000");
  EXPECT_EQ(FixationText(-0.0147), "-0.01470");
  EXPECT_EQ(FixationText(1.0), "1.00000");
}

}  // namespace
