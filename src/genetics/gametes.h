// Gamete lists, the labels of the Punnett squares: the symbol of the one allele a gamete
// carries, or "-" for the gamete without an allele of the trait.
#ifndef HW_GENETICS_GAMETES_H_
#define HW_GENETICS_GAMETES_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"

// Takes the left half of each genotype, dropping repeats that follow one another; a male
// genotype (right half "-") sets the list back to the single gamete "-". Never writes beyond
// position MaxGametes.
void DeriveGametes(const TGenotypes& genotypes, int32_t count, TGametes& gametes,
                   int32_t& gamete_count);

#endif  // HW_GENETICS_GAMETES_H_
