// The text of the test figures: p-values a student compares with 0.05 at a glance, statistics
// and heterozygosity. Pure: no terminal.
#ifndef HW_REPORT_FIT_TEXT_H_
#define HW_REPORT_FIT_TEXT_H_

#include <cstdint>
#include <string>

#include "stats/equilibrium_fit.h"

// The smallest p shown as a number; below it the text is "p < 1e-300".
inline constexpr double kSmallestShownP = 1e-300;

// The level at which the test screen reads the exact test: below it the counts depart from the
// equilibrium.
inline constexpr double kSignificanceLevel = 0.05;

// "p = 0.6379" with four significant digits ("p = 0.0001764"), in scientific form below 0.0001
// ("p = 5.355e-6"), or "p < 1e-300".
std::string PValueText(double p);
// The exact test's p as PValueText writes it, with more digits where four would round a p below
// kSignificanceLevel up to it (0.0499971 shows as 0.049997, not 0.05000), so that the p on the
// screen is on the side of the level that the reading says; closer to the level than six digits
// tell, "p < 0.05". A sampled estimate of 0 says only that p is below one in the number of
// random tables drawn: its 95% upper bound ("p < 3.0e-5" for 100,000), never "p < 1e-300".
std::string ExactPValueText(const ExactTest& exact);
// The exact test's mid-p as PValueText writes it; a sampled p of 0 leaves only its bound, as
// ExactPValueText writes it.
std::string MidPValueText(const ExactTest& exact);
// A probability-like figure (a standard error) with `digits` significant digits, as PValueText
// writes p, without the "p = ".
std::string SignificantText(double value, int digits = 4);
// A test statistic with 4 decimals; fewer where its text would pass 16 characters, and from
// 10^16 on in scientific form with four significant digits ("2.306e16"), so that its line keeps
// to 79 cells beside the longest degrees of freedom and p.
std::string StatisticText(double statistic);
// The same, but a statistic that would show as 0.0000 beside a p visibly below 1 shows four
// significant digits ("2.500e-6"), so that the figure and its p agree to the eye.
std::string StatisticText(double statistic, double p_value);
// The 95% upper bound of a p estimated as 0 from `tables` random tables: 1 - 0.05^(1/tables),
// about 3 / tables.
double UpperBoundOfNone(int64_t tables);
// "1 degree of freedom", "3 degrees of freedom".
std::string DegreesOfFreedomText(int degrees_of_freedom);
// A fixation index with 5 decimals; a value that rounds to zero is "0.00000", never "-0.00000".
std::string FixationText(double f);

#endif  // HW_REPORT_FIT_TEXT_H_
