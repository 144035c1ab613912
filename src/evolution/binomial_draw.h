// Binomial and multinomial draws for the drift of a finite population, from the program's own
// generator (stats/random_source.h) and arithmetic of its own, so that a seed gives the same
// paths wherever the program is built. Exact samplers whose cost does not grow with the number
// of trials: a draw takes well under a microsecond at 2 x 10^9 trials.
#ifndef HW_EVOLUTION_BINOMIAL_DRAW_H_
#define HW_EVOLUTION_BINOMIAL_DRAW_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "stats/fit_types.h"
#include "stats/random_source.h"

// Successes among `trials` (>= 0) independent trials of success probability `p` (0..1).
int64_t DrawBinomial(RandomSource& random, int64_t trials, double p);

// The copies of alleles 1..alleles among `trials` draws from `frequencies` (which add up to 1,
// to rounding): one binomial after another, each of the alleles left, the last allele taking
// what remains.
TAlleleTallies DrawMultinomial(RandomSource& random, int64_t trials,
                               const TShortFrequencies& frequencies, int alleles);

// The same over plain arrays from index 0, inline, so that drift's inner loop, which knows the
// number of alleles as a constant, keeps its frequencies in registers.
inline void DrawMultinomialInto(RandomSource& random, int64_t trials, const double* frequencies,
                                int alleles, int64_t* copies) {
  int64_t left = trials;
  double share_left = 1;
  for (int i = 0; i + 1 < alleles; ++i) {
    // Each allele's share of what the alleles before it left; rounding can take the share a
    // hair past 1, which is then the whole.
    double share = share_left > 0 ? frequencies[i] / share_left : 0;
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    copies[i] = left > 0 ? DrawBinomial(random, left, share) : 0;
    left -= copies[i];
    share_left -= frequencies[i];
  }
  copies[alleles - 1] = left;
}

#endif  // HW_EVOLUTION_BINOMIAL_DRAW_H_
