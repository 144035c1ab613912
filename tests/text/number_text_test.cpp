// FormatFixed, RoundHalfEven, IntToText, ParseInteger, ParseReal.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "text/format_fixed_check.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- FormatFixed

struct FixedCase {
  double value;
  int decimals;
  int width;
  const char* expected;
};

class FormatFixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, GivesText) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.expected)
      << "value " << c.value << " decimals " << c.decimals << " width " << c.width;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatFixedTest,
    testing::Values(
        // Rounding from the 17-digit form, not from the exact binary value: 2.675 is
        // 2.6749999999999998 and 1.005 is 1.0049999999999999, both below the half.
        FixedCase{2.675, 2, 0, "2.68"},  // 2.6749999999999998: 4, 9s, 9, 8
        FixedCase{1.005, 2, 0, "1.01"},  // 1.0049999999999999
        FixedCase{0.125, 2, 0, "0.13"},  // exact tie rounds up
        FixedCase{0.123455, 5, 0, "0.12346"}, FixedCase{0.5, 0, 0, "1"}, FixedCase{2.5, 0, 0, "3"},
        FixedCase{1.5, 0, 0, "2"},
        // Width.
        FixedCase{1.0, 5, 8, " 1.00000"}, FixedCase{0.25, 5, 8, " 0.25000"},
        FixedCase{0.36, 5, 8, " 0.36000"}, FixedCase{0.36, 5, 0, "0.36000"},
        FixedCase{12.5, 1, 3, "12.5"},  // no truncation when the text is wider
        FixedCase{-1.0, 0, 4, "  -1"},
        // Carries, sign, integer digit.
        FixedCase{99.995, 2, 0, "100.00"}, FixedCase{9.999999, 2, 0, "10.00"},
        FixedCase{0.999996, 5, 0, "1.00000"}, FixedCase{-0.000001, 5, 0, "-0.00000"},
        FixedCase{-0.0, 5, 0, "-0.00000"}, FixedCase{-0.0, 0, 0, "-0"}, FixedCase{0.0, 0, 0, "0"},
        FixedCase{0.0, 2, 0, "0.00"}, FixedCase{-2.675, 2, 0, "-2.68"}, FixedCase{0.4, 0, 0, "0"},
        FixedCase{100.0, 0, 0, "100"}, FixedCase{36.0, 0, 0, "36"},
        FixedCase{12.345, 2, 0, "12.35"},  // 12.345000000000001
        // Implied digits: zeros beyond the 17, leading zeros below the last kept decimal.
        FixedCase{1e20, 0, 0, "100000000000000000000"},
        FixedCase{1e20, 2, 0, "100000000000000000000.00"},
        FixedCase{123456789012345678.0, 0, 0, "123456789012345680"},
        FixedCase{0.000006, 5, 0, "0.00001"}, FixedCase{0.000004, 5, 0, "0.00000"},
        FixedCase{0.000005, 5, 0, "0.00001"}, FixedCase{0.0000009, 5, 0, "0.00000"},
        FixedCase{1e-300, 2, 0, "0.00"}, FixedCase{-1e-300, 2, 0, "-0.00"},
        // Negative decimals count as 0.
        FixedCase{2.5, -3, 0, "3"},
        // Infinity and NaN, padded too.
        FixedCase{kInf, 2, 0, "+Inf"}, FixedCase{-kInf, 5, 0, "-Inf"},
        FixedCase{std::nan(""), 5, 0, "Nan"}, FixedCase{kInf, 5, 8, "    +Inf"},
        FixedCase{std::nan(""), 0, 5, "  Nan"}));

