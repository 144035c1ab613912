// The text of the test figures: p-values a student compares with 0.05 at a glance, statistics
// and heterozygosity. Pure: no terminal.
#ifndef HW_REPORT_FIT_TEXT_H_
#define HW_REPORT_FIT_TEXT_H_

#include <string>

#include "stats/equilibrium_fit.h"

// The smallest p shown as a number; below it the text is "p < 1e-300".
inline constexpr double kSmallestShownP = 1e-300;

// "p = 0.6379" with four significant digits, in scientific form below 0.001 ("p = 5.355e-6"),
// or "p < 1e-300".
std::string PValueText(double p);
// The exact test's p as PValueText writes it; a sampled estimate of 0 says only that p is
// below one in the number of random tables drawn ("p < 1.000e-5"), never "p < 1e-300".
std::string ExactPValueText(const ExactTest& exact);
// A probability-like figure (a standard error) with four significant digits, as PValueText
// writes p, without the "p = ".
std::string SignificantText(double value);
// A test statistic with 4 decimals.
std::string StatisticText(double statistic);
// "1 degree of freedom", "3 degrees of freedom".
std::string DegreesOfFreedomText(int degrees_of_freedom);
// A fixation index with 5 decimals; a value that rounds to zero is "0.00000", never "-0.00000".
std::string FixationText(double f);

#endif  // HW_REPORT_FIT_TEXT_H_
