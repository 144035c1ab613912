// The exact test of two alleles, conditioned on their copies, over every table of the one
// family they form (Levene 1949; Wigginton, Cutler and Abecasis 2005 compute the same p by
// another recurrence). Its cost grows with the square root of the population; logarithms keep
// every magnitude in range, so that p keeps its digits far out in the tails.
#ifndef HW_STATS_ENGINES_TWO_ALLELE_EXACT_H_
#define HW_STATS_ENGINES_TWO_ALLELE_EXACT_H_

#include <cstdint>

#include "stats/fit_types.h"

// p = the total probability of the tables no more probable than the observed one; method
// kEnumerated, `tables` = every table with these copy counts.
ExactTest TwoAlleleExact(int64_t first_homozygotes, int64_t heterozygotes,
                         int64_t second_homozygotes);

#endif  // HW_STATS_ENGINES_TWO_ALLELE_EXACT_H_
