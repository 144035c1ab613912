// The Punnett square of random mating as a text grid: column gametes across the top, row
// gametes down the left, and in each cell the genotype the two form with its frequency.
#ifndef HW_REPORT_PUNNETT_SQUARE_H_
#define HW_REPORT_PUNNETT_SQUARE_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"

void DrawPunnettSquare(char linkage, const TShortFrequencies& allele_freq,
                       const TGametes& column_gametes, const TGametes& row_gametes,
                       int32_t column_count, int32_t row_count, char sex);

#endif  // HW_REPORT_PUNNETT_SQUARE_H_
