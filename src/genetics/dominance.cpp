/*
 * Turns allele frequencies into genotype and then phenotype frequencies, under random mating and
 * with inbreeding. PhenotypeOf holds the dominance rule, and PhenotypeFrequencies sums genotypes
 * through it. WithInbreeding runs both cases through that same sum, so their phenotypes compare
 * position by position.
 */
#include "genetics/dominance.h"

#include <cassert>
#include <string>

#include "genetics/frequencies.h"
#include "genetics/pair_order.h"

int PhenotypeCount(const PhenotypeSystem& system) {
  return system.kind == DominanceKind::kSeries ? system.alleles : system.alleles + 1;
}

int PhenotypeOf(const PhenotypeSystem& system, int i, int j) {
  assert(i >= 1 && i <= j && j <= system.alleles);
  if (system.kind == DominanceKind::kSeries) return i;  // the earlier allele dominates
  if (i == 1 && j == 2) return kCodominantPairPhenotype;
  // With 1/2 already handled, allele 1 or 2 here meets itself or a recessive, so it shows alone.
  if (i <= 2) return i;
  return i + 1;  // after A, B and AB
}

std::string PhenotypeName(const PhenotypeSystem& system, const TAlleles& alleles, int m) {
  assert(m >= 1 && m <= PhenotypeCount(system));
  if (system.kind == DominanceKind::kSeries || m < kCodominantPairPhenotype) return alleles[m];
  if (m == kCodominantPairPhenotype) return alleles[1] + alleles[2];
  // Undoes the shift in PhenotypeOf: phenotype 4 is named by allele 3.
  return alleles[m - 1];
}

TPhenotypeValues PhenotypeFrequencies(const PhenotypeSystem& system,
                                      const TLongFrequencies& genotype_freq) {
  TPhenotypeValues phenotypes;
  ForEachPair(system.alleles, [&](int position, int i, int j) {
    phenotypes[PhenotypeOf(system, i, j)] += genotype_freq[position];
  });
  return phenotypes;
}

TLongFrequencies InbredGenotypeFrequencies(int alleles, const TShortFrequencies& allele_freq,
                                           double f) {
  assert(f >= 0 && f <= 1);
  TLongFrequencies genotypes;
  ForEachPair(alleles, [&](int position, int i, int j) {
    const double p_i = allele_freq[i];
    // Inbreeding moves frequency from heterozygotes to homozygotes and keeps the sum: p = 0.2 and
    // 0.8 with f = 0.25 give 0.08, 0.24 and 0.68.
    genotypes[position] =
        i == j ? p_i * p_i + f * p_i * (1 - p_i) : 2 * p_i * allele_freq[j] * (1 - f);
  });
  return genotypes;
}

InbreedingFigures WithInbreeding(const PhenotypeSystem& system,
                                 const TShortFrequencies& allele_freq, double f) {
  InbreedingFigures figures;
  figures.f = f;
  figures.random_genotypes =
      EquilibriumFrequencies(GenotypeKind::kPairs, system.alleles, allele_freq);
  figures.inbred_genotypes = InbredGenotypeFrequencies(system.alleles, allele_freq, f);
  figures.random_phenotypes = PhenotypeFrequencies(system, figures.random_genotypes);
  figures.inbred_phenotypes = PhenotypeFrequencies(system, figures.inbred_genotypes);
  const int last = PhenotypeCount(system);
  // Guards the division when the last allele has frequency 0. At frequency 0.1 and f = 0.25 the
  // ratio is 0.0325 / 0.01 = 3.25.
  if (figures.random_phenotypes[last] > 0) {
    figures.recessive_ratio = figures.inbred_phenotypes[last] / figures.random_phenotypes[last];
  }
  return figures;
}