// The 4-9s rule over exactly the dropped digits (the next test checks the 17-digit forms).
INSTANTIATE_TEST_SUITE_P(
    FourNinesRule, FormatFixedTest,
    testing::Values(
        // Dropped 499999999999999 (4, 9s, 9, 9): up.
        FixedCase{0.12499999999999999, 2, 0, "0.13"},
        // Dropped 49999999999981 (4, 9s, 8, 1): up, although below the half.
        FixedCase{1.2349999999999981, 2, 0, "1.24"},
        // 4, 9, 9 and then zeros: no rounding.
        FixedCase{1.2349900000000000, 2, 0, "1.23"},
        // 4, 9s, then 7 where [89] is required: no rounding.
        FixedCase{1.2349999999999970, 2, 0, "1.23"},
        // First dropped digit 4 followed by a non-9: no rounding.
        FixedCase{1.2348999999999999, 2, 0, "1.23"},
        // 4.9999999999999990e-04: with 2 decimals the dropped digits start with an implied
        // zero (no); with 3 they are the 17 digits themselves (4, 9s, 9, 0: up).
        FixedCase{0.0004999999999999999, 2, 0, "0.00"},
        FixedCase{0.0004999999999999999, 3, 0, "0.001"},
        FixedCase{0.0004999999999999999, 4, 0, "0.0005"},
        // Four dropped digits, the shortest match: "4998" and "4990" (4, 9, [89], digit) and
        // "4989" (9+ is one 9, then 8, 9) round up; "4978" does not.
        FixedCase{1.2345678901114998, 12, 0, "1.234567890112"},
        FixedCase{1.2345678901124990, 12, 0, "1.234567890113"},
        FixedCase{1.2345678901114989, 12, 0, "1.234567890112"},
        FixedCase{1.2345678901114978, 12, 0, "1.234567890111"},
        // Three dropped digits "499" are too few: no.
        FixedCase{1.2345678901100499, 13, 0, "1.2345678901100"}));

// Where the digits come from exact integer arithmetic (from 2^-53 up to 10^15, with up to 19
// kept digits) and where they stop doing so: the same text either side of every edge.
INSTANTIATE_TEST_SUITE_P(
    IntegerPathEdges, FormatFixedTest,
    testing::Values(
        // 2^-53, the smallest value whose digits the integer path makes: 15 decimals drop them
        // all, 16 keep the first, 34 show all 17 and two zeros (19 kept digits), 35 pass to the
        // text path.
        FixedCase{0x1p-53, 14, 0, "0.00000000000000"},
        FixedCase{0x1p-53, 15, 0, "0.000000000000000"},
        FixedCase{0x1p-53, 16, 0, "0.0000000000000001"},
        FixedCase{0x1p-53, 34, 0, "0.0000000000000001110223024625156500"},
        FixedCase{0x1p-53, 35, 0, "0.00000000000000011102230246251565000"},
        FixedCase{-0x1p-53, 16, 0, "-0.0000000000000001"},
        // Just below 2^-53 at most 14 decimals give zeros without the digits; more take the
        // text path.
        FixedCase{0x1.fffffffffffffp-54, 14, 0, "0.00000000000000"},
        FixedCase{0x1.fffffffffffffp-54, 16, 0, "0.0000000000000001"},
        FixedCase{5e-324, 5, 8, " 0.00000"},
        // The double 1e-14 lies just below 10^-14 (9.99999999999999998819e-15) and has the 17
        // digits 1.0000000000000000e-14: its rounding carries into the next power of ten,
        // whose place then holds the first digit.
        FixedCase{1e-14, 13, 0, "0.0000000000000"}, FixedCase{1e-14, 14, 0, "0.00000000000001"},
        FixedCase{1e-14, 32, 0, "0.00000000000001000000000000000000"},
        FixedCase{1e-14, 33, 0, "0.000000000000010000000000000000000"},
        // The double just below 10^15 (999999999999999.875, 17 digits ...9988): 4 decimals are
        // 19 kept digits, 5 take the text path; 0 decimals round up into a 16th digit.
        FixedCase{0x1.c6bf52633ffffp+49, 0, 0, "1000000000000000"},
        FixedCase{0x1.c6bf52633ffffp+49, 1, 0, "999999999999999.9"},
        FixedCase{0x1.c6bf52633ffffp+49, 4, 0, "999999999999999.8800"},
        FixedCase{0x1.c6bf52633ffffp+49, 5, 0, "999999999999999.88000"},
        FixedCase{1e15, 0, 0, "1000000000000000"},
        // Exact ties between two 17-digit forms go to the even digit: 2^-25 is
        // 2.98023223876953125e-8 and 100000000.005859375 ends in ...37|5.
        FixedCase{0x1p-25, 24, 0, "0.000000029802322387695312"},
        FixedCase{100000000.005859375, 8, 0, "100000000.00585938"},
        FixedCase{100000000.001953125, 8, 0, "100000000.00195312"}));

