// Binomial and multinomial draws for the drift of a finite population, from drift's own
// generator (evolution/drift_random.h) and arithmetic of its own, so that a seed gives the same
// paths wherever the program is built. Exact samplers whose cost does not grow with the number
// of trials: a draw takes well under a microsecond at 2 x 10^9 trials.
#ifndef HW_EVOLUTION_BINOMIAL_DRAW_H_
#define HW_EVOLUTION_BINOMIAL_DRAW_H_

#include <cstdint>

#include "evolution/drift_random.h"
#include "genetics/genetic_arrays.h"
#include "stats/fit_types.h"

// Bounds on ln(P(x) / P(m)) for a binomial of variance `variance` = npq whose mode m is
// `distance` = |x - m| from x, valid for 20 < distance < npq / 2 - 1 (Kachitvichyanukul and
// Schmeiser, "Binomial random variate generation", Comm. ACM 31, 1988, 216-222, step 5.2):
// -d^2 / 2npq -/+ (d / npq) ((d (d / 3 + 0.625) + 1/6) / npq + 1/2). A rejection test whose
// uniform falls outside them is decided without the factorials.
struct LogRatioBounds {
  double lower = 0;
  double upper = 0;
};
inline LogRatioBounds ModeRatioBounds(double variance, double distance) {
  const double centre = -distance * distance / (2 * variance);
  const double width =
      distance / variance * ((distance * (distance / 3 + 0.625) + 1.0 / 6) / variance + 0.5);
  return {centre - width, centre + width};
}
inline bool ModeRatioBoundsHold(double variance, double distance) {
  return distance > 20 && distance < variance / 2 - 1;
}

// Successes among `trials` (>= 0) independent trials of success probability `p` (0..1).
int64_t DrawBinomial(DriftRandom& random, int64_t trials, double p);

// The copies of alleles 1..alleles among `trials` draws from `frequencies` (which add up to 1,
// to rounding): one binomial after another, each of the alleles left, the last allele taking
// what remains.
TAlleleTallies DrawMultinomial(DriftRandom& random, int64_t trials,
                               const TShortFrequencies& frequencies, int alleles);

// The same over plain arrays from index 0, inline, so that drift's inner loop, which knows the
// number of alleles as a constant, keeps its frequencies in registers.
inline void DrawMultinomialInto(DriftRandom& random, int64_t trials, const double* frequencies,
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
