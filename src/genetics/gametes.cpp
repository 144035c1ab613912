/*
 * Lists the gametes for a kind of genotype list, and for a list of names first recovers the kind
 * and the allele symbols from the names themselves.
 */
#include "genetics/gametes.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/pair_order.h"

GameteList Gametes(GenotypeKind kind, const TAlleles& alleles, int allele_count) {
  assert(allele_count >= 0 && allele_count <= MaxGametes);
  GameteList list;
  if (kind == GenotypeKind::kMales) {
    // The single "-" needs at least one allele; without alleles the list stays empty.
    if (allele_count > 0) list.gametes[++list.count] = "-";
    return list;
  }
  for (int i = 1; i <= allele_count; ++i) list.gametes[++list.count] = alleles[i];
  return list;
}

void DeriveGametes(const TGenotypes& genotypes, int32_t count, TGametes& gametes,
                   int32_t& gamete_count) {
  const ListShape shape = ShapeOf(genotypes, count);
  TAlleles symbols;
  for (int i = 1; i <= shape.alleles; ++i) symbols[i] = SymbolOf(genotypes, shape, i);
  const GameteList list = Gametes(shape.kind, symbols, shape.alleles);
  // Only the filled positions are copied, so the rest of gametes is left alone.
  for (int k = 1; k <= list.count; ++k) gametes[k] = list.gametes[k];
  gamete_count = list.count;
}
