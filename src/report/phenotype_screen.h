// The phenotype screen: what the frequency of a recessive phenotype tells under the equilibrium,
// from q and p to the carriers, composed as rows of text by a pure function. It lays out what
// genetics and stats computed and computes nothing itself. With a title of one row it takes at
// most 25 rows, the Punnett prompt on the last, and no row of its own is wider than 79 cells.
#ifndef HW_REPORT_PHENOTYPE_SCREEN_H_
#define HW_REPORT_PHENOTYPE_SCREEN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/recessive_phenotype.h"
#include "stats/binomial_exact.h"

// A stretch of a row that is text from outside (the heading, the allele symbols): the writer
// shows it in its printable form (^A, <U+009B>), and the layout counts the cells of that form.
struct UserSpan {
  std::size_t begin = 0;
  std::size_t length = 0;
};

// One row of a composed screen, without its line end. Everything outside the spans is
// printable ASCII of the program's own.
struct ScreenRow {
  std::string text;
  std::vector<UserSpan> user_text;
  bool title = false;  // the title banner (the title and its underline), in the title colour
};

// What the screen shows. The X-linked parts are read only when `figures` is X-linked.
struct PhenotypeReport {
  std::string_view heading;     // the report heading, "Species, trait."
  std::string_view dominant;    // the dominant allele's symbol
  std::string_view recessive;   // the recessive allele's symbol
  PhenotypeFrequency affected;  // as answered: the recessive phenotype, or the affected males
  RecessiveFigures figures;
  std::optional<PhenotypeFrequency> affected_females;  // when given
  std::optional<FemaleComparison> female_comparison;   // with `affected_females`
  std::optional<BinomialTest> female_test;             // when the females were counted
};

// The rows from the title banner down to the prompt "Hit ENTER to draw the Punnett Square"
// ("Squares" for an X-linked trait), after which the cursor waits.
std::vector<ScreenRow> PhenotypeScreen(const PhenotypeReport& report);

// N of "1 in N" for a frequency: three significant digits, the whole digits all kept, trailing
// zeros dropped ("25.5", "144", "2500", "12"), and beyond ten digits a power of ten ("1e12");
// "-" for a frequency of 0.
std::string OneInText(double frequency);

// A ratio of at least 1 in the digits of OneInText: "12", "3.33".
std::string RatioText(double ratio);

#endif  // HW_REPORT_PHENOTYPE_SCREEN_H_
