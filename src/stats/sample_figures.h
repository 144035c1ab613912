// One sample's figures of the test of the equilibrium, in the one record that the full fit and
// the table mode's two-allele path both fill, through the functions below, and that the test
// screen, the working, the diagram and the table read: a figure is computed in one place.
// Plain values; nothing to test is a result, never a NaN.
#ifndef HW_STATS_SAMPLE_FIGURES_H_
#define HW_STATS_SAMPLE_FIGURES_H_

#include <cstdint>

#include "stats/fit_types.h"

struct Heterozygosity {
  double observed = 0;  // Ho: heterozygotes / n
  double expected = 0;  // He: 1 - sum of p_i^2
  double f = 0;         // 1 - Ho / He; set when testable
};

// The one-sided exact p of two alleles, conditioned on the allele copies: at most the observed
// heterozygotes (a deficit, as from inbreeding or a null allele) and at least as many (an
// excess). Each counts the observed table whole, so that deficit + excess exceeds 1 by its
// probability.
struct OneSidedExact {
  bool known = false;  // two alleles occur
  double deficit = 1;
  double excess = 1;
};

// The figures of a sample of one sex (or of an autosomal trait): Ho and He are set whenever
// someone is counted; the tests when at least two alleles occur (`testable`).
struct SampleFigures {
  int64_t population = 0;   // n
  int alleles_present = 0;  // alleles with at least one copy
  bool testable = false;
  Heterozygosity heterozygosity;
  ChiSquare chi_square;        // Pearson's, over the present alleles' genotypes, k'(k'-1)/2 d.f.
  ChiSquare likelihood_ratio;  // G = 2 sum O ln(O/E), the same degrees of freedom
  ExactTest exact;             // p, its method, mid-p (Lancaster's) and log10 p
  OneSidedExact one_sided;
};

// The test of equal allele frequencies in males and females (see sex_difference.h).
struct SexDifference {
  bool testable = false;  // both sexes sampled and at least two alleles occur
  ChiSquare chi_square;
  ExactTest exact;
};

// The functions that fill the record, each formula written once (with the classes' Pearson's
// X^2 and G of discrepancy.h).

// Ho, He and, when `testable`, F from the heterozygotes among `population` (at least 1) and
// sum p_i^2.
Heterozygosity HeterozygosityOf(int64_t heterozygotes, int64_t population, double homozygosity,
                                bool testable);

#endif  // HW_STATS_SAMPLE_FIGURES_H_
