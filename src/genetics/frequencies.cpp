#include "genetics/frequencies.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "genetics/genotype_views.h"

void ComputeGenotypeFrequencies(const TLongFrequencies& counts, int32_t count,
                                int32_t population_size, TLongFrequencies& frequencies) {
  assert(count >= 0 && count <= MaxGenotypes);
  const double population = static_cast<double>(population_size);
  for (int i = 1; i <= count; ++i) {
    frequencies[i] = counts[i] / population;
  }
}

double AlleleFrequency(const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                       int32_t count, const std::string& allele) {
  assert(count >= 0 && count <= MaxGenotypes);
  const std::string_view symbol = allele;
  double sum = 0.0;
  for (int k = 1; k <= count; ++k) {
    const HalfViews halves = SplitInPlace(genotypes[k]);
    const bool in_left = Same(halves.left, symbol);
    const bool in_right = Same(halves.right, symbol);
    if (in_left && in_right) {
      sum += frequencies[k];
    } else if (in_left || in_right) {
      // A male genotype a/- holds the allele's only copy; a heterozygote holds one of two.
      sum += Same(halves.right, "-") ? frequencies[k] : frequencies[k] * 0.5;
    }
  }
  return sum;
}

void ComputeAlleleFrequencies(const TAlleles& alleles, int32_t allele_count,
                              const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                              int32_t count, TShortFrequencies& allele_freq) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  for (int i = 1; i <= allele_count; ++i) {
    allele_freq[i] = AlleleFrequency(genotypes, frequencies, count, alleles[i]);
  }
}

void ComputeEquilibrium(const TAlleles& alleles, const TShortFrequencies& allele_freq,
                        int32_t allele_count, char linkage, char sex,
                        TLongFrequencies& destination) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  const bool pair_formula = sex == 'F' || linkage == 'N';
  int pair_position = 0;
  int male_position = 0;
  for (int i = 1; i <= allele_count; ++i) {
    for (int j = i; j <= allele_count; ++j) {
      ++pair_position;
      const bool homozygote = alleles[i] == alleles[j];
      if (pair_formula) {
        destination[pair_position] =
            homozygote ? allele_freq[i] * allele_freq[i] : 2.0 * allele_freq[i] * allele_freq[j];
      } else if (homozygote) {
        // Males of an X-linked trait: position m is allele m, and its frequency is p_m itself.
        ++male_position;
        destination[male_position] = allele_freq[i];
      }
    }
  }
}
