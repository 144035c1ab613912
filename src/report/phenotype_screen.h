// The phenotype screen: what the frequency of a recessive phenotype tells under the equilibrium,
// from q and p to the carriers, composed as rows by a pure function below the title banner. It
// lays out what genetics and stats computed and computes nothing itself. Below a banner of
// three rows it takes at most 18 rows, so that its two empty rows and the Punnett prompt end on
// row 24 of an 80 x 24 window, and no row is wider than 79 cells whatever the allele symbols.
#ifndef HW_REPORT_PHENOTYPE_SCREEN_H_
#define HW_REPORT_PHENOTYPE_SCREEN_H_

#include <optional>
#include <string>
#include <string_view>

#include "text/screen_text.h"
#include "genetics/recessive_phenotype.h"
#include "stats/binomial_exact.h"

// The most rows that PhenotypeText gives.
inline constexpr int kPhenotypeTextRows = 18;

// What the screen shows. The X-linked parts are read only when `figures` is X-linked.
struct PhenotypeReport {
  std::string_view dominant;    // the dominant allele's symbol
  std::string_view recessive;   // the recessive allele's symbol
  PhenotypeFrequency affected;  // as answered: the recessive phenotype, or the affected males
  RecessiveFigures figures;
  std::optional<PhenotypeFrequency> affected_females;  // when given
  std::optional<FemaleComparison> female_comparison;   // with `affected_females`
  std::optional<BinomialTest> female_test;             // when the females were counted
};

// The rows from the answer as the program read it down to what the equilibrium assumption
// allows; the report's prompt follows them after two empty rows.
ScreenText PhenotypeText(const PhenotypeReport& report);

// N of "1 in N" for a frequency: three significant digits, the whole digits all kept, trailing
// zeros dropped ("25.5", "144", "2500", "12"), and beyond ten digits a power of ten ("1e12");
// "-" for a frequency of 0.
std::string OneInText(double frequency);

// A ratio of at least 1 in the digits of OneInText: "12", "3.33".
std::string RatioText(double ratio);

#endif  // HW_REPORT_PHENOTYPE_SCREEN_H_