TEST(FormatFixedRule, SeventeenDigitFormsOfTheFourNinesCases) {
  // Guards the comments above: the chosen doubles have the digits that the cases rely on.
  char buffer[40];
  const auto form = [&](double v) {
    std::snprintf(buffer, sizeof buffer, "%.16e", v);
    return std::string(buffer);
  };
  EXPECT_EQ(form(2.675), "2.6749999999999998e+00");
  EXPECT_EQ(form(0.12499999999999999), "1.2499999999999999e-01");
  EXPECT_EQ(form(1.2349999999999981), "1.2349999999999981e+00");
  EXPECT_EQ(form(1.2349900000000000), "1.2349900000000000e+00");
  EXPECT_EQ(form(1.2349999999999970), "1.2349999999999970e+00");
  EXPECT_EQ(form(1.2348999999999999), "1.2348999999999999e+00");
  EXPECT_EQ(form(1.2345678901114998), "1.2345678901114998e+00");
  EXPECT_EQ(form(1.2345678901124990), "1.2345678901124990e+00");
  EXPECT_EQ(form(1.2345678901114989), "1.2345678901114989e+00");
  EXPECT_EQ(form(1.2345678901114978), "1.2345678901114978e+00");
  EXPECT_EQ(form(1.2345678901100499), "1.2345678901100499e+00");
  EXPECT_EQ(form(0.0004999999999999999), "4.9999999999999990e-04");
  // The edges of the integer path.
  std::snprintf(buffer, sizeof buffer, "%.20e", 1e-14);
  EXPECT_EQ(std::string(buffer), "9.99999999999999998819e-15");
  EXPECT_EQ(form(1e-14), "1.0000000000000000e-14");
  EXPECT_EQ(form(0x1.c6bf52633ffffp+49), "9.9999999999999988e+14");
}

// The threshold of the exponent form: a text of 255 characters stays fixed, 256 does not.
TEST(FormatFixedExponent, ThresholdAt255Characters) {
  // 1e255 is 9.9999999999999999e+254 as a double: 255 integer digits.
  const std::string fixed = FormatFixed(1e255, 0, 0);
  EXPECT_EQ(fixed.size(), 255u);
  EXPECT_EQ(fixed.substr(0, 18), "999999999999999990");
  // One character more: a "-", or ".0".
  EXPECT_EQ(FormatFixed(-1e255, 0, 0), "-1.0E+255");  // 9.9 rounds up and renormalises
  EXPECT_EQ(FormatFixed(1e255, 1, 0), " 1.0E+255");
  EXPECT_EQ(FormatFixed(1e300, 2, 0), " 1.0E+300");
  EXPECT_EQ(FormatFixed(-1e300, 2, 0), "-1.0E+300");
  EXPECT_EQ(FormatFixed(1e300, 2, 12), "    1.0E+300");
  EXPECT_EQ(FormatFixed(9.95e300, 2, 0), " 1.0E+301");  // 9.9499999999999998: 4-9s rule
  EXPECT_EQ(FormatFixed(9.94e300, 2, 0), " 9.9E+300");
  EXPECT_EQ(FormatFixed(1.25e300, 0, 0), " 1.3E+300");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max(), 0, 0), " 1.8E+308");
  // Many decimals: "0." and 254 decimals are 256 characters.
  EXPECT_EQ(FormatFixed(0.0, 253, 0).size(), 255u);
  EXPECT_EQ(FormatFixed(0.0, 254, 0), " 0.0E+000");
  EXPECT_EQ(FormatFixed(1.5e-5, 1000, 0), " 1.5E-005");
  EXPECT_EQ(FormatFixed(5e-324, 254, 0), " 4.9E-324");
}

