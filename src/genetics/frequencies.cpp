/*
 * Turns counts into genotype frequencies, adds these up into allele frequencies and works out the
 * genotype frequencies expected at equilibrium. The arithmetic goes by position, so a list must
 * keep the pair order, or the allele order for males. The functions that the dialogue calls for
 * alleles and equilibrium first settle which kind of list applies, then leave the sums to the two
 * functions at the top.
 */
#include "genetics/frequencies.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/pair_order.h"

double AlleleFrequencyAt(GenotypeKind kind, int alleles, const TLongFrequencies& genotype_freq,
                         int m) {
  assert(m >= 1 && m <= alleles);
  // Adding to 0.0 turns a negative zero into a plain one, as the pair sum below does by starting
  // from 0.0.
  if (kind == GenotypeKind::kMales) {
    // A male genotype holds the allele's only copy.
    return 0.0 + genotype_freq[m];
  }
  double sum = 0.0;
  // With A/A 0.25, A/a 0.5 and a/a 0.25, allele 1 gets 0.25 + 0.5 * 0.5 = 0.5.
  ForEachPair(alleles, [&](int position, int i, int j) {
    if (i == m && j == m) {
      sum += genotype_freq[position];
    } else if (i == m || j == m) {
      sum += genotype_freq[position] * 0.5;  // one of a heterozygote's two copies
    }
  });
  return sum;
}

TLongFrequencies EquilibriumFrequencies(GenotypeKind kind, int alleles,
                                        const TShortFrequencies& allele_freq) {
  TLongFrequencies equilibrium;
  if (kind == GenotypeKind::kMales) {
    // A male's genotype is his mother's gamete: its frequency is p_i itself.
    for (int i = 1; i <= alleles; ++i) equilibrium[i] = allele_freq[i];
    return equilibrium;
  }
  ForEachPair(alleles, [&](int position, int i, int j) {
    // A heterozygote can arise in two ways, either allele coming from the mother, hence the factor
    // 2. For 0.7 and 0.3 the list is 0.49, 0.42, 0.09, which adds up to 1.
    equilibrium[position] =
        i == j ? allele_freq[i] * allele_freq[i] : 2.0 * allele_freq[i] * allele_freq[j];
  });
  return equilibrium;
}

void ComputeGenotypeFrequencies(const TLongFrequencies& counts, int32_t count,
                                int32_t population_size, TLongFrequencies& frequencies) {
  assert(count >= 0 && count <= MaxGenotypes);
  // The caller must pass a size other than 0, or the division yields infinities or NaN.
  const double population = static_cast<double>(population_size);
  for (int i = 1; i <= count; ++i) {
    frequencies[i] = counts[i] / population;
  }
}

double AlleleFrequency(const TGenotypes& genotypes, const TLongFrequencies& frequencies,
                       int32_t count, const std::string& allele) {
  const ListShape shape = ShapeOf(genotypes, count);
  for (int m = 1; m <= shape.alleles; ++m) {
    if (SymbolOf(genotypes, shape, m) == allele) {
      return AlleleFrequencyAt(shape.kind, shape.alleles, frequencies, m);
    }
  }
  return 0.0;
}

void ComputeAlleleFrequencies(const TAlleles& /*alleles*/, int32_t allele_count,
                              const TGenotypes& /*genotypes*/, const TLongFrequencies& frequencies,
                              int32_t count, TShortFrequencies& allele_freq) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  // k alleles give k males' genotypes but k(k+1)/2 pairs, so 3 alleles mean 3 or 6. The two
  // numbers meet at k = 1, where either kind would return frequencies[1].
  const GenotypeKind kind =
      count == allele_count && allele_count > 1 ? GenotypeKind::kMales : GenotypeKind::kPairs;
  for (int m = 1; m <= allele_count; ++m) {
    allele_freq[m] = AlleleFrequencyAt(kind, allele_count, frequencies, m);
  }
}

void ComputeEquilibrium(const TAlleles& /*alleles*/, const TShortFrequencies& allele_freq,
                        int32_t allele_count, char linkage, char sex,
                        TLongFrequencies& destination) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  const GenotypeKind kind =
      sex == 'F' || linkage == 'N' ? GenotypeKind::kPairs : GenotypeKind::kMales;
  const TLongFrequencies equilibrium = EquilibriumFrequencies(kind, allele_count, allele_freq);
  // Copying stops at the list's last position, so later entries of destination keep their values.
  for (int position = 1; position <= GenotypeCount(kind, allele_count); ++position) {
    destination[position] = equilibrium[position];
  }
}
