// Allele frequencies from phenotypes under dominance, the three ways courses teach them: a
// dominance series exactly from the cumulative phenotype frequencies; an ABO-like system by the
// textbook square roots, Bernstein's (1925) correction of their deficit, and gene counting
// (Ceppellini, Siniscalco and Smith 1955), which is the EM algorithm (Dempster, Laird and Rubin
// 1977) and settles on the maximum-likelihood estimates. Pure functions of the phenotype values
// (counts, or percentages: only their shares matter); every result is finite.
#ifndef HW_GENETICS_DOMINANCE_ESTIMATES_H_
#define HW_GENETICS_DOMINANCE_ESTIMATES_H_

#include <optional>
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
// Bernstein's (1925) correction: p(1 + D/2), q(1 + D/2), (r + D/2)(1 + D/2); with more than three
// alleles the recessive alleles share the corrected (r + D/2)(1 + D/2), r their sum, in the
// proportions of their square-root estimates (all of it to the last when r = 0). The correction
// assumes D near 0; far from it a corrected value can leave 0..1 (every phenotype AB: D = -1 and
// (r + D/2)(1 + D/2) = -0.25), and then there are no corrected estimates.
struct SquareRootEstimate {
  TShortFrequencies alleles;  // p, q, then the recessive alleles
  double deficit = 0;         // D
  // The three formulas' values as written, whatever they are.
  double corrected_p = 0;
  double corrected_q = 0;
  double corrected_r = 0;
  // The corrected estimates; absent when a formula's value is below 0 or above 1.
  std::optional<TShortFrequencies> bernstein;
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
// The rounds of gene counting in all, the edges tried included; the slowest sample found (five
// alleles at 2^31 - 1, one codominant allele all but absent) takes 39,140.
inline constexpr int kMostRounds = 100000;
// How far the slope of an allele held at 0 may rise above the counted alleles' and still pass
// the first-order test (rounding: at an exact maximum the counted alleles' slopes are all 1).
inline constexpr double kEdgeTolerance = 1e-9;

struct GeneCounting {
  TShortFrequencies start;    // 1/c on the c alleles counted, 0 on those held at 0
  TShortFrequencies alleles;  // the last round's
  int rounds = 0;             // of the counting that gave `alleles`, up to the first that settled
  int rounds_in_all = 0;      // with those of the edges tried before it and failed
  bool settled = false;       // false: kMostRounds came first; `alleles` are the likeliest found
  // (1/2n) d ln L / d p_m at `alleles`: what the next round would multiply each frequency by.
  // At the maximum, 1 for each allele counted and at most 1 for each held at 0.
  TShortFrequencies slopes;
  std::vector<GeneCountingRound> first_rounds;  // at most kKeptRounds
};

// Gene counting from `phenotypes` (counts or percentages; sum above 0) of `system`, either kind:
// the maximum of the likelihood, sum of n ln P over the phenotypes. Each P is a product of two
// sums of frequencies (A: p(p + 2r), AB: 2pq, O: r^2), so ln L is concave and a point where the
// first-order conditions hold is a maximum. Where that maximum lies on an edge (every phenotype B:
// A and O at 0), gene counting only creeps towards it (O at 0.00001 after 100,000 rounds), so
// the edges come first: an allele that no phenotype seen has in all its genotypes (O when no O
// is seen, though A/O is an A) may be held at 0, and the faces that hold such alleles at 0 are
// counted, fewest alleles first, each from equal shares of the alleles it counts. The estimate is
// the first that settles with every allele held at 0 passing the first-order test (a slope at most
// the counted alleles' highest + kEdgeTolerance): exact zeros there, and ln L within 2n (highest
// slope - 1) of its maximum. A face that holds at 0 every allele that failed a smaller face's test
// is skipped, its maximum being that face's. Every phenotype seen leaves a single face: gene
// counting from 1/k each, as the textbooks. At most kMostRounds rounds in all.
GeneCounting CountGenes(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes);

#endif  // HW_GENETICS_DOMINANCE_ESTIMATES_H_
