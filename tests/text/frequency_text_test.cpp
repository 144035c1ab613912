#include "text/frequency_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Five decimals down to 0.001, three significant digits below, a power of ten below 1e-9; the
// edges where rounding moves a figure into the next form.
TEST(FrequencyTextTest, NeverFewerThanThreeSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0.00000"}, Case{1, "1.00000"}, Case{0.09, "0.09000"}, Case{0.001, "0.00100"},
        Case{0.000995, "0.00100"}, Case{0.000994, "0.000994"}, Case{0.0004, "0.000400"},
        Case{0.000719, "0.000719"}, Case{2.5e-5, "0.0000250"}, Case{1e-6, "0.00000100"},
        Case{1.0 / 2147483647, "4.66e-10"}, Case{1e-9, "0.00000000100"},
        Case{9.996e-6, "0.0000100"}, Case{4.9e-324, "4.94e-324"}}) {
    EXPECT_EQ(FrequencyText(c.value), c.text) << c.value;
  }
  // A square root agrees with its square as both show: q = 0.005 beside q^2 = 0.0000250.
  EXPECT_EQ(FrequencyText(std::sqrt(2.5e-5)), "0.00500");
}

TEST(FrequencyTextTest, PowersOfTen) {
  EXPECT_EQ(PowerOfTenText(12), "1e12");
  EXPECT_EQ(PowerOfTenText(std::log10(2.5e12)), "2.5e12");
  EXPECT_EQ(PowerOfTenText(std::log10(9.996e11)), "1e12");
  EXPECT_EQ(WithoutTrailingZeros("2.500"), "2.5");
  EXPECT_EQ(WithoutTrailingZeros("2500"), "2500");
  EXPECT_EQ(WithoutTrailingZeros("3.000"), "3");
}

}  // namespace
