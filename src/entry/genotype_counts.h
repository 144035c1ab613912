// The observed number (or percentage) of each genotype but the last, which is deduced from the
// population size; the sum is checked and the user confirms the list or enters it again.
#ifndef HW_ENTRY_GENOTYPE_COUNTS_H_
#define HW_ENTRY_GENOTYPE_COUNTS_H_

#include <cstdint>
#include <string_view>

#include "genetics/genetic_arrays.h"

// Fills counts 1..observed_count. The screen band from row 6 down is redrawn for each attempt.
// `population_size` and `percent_mode` are those the population-size question set.
void EnterGenotypeCounts(const TGenotypes& observed_genotypes, int32_t observed_count, char linkage,
                         TLongFrequencies& genotype_counts, int32_t population_size,
                         bool percent_mode);

// The same dialogue under a title of the caller's: `genotypes` 1..genotype_count are asked
// but the last, which is deduced from `population_size`.
void EnterCountsUnderTitle(std::string_view title, const TGenotypes& genotypes,
                           int32_t genotype_count, TLongFrequencies& genotype_counts,
                           int32_t population_size, bool percent_mode);

// The nearest whole number, a half going to the even one (2.5 gives 2), as a 64-bit integer.
// `value` must be finite and below 2^63 in magnitude.
int64_t RoundHalfEven(double value);

#endif  // HW_ENTRY_GENOTYPE_COUNTS_H_
