// Genotype names, for display. A pair of alleles is written with "/" between the two symbols,
// the allele of lower position first (A/a); a male genotype of an X-linked trait is a symbol
// followed by "/-". The names are built from positions, and read back only by the list faces.
#ifndef HW_GENETICS_GENOTYPES_H_
#define HW_GENETICS_GENOTYPES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"

// The name of the pair of alleles i <= j, and of the male genotype of allele i.
std::string PairName(const TAlleles& alleles, int i, int j);
std::string MaleName(const TAlleles& alleles, int i);

// Fills the pair list (every pair in pair order) and the observed list (the same pairs for any
// linkage but 'X'; one male genotype a/- per allele for 'X').
void BuildGenotypeLists(TAlleles alleles, int32_t allele_count, char linkage,
                        TGenotypes& observed_genotypes, TGenotypes& pair_genotypes,
                        int32_t& observed_count, int32_t& pair_count);

// What a list that BuildGenotypeLists made holds, read back from its names: a list of male
// genotypes (names ending in "/-", which no allele symbol can give), or the pairs of the most
// alleles whose pairs fit in `count` entries.
struct ListShape {
  GenotypeKind kind = GenotypeKind::kPairs;
  int alleles = 0;
};
ListShape ShapeOf(const TGenotypes& genotypes, int32_t count);

// The symbol of allele i of such a list: its male genotype's name without the "/-", or half of
// its homozygote's name, which is the symbol twice around the "/".
std::string_view SymbolOf(const TGenotypes& genotypes, ListShape shape, int i);

#endif  // HW_GENETICS_GENOTYPES_H_
