// Allele frequencies from phenotypes under dominance, the three ways courses teach them: a
// dominance series exactly from the cumulative phenotype frequencies; an ABO-like system by the
// textbook square roots, Bernstein's (1925) correction of their deficit, and gene counting
// (Ceppellini, Siniscalco and Smith 1955), which is the EM algorithm (Dempster, Laird and Rubin
// 1977) and settles on the maximum-likelihood estimates. Pure functions of the phenotype values
// (counts, or percentages: only their shares matter); every result is finite.
#ifndef HW_GENETICS_DOMINANCE_ESTIMATES_H_
#define HW_GENETICS_DOMINANCE_ESTIMATES_H_

#include <vector>

#include "genetics/dominance.h"
#include "genetics/genetic_arrays.h"

// A dominance series: the phenotypes of alleles m..k together are the genotypes of those alleles
// alone, (p_m + ... + p_k)^2, so p_m = sqrt(S_m) - sqrt(S_(m+1)) with S_m the cumulative
// frequency of phenotypes m..k. k phenotypes, k - 1 frequencies: the estimate fits exactly.
struct SeriesEstimate {
  TShortFrequencies cumulative;  // S_m, m = 1..k (S_1 = 1)
  TShortFrequencies roots;       // sqrt(S_m)
  TShortFrequencies alleles;     // p_m
};

// `phenotypes` 1..alleles are values of a series' phenotypes whose sum is above 0.
SeriesEstimate EstimateSeries(int alleles, const TPhenotypeValues& phenotypes);

// The textbook estimates of an ABO-like system, each from the phenotypes that hold the allele's
// absence: r = sqrt(O) (for more than three alleles, the recessive alleles as a series of their
// own), p = 1 - sqrt(B + O), q = 1 - sqrt(A + O). They need not add up to 1: D = 1 - p - q - r.
// Bernstein's correction: p(1 + D/2), q(1 + D/2), (r + D/2)(1 + D/2); with more than three
// alleles the recessive alleles share the corrected (r + D/2)(1 + D/2), r their sum, in the
// proportions of their square-root estimates (all of it to the last when r = 0).
struct SquareRootEstimate {
  TShortFrequencies alleles;  // p, q, then the recessive alleles
  double deficit = 0;         // D
  TShortFrequencies bernstein;
};

// `phenotypes` are the values of an ABO-like system's phenotypes, their sum above 0.
SquareRootEstimate EstimateBySquareRoots(const PhenotypeSystem& system,
                                         const TPhenotypeValues& phenotypes);

// One round of gene counting: the phenotypes' counts shared among their genotypes in the
// proportions of the present estimates (A as A/A and A/O, B as B/B and B/O), then each allele's
// copies counted in the shared counts.
struct GeneCountingRound {
  TLongFrequencies genotypes;  // expected counts in pair order
  TShortFrequencies alleles;   // the new frequencies
};

// The change of every frequency below which gene counting has settled.
inline constexpr double kSettledChange = 1e-10;
// The rounds kept for the working; the others are counted only.
inline constexpr int kKeptRounds = 4;

struct GeneCounting {
  TShortFrequencies start;    // 1/k each: no allele starts absent
  TShortFrequencies alleles;  // the last round's
  int rounds = 0;             // up to the first whose change is below kSettledChange
  bool settled = false;       // false: the limit of rounds was reached first
  std::vector<GeneCountingRound> first_rounds;  // at most kKeptRounds
};

// Gene counting from `phenotypes` (counts or percentages; sum above 0) of `system`, either kind.
GeneCounting CountGenes(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes);

#endif  // HW_GENETICS_DOMINANCE_ESTIMATES_H_
