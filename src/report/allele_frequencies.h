// The allele frequencies of the report screen: "Allele frequencies: " and every allele with its
// frequency to 5 decimals, separated by ", " and closed by "."; on one row of at most 79 cells,
// or, when the symbols show wider, going on below the label on a second.
#ifndef HW_REPORT_ALLELE_FREQUENCIES_H_
#define HW_REPORT_ALLELE_FREQUENCIES_H_

#include <cstdint>

#include "text/screen_text.h"
#include "genetics/genetic_arrays.h"

// Alleles 1..allele_count with their frequencies.
ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq);

#endif  // HW_REPORT_ALLELE_FREQUENCIES_H_
