// The two-allele exact test beyond its p (Levene 1949): the observed table's own probability and
// the one-sided p-values for a deficit and for an excess of heterozygotes. Pure; the cost grows
// with the square root of the population (walks from the most probable table); logarithms keep
// far tails in range.
#ifndef HW_STATS_ENGINES_TWO_ALLELE_TAILS_H_
#define HW_STATS_ENGINES_TWO_ALLELE_TAILS_H_

#include <cstdint>

// The tables of one family hold the same allele copies and differ in their heterozygotes.
struct TwoAlleleTails {
  double observed = 0;  // the observed table's own probability
  double deficit = 0;   // P(at most the observed heterozygotes)
  double excess = 0;    // P(at least the observed heterozygotes)
};

TwoAlleleTails TailsOfTwoAlleles(int64_t first_homozygotes, int64_t heterozygotes,
                                 int64_t second_homozygotes);

#endif  // HW_STATS_ENGINES_TWO_ALLELE_TAILS_H_
