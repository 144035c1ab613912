// Genotype, allele and equilibrium frequencies, on the scale on which the whole counted
// population is 1, computed by position in the pair order. Plain computations: nothing is shown
// and nothing can fail.
#ifndef HW_GENETICS_FREQUENCIES_H_
#define HW_GENETICS_FREQUENCIES_H_

#include <cstdint>
#include <string>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"

// The frequency of allele m from the frequencies of a list of `kind` over `alleles` alleles:
// its homozygote and its male genotype count whole, each heterozygote that carries it half,
// added up in list order.
double AlleleFrequencyAt(GenotypeKind kind, int alleles, const TLongFrequencies& genotype_freq,
                         int m);

// Hardy-Weinberg frequencies in pair order (p_i^2 and 2 p_i p_j), or for kMales the male
// frequencies p_1..p_k. Positions after the list's last are 0.
TLongFrequencies EquilibriumFrequencies(GenotypeKind kind, int alleles,
                                        const TShortFrequencies& allele_freq);

// The dialogue's faces over the same computations; each writes only the positions it fills.
void ComputeGenotypeFrequencies(const TLongFrequencies& counts, int32_t count,
                                int32_t population_size, TLongFrequencies& frequencies);

// The frequency of the allele with this symbol in a list that BuildGenotypeLists made; 0 for a
// symbol that the list does not name.
double AlleleFrequency(const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                       int32_t count, const std::string& allele);

// `genotypes` is the observed list of the alleles: with `count` equal to `allele_count` it is
// the males' (for one allele both lists give the same), otherwise the pairs'.
void ComputeAlleleFrequencies(const TAlleles& alleles, int32_t allele_count,
                              const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                              int32_t count, TShortFrequencies& allele_freq);

// The pair formula for sex 'F' or linkage 'N', the male formula otherwise.
void ComputeEquilibrium(const TAlleles& alleles, const TShortFrequencies& allele_freq,
                        int32_t allele_count, char linkage, char sex,
                        TLongFrequencies& destination);

#endif  // HW_GENETICS_FREQUENCIES_H_
