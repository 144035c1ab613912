// What a row of the table mode says of one autosomal locus with two alleles, in one call and,
// for all but samples far out in the tails, one walk over the family of tables from its most
// probable one: allele frequency, heterozygosity, Pearson's chi-square, and the exact test's p,
// mid-p, log10 p and one-sided p-values (Levene 1949; Wigginton, Cutler and Abecasis 2005).
// Nothing else of the full fit (no G, no expected counts): about 0.2 microseconds at n = 1000.
// Pure and deterministic; the figures are those of FitAutosomal, TwoAlleleExact and
// TailsOfTwoAlleles to about 1e-12.
#ifndef HW_STATS_TWO_ALLELE_LOCUS_H_
#define HW_STATS_TWO_ALLELE_LOCUS_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/fit_types.h"

struct TwoAlleleLocus {
  int64_t population = 0;           // n
  double first_frequency = 0;       // p of the first allele; 0 when n is 0
  bool testable = false;            // both alleles occur; otherwise only the two above are set
  Heterozygosity heterozygosity;    // Ho, He and F
  ChiSquare chi_square;             // Pearson's, 1 degree of freedom
  ExactTest exact;                  // p, mid-p and log10 p; method kEnumerated
  double observed_probability = 0;  // the observed table's own probability
  // One-sided exact p, conditioned on the allele copies: at most the observed heterozygotes (a
  // deficit, as from inbreeding or a null allele) and at least as many (an excess).
  double deficit_p = 1;
  double excess_p = 1;
};

TwoAlleleLocus TestTwoAlleleLocus(int64_t first_homozygotes, int64_t heterozygotes,
                                  int64_t second_homozygotes);

#endif  // HW_STATS_TWO_ALLELE_LOCUS_H_
