// The allele frequencies of the report screen: "Allele frequencies: " and every allele with its
// frequency to 5 decimals, separated by ", " and closed by "."; on one row of at most 79 cells,
// or, when the symbols show wider, going on below the label on a second.
#ifndef HW_REPORT_ALLELE_FREQUENCIES_H_
#define HW_REPORT_ALLELE_FREQUENCIES_H_

#include <cstdint>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "text/screen_text.h"

// Alleles 1..allele_count with their frequencies.
ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq);
// The same after `label` in place of "Allele frequencies: ", which says where they come from
// where the screens show more than one sample's ("Allele frequencies from 604 males: ").
ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq, std::string_view label);

#endif  // HW_REPORT_ALLELE_FREQUENCIES_H_
