// Genotype names. A pair of alleles is written with "/" between the two symbols, the allele of
// lower position first (A/a); a male genotype of an X-linked trait is a symbol followed by "/-".
#ifndef HW_GENETICS_GENOTYPES_H_
#define HW_GENETICS_GENOTYPES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"

// Fills the pair list (every unordered pair, i from 1 to n and j from i to n) and the observed
// list (the same pairs for 'N'; one male genotype a/- per allele for 'X').
void BuildGenotypeLists(TAlleles alleles, int32_t allele_count, char linkage,
                        TGenotypes& observed_genotypes, TGenotypes& pair_genotypes,
                        int32_t& observed_count, int32_t& pair_count);

struct GenotypeHalves {
  std::string left;
  std::string right;
};

// Splits a genotype name around its first "/"; without one, the whole name is the right half.
GenotypeHalves SplitGenotype(std::string_view genotype);

#endif  // HW_GENETICS_GENOTYPES_H_
