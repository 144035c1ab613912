// The exact test of two alleles, conditioned on their copies: a walk from the most probable
// table with term ratios that stops where further terms no longer change the sums. Its cost
// grows with the square root of the population; logarithms keep every magnitude in range.
#ifndef HW_STATS_TWO_ALLELE_EXACT_H_
#define HW_STATS_TWO_ALLELE_EXACT_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"

// Two probabilities within this relative distance of each other count as equal.
inline constexpr double kTieTolerance = 1e-9;

// p = the total probability of the tables no more probable than the observed one; method
// kEnumerated, `tables` = every table with these copy counts.
ExactTest TwoAlleleExact(int64_t first_homozygotes, int64_t heterozygotes,
                         int64_t second_homozygotes);

#endif  // HW_STATS_TWO_ALLELE_EXACT_H_
