// Whether observed genotype counts fit Hardy-Weinberg proportions: expected counts, Pearson's
// chi-square, the likelihood-ratio G, the exact test conditioned on the allele counts, and
// heterozygosity, for an autosomal trait and for an X-linked trait sampled in both sexes.
// Pure and deterministic: the same counts give the same figures on every platform (random
// tables come from a seed, fixed unless the options give another); every population the program
// accepts (up to 2^31 - 1) is tested within half a second on one core. Nothing to test is a
// result, never a NaN. See README.md for the formulas and their sources.
#ifndef HW_STATS_EQUILIBRIUM_FIT_H_
#define HW_STATS_EQUILIBRIUM_FIT_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "stats/fit_types.h"
#include "stats/sample_figures.h"

// The counts of an autosomal trait, in the program's pair order (1/1, 1/2, ..., 1/k, 2/2, ...).
struct AutosomalCounts {
  int allele_count = 0;        // k, 1..MaxAlleles
  TGenotypeTallies genotypes;  // positions 1..k(k+1)/2
};

// The sample's figures (the one-sided p when two alleles occur), and the expected counts that
// the test screen and the working show beside them.
struct AutosomalFit : SampleFigures {
  TLongFrequencies expected;    // n p_i^2 and 2n p_i p_j, pair order (0 for an absent allele)
  bool small_expected = false;  // an expected count below 5 among the present alleles' genotypes
};

// `options` govern the exact test alone; the defaults are the dialogue's.
AutosomalFit FitAutosomal(const AutosomalCounts& counts, const ExactOptions& options = {});

// The counts of an X-linked trait in both sexes: one male class per allele, the female pairs
// in pair order. With no female sample (`females` all 0) nothing is testable.
struct XLinkedCounts {
  int allele_count = 0;
  TAlleleTallies males;      // positions 1..k
  TGenotypeTallies females;  // positions 1..k(k+1)/2
};

struct XLinkedFit {
  int64_t males = 0;        // n_m
  int64_t females = 0;      // n_f
  int alleles_present = 0;  // over both sexes
  bool testable = false;    // at least two alleles present and at least one female
  // p_i from all X chromosomes: (copies in males + copies in females) / (n_m + 2 n_f).
  TShortFrequencies expected_males;   // n_m p_i
  TLongFrequencies expected_females;  // n_f p_i^2 and 2 n_f p_i p_j
  bool small_expected = false;
  ChiSquare chi_square;       // over every male and female class, k'(k'+1)/2 - 1 d.f.
  ExactTest exact;            // joint: conditioned on the allele totals, n_m and n_f
  AutosomalFit females_only;  // the autosomal test on the female counts alone
  SexDifference sexes;        // equal allele frequencies in males and females
};

// The joint, the females' and the sexes' exact tests share `options`, and its work budget.
XLinkedFit FitXLinked(const XLinkedCounts& counts, const ExactOptions& options = {});

#endif  // HW_STATS_EQUILIBRIUM_FIT_H_
