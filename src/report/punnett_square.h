// The Punnett square of random mating as a text grid: column gametes across the top, row
// gametes down the left, and in each cell the genotype the two form with its frequency.
#ifndef HW_REPORT_PUNNETT_SQUARE_H_
#define HW_REPORT_PUNNETT_SQUARE_H_

#include <cstdint>

#include "console/screen.h"
#include "text/screen_text.h"
#include "genetics/genetic_arrays.h"
#include "report/headings.h"

// The square under its heading: columns 1..column_count and rows 1..row_count (at most
// MaxGametes each). Gamete position k is allele k, whose frequency is allele_freq[k]. In the
// male square (`sex` kMale) the row gamete carries no allele of the trait and a cell's
// frequency is its column's.
ScreenText PunnettSquareText(Inheritance inheritance, const TShortFrequencies& allele_freq,
                             const TGametes& column_gametes, const TGametes& row_gametes,
                             int32_t column_count, int32_t row_count, Sex sex);

// Writes the square; `linkage` 'X' and `sex` 'M' choose the heading, `sex` 'M' the male cells.
void DrawPunnettSquare(Screen& screen, char linkage, const TShortFrequencies& allele_freq,
                       const TGametes& column_gametes, const TGametes& row_gametes,
                       int32_t column_count, int32_t row_count, char sex);

#endif  // HW_REPORT_PUNNETT_SQUARE_H_
