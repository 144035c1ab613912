// The allele symbols: one distinct one-character symbol per allele, the only names the alleles
// ever get in genotypes, gametes and reports.
#ifndef HW_ENTRY_ALLELE_ENTRY_H_
#define HW_ENTRY_ALLELE_ENTRY_H_

#include <cstdint>

#include "console/screen.h"
#include "genetics/genetic_arrays.h"

// Empties all positions of `alleles`, then fills 1..allele_count.
void EnterAlleles(Screen& screen, int32_t allele_count, TAlleles& alleles);

#endif  // HW_ENTRY_ALLELE_ENTRY_H_
