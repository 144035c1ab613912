// Frequencies and ratios as the phenotype screens show them: five decimals as every frequency of
// the program, but never fewer than three significant digits, so that a rare trait's figures
// keep theirs and a square root agrees with the square shown beside it. Pure text.
#ifndef HW_TEXT_FREQUENCY_TEXT_H_
#define HW_TEXT_FREQUENCY_TEXT_H_

#include <string>

// A frequency from 0 to 1: "0.09000" with 5 decimals down to 0.001; below it three significant
// digits ("0.000719", "0.0000250", "0.00000100"); below 1e-9 a power of ten ("4.66e-10"). 0 is
// "0.00000".
std::string FrequencyText(double value);

// 10^log_value with three significant digits as "2.5e12", "1e-10".
std::string PowerOfTenText(double log_value);

// `text` without the zeros at the end of its decimals, and without the point when none is left.
std::string WithoutTrailingZeros(std::string text);

#endif  // HW_TEXT_FREQUENCY_TEXT_H_
