// Gamete lists, the labels of the Punnett squares: the symbol of the one allele a gamete
// carries, or "-" for the gamete without an allele of the trait.
#ifndef HW_GENETICS_GAMETES_H_
#define HW_GENETICS_GAMETES_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"

// The gametes that the genotypes of a list of `kind` give: from the pairs, one per allele in
// allele order (position k is allele k); from the males, the single gamete "-" (a son's Y
// chromosome carries no allele of an X-linked trait).
struct GameteList {
  TGametes gametes;
  int count = 0;
};
GameteList Gametes(GenotypeKind kind, const TAlleles& alleles, int allele_count);

// The same from a list that BuildGenotypeLists made, read back by ShapeOf; an empty list gives
// count 0 and leaves `gametes` as it was. Never writes beyond position MaxGametes.
void DeriveGametes(const TGenotypes& genotypes, int32_t count, TGametes& gametes,
                   int32_t& gamete_count);

#endif  // HW_GENETICS_GAMETES_H_
