// The figures of one autosomal sample of two alleles in one call and, for all but samples far
// out in the tails, one walk over the family of tables from its most probable one: the table
// mode's path for each such locus. It fills the record of the full fit (Ho, He, F, Pearson's
// chi-square, G, and the exact test's p, mid-p, log10 p and one-sided p; Levene 1949;
// Wigginton, Cutler and Abecasis 2005) through the same functions, about 0.2 microseconds at
// n = 1000, and its exact figures are those of FitAutosomal to about 1e-12. Pure and
// deterministic.
#ifndef HW_STATS_TWO_ALLELE_LOCUS_H_
#define HW_STATS_TWO_ALLELE_LOCUS_H_

#include <cstdint>

#include "stats/sample_figures.h"

// The sample aa/ab/bb; nothing is testable unless both alleles occur. The exact test's method
// is kEnumerated.
SampleFigures TestTwoAlleleLocus(int64_t first_homozygotes, int64_t heterozygotes,
                                 int64_t second_homozygotes);

#endif  // HW_STATS_TWO_ALLELE_LOCUS_H_
