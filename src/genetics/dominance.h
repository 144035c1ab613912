// Phenotypes of alleles with dominance: which phenotype each genotype shows in a dominance series
// (each allele dominant over those after it) or an ABO-like system (the first two codominant,
// both dominant over the rest, which form a series), the phenotype frequencies that allele
// frequencies imply under random mating or with inbreeding, and the genotypes with inbreeding.
// Plain arithmetic by position in the pair order; nothing here can fail.
#ifndef HW_GENETICS_DOMINANCE_H_
#define HW_GENETICS_DOMINANCE_H_

#include <optional>
#include <string>

#include "genetics/genetic_arrays.h"
#include "genetics/positions.h"

enum class DominanceKind {
  kSeries,   // allele 1 > allele 2 > ... > allele k
  kAboLike,  // 1 and 2 codominant, both dominant over 3 > ... > k (k >= 3)
};

struct PhenotypeSystem {
  DominanceKind kind = DominanceKind::kSeries;
  int alleles = 2;  // 2..MaxAlleles; at least 3 for kAboLike
};

// An ABO-like system of five alleles has six phenotypes.
inline constexpr int kMostPhenotypes = MaxAlleles + 1;
// Values parallel to a system's phenotypes: frequencies, counts or percentages.
using TPhenotypeValues = Positions<double, kMostPhenotypes>;

// The phenotypes of a system, in the order the dialogue asks them: a series has one for each
// allele (1..k); an ABO-like system has those of allele 1 and allele 2 alone, then the two
// together (the AB of blood groups), then one for each allele from 3 to k. The last shows only
// in the homozygote of the last allele.
int PhenotypeCount(const PhenotypeSystem& system);

// The phenotype that the genotype of alleles i and j shows (1 <= i <= j <= alleles).
int PhenotypeOf(const PhenotypeSystem& system, int i, int j);

// For an ABO-like system: the position of the phenotype in which both codominant alleles show.
inline constexpr int kCodominantPairPhenotype = 3;

// The name of phenotype m: the symbol of the allele that shows in it, or both codominant
// symbols together ("AB").
std::string PhenotypeName(const PhenotypeSystem& system, const TAlleles& alleles, int m);

// The first allele of an ABO-like system's recessive series (O of blood groups).
inline constexpr int kFirstRecessiveAllele = 3;

// The phenotype frequencies of genotype frequencies in pair order: each genotype's frequency
// added to its phenotype's.
TPhenotypeValues PhenotypeFrequencies(const PhenotypeSystem& system,
                                      const TLongFrequencies& genotype_freq);

// Genotype frequencies in pair order in the children of matings whose inbreeding coefficient is
// `f` (0..1), from allele frequencies p (Wright 1922): p_i^2 + f p_i (1 - p_i) for a
// homozygote, 2 p_i p_j (1 - f) for a heterozygote; f = 0 is random mating.
TLongFrequencies InbredGenotypeFrequencies(int alleles, const TShortFrequencies& allele_freq,
                                           double f);

// Random mating beside the children of matings of inbreeding coefficient `f`.
struct InbreedingFigures {
  double f = 0;
  TLongFrequencies random_genotypes;  // pair order
  TLongFrequencies inbred_genotypes;
  TPhenotypeValues random_phenotypes;
  TPhenotypeValues inbred_phenotypes;
  // The last (most recessive) phenotype with inbreeding as a multiple of its frequency under
  // random mating; absent when it does not show under random mating.
  std::optional<double> recessive_ratio;
};

InbreedingFigures WithInbreeding(const PhenotypeSystem& system,
                                 const TShortFrequencies& allele_freq, double f);

#endif  // HW_GENETICS_DOMINANCE_H_