// The stack-buffer FormatFixed against the earlier one, over every kind of value that matters
// to the rounding rule. The benchmark runs the same comparison over millions of values.
TEST(FormatFixedReference, SameTextAsTheEarlierVersion) {
  int differences = 0;
  const int64_t calls = ForEachCheckedCall(8000, [&](const FixedCall& c) {
    const std::string expected = reference::FormatFixed(c.value, c.decimals, c.width);
    const std::string got = FormatFixed(c.value, c.decimals, c.width);
    if (got != expected) {
      ADD_FAILURE() << std::hexfloat << c.value << std::defaultfloat << " (" << c.value
                    << ") decimals " << c.decimals << " width " << c.width << ": \"" << got
                    << "\", expected \"" << expected << '"';
      ++differences;
    }
    return differences < 10;
  });
  EXPECT_GT(calls, 80000);  // no early stop
}

// ---------------------------------------------------------------- RoundHalfEven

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

// ---------------------------------------------------------------- IntToText

TEST(IntToText, Values) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(7), "7");
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
  EXPECT_EQ(IntToText(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(IntToText(INT64_MIN), "-9223372036854775808");
}

// ---------------------------------------------------------------- ParseInteger

struct IntegerCase {
  const char* text;
  int32_t value;
  int error_position;
};

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, GivesValueOrPosition) {
  const IntegerCase& c = GetParam();
  const ParsedInteger r = ParseInteger(c.text);
  EXPECT_EQ(r.error_position, c.error_position) << '"' << c.text << '"';
  EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerTest,
    testing::Values(
        // Leading blanks are skipped, a trailing one is a fault at its place; an empty text or a
        // lone sign faults just past the end; a base prefix; one past the 32-bit range.
        IntegerCase{"  42", 42, 0}, IntegerCase{"42 ", 0, 3}, IntegerCase{"", 0, 1},
        IntegerCase{"-", 0, 2}, IntegerCase{"$64", 100, 0}, IntegerCase{"2147483648", 0, 10},
        // Blanks, tabs, signs, leading zeros.
        IntegerCase{"\t7", 7, 0}, IntegerCase{" \t -7", -7, 0}, IntegerCase{"+5", 5, 0},
        IntegerCase{"   ", 0, 4}, IntegerCase{"+", 0, 2}, IntegerCase{"+-5", 0, 2},
        IntegerCase{"- 5", 0, 2}, IntegerCase{"4 2", 0, 2}, IntegerCase{"007", 7, 0},
        IntegerCase{"0", 0, 0}, IntegerCase{"-0", 0, 0}, IntegerCase{"12a", 0, 3},
        IntegerCase{"1.0", 0, 2}, IntegerCase{"a", 0, 1},
        // Decimal range edges.
        IntegerCase{"2147483647", 2147483647, 0}, IntegerCase{"-2147483648", INT32_MIN, 0},
        IntegerCase{"-2147483649", 0, 11}, IntegerCase{"21474836470", 0, 11},
        IntegerCase{"99999999999999999999", 0, 10},
        IntegerCase{"0000000000002147483647", 2147483647, 0},
        IntegerCase{"99999999999x", 0, 10},  // the first fault from the left
        // Hexadecimal: every prefix, both letter cases, 32-bit pattern.
        IntegerCase{"$", 0, 2}, IntegerCase{"0x", 0, 3}, IntegerCase{"-0X", 0, 4},
        IntegerCase{"x", 0, 2}, IntegerCase{"0x1f", 31, 0}, IntegerCase{"0X1F", 31, 0},
        IntegerCase{"x10", 16, 0}, IntegerCase{"Xff", 255, 0}, IntegerCase{"$aBc", 2748, 0},
        IntegerCase{"$FFFFFFFF", -1, 0}, IntegerCase{"$7FFFFFFF", 2147483647, 0},
        IntegerCase{"$80000000", INT32_MIN, 0}, IntegerCase{"-$80000000", INT32_MIN, 0},
        IntegerCase{"-$1", -1, 0}, IntegerCase{"-$FFFFFFFF", 1, 0},
        IntegerCase{"$100000000", 0, 10}, IntegerCase{"$0000000000FFFFFFFF", -1, 0},
        IntegerCase{"$G", 0, 2}, IntegerCase{"$1 ", 0, 3}, IntegerCase{"0x1g", 0, 4},
        IntegerCase{"00x1", 0, 3},
        // Binary and octal.
        IntegerCase{"%101", 5, 0}, IntegerCase{"%", 0, 2}, IntegerCase{"%102", 0, 4},
        IntegerCase{"%11111111111111111111111111111111", -1, 0},
        IntegerCase{"%111111111111111111111111111111111", 0, 34}, IntegerCase{"&17", 15, 0},
        IntegerCase{"&8", 0, 2}, IntegerCase{"-&10", -8, 0}, IntegerCase{"&37777777777", -1, 0},
        IntegerCase{"&40000000000", 0, 12},
        // A prefix after the sign only, and only one.
        IntegerCase{"$-1", 0, 2}, IntegerCase{"$$1", 0, 2}));

