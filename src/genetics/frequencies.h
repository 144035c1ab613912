// Genotype, allele and equilibrium frequencies, on the scale on which the whole counted
// population is 1. Plain computations: nothing is shown and nothing can fail.
#ifndef HW_GENETICS_FREQUENCIES_H_
#define HW_GENETICS_FREQUENCIES_H_

#include <cstdint>
#include <string>

#include "genetics/genetic_arrays.h"

void ComputeGenotypeFrequencies(const TLongFrequencies& counts, int32_t count,
                                int32_t population_size, TLongFrequencies& frequencies);

// The frequency of one allele: its homozygote and male genotype count whole, each heterozygote
// that carries it counts half.
double AlleleFrequency(const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                       int32_t count, const std::string& allele);

void ComputeAlleleFrequencies(const TAlleles& alleles, int32_t allele_count,
                              const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                              int32_t count, TShortFrequencies& allele_freq);

// Hardy-Weinberg frequencies in the order of the pair list (p*p and 2*p*q), or, for sex 'M' of
// an X-linked trait, the male frequencies p_1..p_n.
void ComputeEquilibrium(const TAlleles& alleles, const TShortFrequencies& allele_freq,
                        int32_t allele_count, char linkage, char sex,
                        TLongFrequencies& destination);

#endif  // HW_GENETICS_FREQUENCIES_H_
