// The table mode's numbers: the quick six-digit path checked against to_chars, the exact
// %.6g of the binary value, over every magnitude, next to every power of ten and at ties.
#include "table/number_output.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Real(double value) {
  std::string text;
  AppendReal(text, value);
  return text;
}

std::string Reference(double value) {
  if (value == 0) return "0";
  char digits[32];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  return std::string(digits, end.ptr);
}

TEST(NumberOutputTest, WritesTheShortestSixDigitForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.6556636, "0.655664"},
      {5.35496e-6, "5.35496e-06"},
      {24.16, "24.16"},
      {1, "1"},
      {0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {1e6, "1e+06"},
      {999999.4, "999999"},
      {999999.6, "1e+06"},
      {1e-5, "1e-05"},
      {0.0001, "0.0001"},
      {-0.25, "-0.25"},
      {123456.5, "123456"},
      {123457.5, "123458"},
      {1e-300, "1e-300"},
      {4.9e-324, "4.94066e-324"},
      {2147483647, "2.14748e+09"},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.value), c.text) << c.value;
}

TEST(NumberOutputTest, AgreesWithToCharsEverywhere) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (int i = 0; i < 200000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const double signed_value = i % 7 == 0 ? -value : value;
    ASSERT_EQ(Real(signed_value), Reference(signed_value)) << signed_value;
  }
  // Next to each power of ten, where the decade of a value is easy to get wrong.
  for (int e = -20; e <= 25; ++e) {
    double value = std::pow(10.0, e);
    for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 8; ++step) {
      ASSERT_EQ(Real(value), Reference(value)) << value;
      value = std::nextafter(value, std::numeric_limits<double>::infinity());
    }
  }
  // Halfway between two six-digit values, and one unit in the last place to either side.
  for (int e = -12; e <= 15; ++e) {
    for (const double digits : {100000.5, 123456.5, 999999.5, 314159.5}) {
      const double tie = digits * std::pow(10.0, e - 5);
      for (const double value : {std::nextafter(tie, 0.0), tie, std::nextafter(tie, 1e300)}) {
        ASSERT_EQ(Real(value), Reference(value)) << value;
      }
    }
  }
  // Frequencies and p-values as the table makes them: ratios of whole numbers.
  for (int64_t n = 1; n <= 3000; n += 7) {
    for (int64_t a = 0; a <= 2 * n; a += 13) {
      const double value = static_cast<double>(a) / static_cast<double>(2 * n);
      ASSERT_EQ(Real(value), Reference(value)) << a << "/" << 2 * n;
    }
  }
}

TEST(NumberOutputTest, WholeNumbers) {
  std::string text;
  AppendWhole(text, 0);
  text += ' ';
  AppendWhole(text, 2147483647);
  text += ' ';
  AppendWhole(text, -12);
  EXPECT_EQ(text, "0 2147483647 -12");
}

}  // namespace