TEST(ParseInteger, LengthLimit) {
  const std::string ok = std::string(254, ' ') + "7";
  EXPECT_EQ(ParseInteger(ok).value, 7);
  EXPECT_EQ(ParseInteger(ok).error_position, 0);
  const ParsedInteger r = ParseInteger(std::string(255, ' ') + "7");
  EXPECT_EQ(r.error_position, 256);
  EXPECT_EQ(r.value, 0);
}

// ---------------------------------------------------------------- ParseReal

struct RealCase {
  const char* text;
  double value;
  int error_position;
};

class ParseRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTest, GivesValueOrPosition) {
  const RealCase& c = GetParam();
  const ParsedReal r = ParseReal(c.text);
  EXPECT_EQ(r.error_position, c.error_position) << '"' << c.text << '"';
  EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
  EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRealTest,
    testing::Values(
        // A leading blank is skipped; a comma is no decimal point; an exponent needs digits or
        // a sign; infinity in any letter case.
        RealCase{" 1.5", 1.5, 0}, RealCase{"1,5", 0, 2}, RealCase{"1e3", 1000, 0},
        RealCase{"1e", 0, 3}, RealCase{"-INF", -kInf, 0},
        // Blanks, tabs, signs, the empty rest.
        RealCase{"", 0, 1}, RealCase{"  ", 0, 3}, RealCase{"-", 0, 2}, RealCase{"\t1", 0, 1},
        RealCase{"1.5 ", 0, 4}, RealCase{"+2", 2, 0}, RealCase{"-0", -0.0, 0},
        RealCase{"+-1", 0, 2}, RealCase{"- 1", 0, 2},
        // Infinity and not-a-number forms (NaN is checked separately).
        RealCase{"inf", kInf, 0}, RealCase{"+iNf", kInf, 0}, RealCase{" Inf", kInf, 0},
        RealCase{"infinity", 0, 1}, RealCase{"inf ", 0, 1}, RealCase{"in", 0, 1},
        // Mantissa forms.
        RealCase{"5.", 5, 0}, RealCase{".5", 0.5, 0}, RealCase{".", 0, 0}, RealCase{"-.", -0.0, 0},
        RealCase{"36", 36, 0}, RealCase{"0.1", 0.1, 0}, RealCase{"1.2.3", 0, 4},
        RealCase{"12x", 0, 3},
        // Exponent forms.
        RealCase{"1e+", 1, 0}, RealCase{"1e-", 1, 0}, RealCase{"1E-2", 0.01, 0},
        RealCase{"2.5e+1", 25, 0}, RealCase{".5e1", 5, 0}, RealCase{"1ex", 0, 3},
        RealCase{"1e+x", 0, 4}, RealCase{"1e5 ", 0, 4}, RealCase{"1e1.5", 0, 4},
        RealCase{"1e--1", 0, 4}, RealCase{"e5", 0, 0}, RealCase{"1e0005", 1e5, 0},
        // Range: beyond it infinity, below it zero; huge exponent strings.
        RealCase{"1e308", 1e308, 0}, RealCase{"1e309", kInf, 0}, RealCase{"-1e309", -kInf, 0},
        RealCase{"1e-400", 0, 0}, RealCase{"-1e-400", -0.0, 0},
        RealCase{"4.9406564584124654e-324", 5e-324, 0},
        // Around half the smallest subnormal: below it 0, above it the subnormal itself.
        RealCase{"2.4703282292062327e-324", 0, 0}, RealCase{"2.4703282292062328e-324", 5e-324, 0},
        RealCase{"-2.4703282292062327e-324", -0.0, 0},
        RealCase{"2.2250738585072011e-308", 2.2250738585072009e-308, 0},
        RealCase{"1e99999999999999999999999999", kInf, 0},
        RealCase{"1e-99999999999999999999999999", 0, 0},
        RealCase{"0e99999999999999999999999999", 0, 0},
        RealCase{"0.000000000000000000000000000001e330", 1e300, 0}));

// The parse against strtod, the C library's own reading of the same text, over random texts of
// every length and exponent: halfway cases between doubles, subnormals, and out of range.
TEST(ParseReal, SameValueAsStrtod) {
  std::mt19937_64 random(7);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int differences = 0;
  for (int k = 0; k < 20000 && differences < 10; ++k) {
    std::string text = uniform(0, 1) == 1 ? "-" : "";
    const int length = uniform(1, 40);
    for (int d = 0; d < length; ++d) text += static_cast<char>('0' + uniform(0, 9));
    if (uniform(0, 1) == 1)
      text.insert(text.size() - static_cast<std::size_t>(uniform(0, length)), ".");
    text += "e" + std::to_string(uniform(-360, 330));
    const double expected = std::strtod(text.c_str(), nullptr);
    const ParsedReal r = ParseReal(text);
    if (r.error_position != 0 ||
        std::bit_cast<uint64_t>(r.value) != std::bit_cast<uint64_t>(expected)) {
      ADD_FAILURE() << text << ": " << r.value << ", strtod " << expected;
      ++differences;
    }
  }
}

TEST(ParseReal, NotANumber) {
  for (const char* text : {"nan", "NaN", "-NAN", " +nAn"}) {
    const ParsedReal r = ParseReal(text);
    EXPECT_EQ(r.error_position, 0) << text;
    EXPECT_TRUE(std::isnan(r.value)) << text;
  }
  EXPECT_EQ(ParseReal("nan1").error_position, 1);
}

TEST(ParseReal, LongTextsAndNearestDouble) {
  // 255 characters are read; 256 are an error at 256.
  const std::string digits = "0." + std::string(250, '0') + "123";
  ASSERT_EQ(digits.size(), 255u);
  EXPECT_EQ(ParseReal(digits).error_position, 0);
  EXPECT_EQ(ParseReal(digits).value, 1.23e-251);
  const ParsedReal r = ParseReal(digits + "4");
  EXPECT_EQ(r.error_position, 256);
  EXPECT_EQ(r.value, 0.0);
  // The nearest double, halfway cases included.
  EXPECT_EQ(ParseReal("2.675").value, 2.675);
  EXPECT_EQ(ParseReal("9007199254740993").value, 9007199254740992.0);  // tie to even
  EXPECT_EQ(ParseReal("9007199254740993.0000000001").value, 9007199254740994.0);
}

}  // namespace
