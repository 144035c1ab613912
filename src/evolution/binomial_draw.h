// Binomial and multinomial draws for the drift of a finite population, from drift's own
// generator (evolution/drift_random.h) and arithmetic of its own, so that a seed gives the same
// paths wherever the program is built. Exact samplers whose cost does not grow with the number
// of trials: a draw takes well under a microsecond at 2 x 10^9 trials.
#ifndef HW_EVOLUTION_BINOMIAL_DRAW_H_
#define HW_EVOLUTION_BINOMIAL_DRAW_H_

#include <algorithm>
#include <cmath>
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
// One division, by npq, which a loop over tries of one draw makes once.
inline LogRatioBounds ModeRatioBounds(double variance, double distance) {
  const double over_variance = 1 / variance;
  const double centre = -0.5 * distance * distance * over_variance;
  const double width =
      distance * over_variance *
      ((distance * (distance * (1.0 / 3) + 0.625) + 1.0 / 6) * over_variance + 0.5);
  return {centre - width, centre + width};
}
inline bool ModeRatioBoundsHold(double variance, double distance) {
  return distance > 20 && distance < variance / 2 - 1;
}

namespace binomial_detail {

// Below this mean (with p <= 1/2) a draw inverts the distribution from 0, a dozen terms on
// average; above it, transformed rejection.
inline constexpr double kInvertBelowMean = 10;

// Inversion by sequential search from 0, for p <= 1/2.
int64_t Invert(DriftRandom& random, int64_t trials, double p);

// Hormann's transformed rejection with squeeze (BTRS; W. Hormann, "The generation of binomial
// random variates", J. Statist. Comput. Simul. 46, 1993, 101-110), for p <= 1/2 and n p >= 10:
// a hat of the form (2a / (1/2 - |u|) + b) u + c over the distribution, whose inner region,
// |u| <= 0.43 and v <= 0.92 - 4.2 / b, accepts about 79% of the tries at once.
struct Hat {
  int64_t trials = 0;
  double p = 0;
  double variance = 0;  // n p q
  double spread = 0;    // its square root
  double b = 0;
  double a = 0;
  double c = 0;         // n p + 1/2
  double inner_vb = 0;  // (0.92 - 4.2 / b) b: the inner region is v b <= inner_vb
};

inline Hat MakeHat(int64_t trials, double p) {
  Hat hat;
  hat.trials = trials;
  hat.p = p;
  hat.variance = static_cast<double>(trials) * p * (1 - p);
  hat.spread = std::sqrt(hat.variance);
  hat.b = 1.15 + 2.53 * hat.spread;
  hat.a = -0.0873 + 0.0248 * hat.b + 0.01 * p;
  hat.c = static_cast<double>(trials) * p + 0.5;
  hat.inner_vb = 0.92 * hat.b - 4.2;
  return hat;
}

// The point of the hat at u (in -1/2..1/2) whose 1/2 - |u| is `us`.
inline double HatPoint(const Hat& hat, double u, double us) {
  return (2 * hat.a / us + hat.b) * u + hat.c;
}

// ln t for t > 0 held between two figures 1/256 apart or less, from t's exponent and the first
// 8 bits of its mantissa and a table, with a margin beyond the errors of their rounding: a
// test that the bracket decides, the logarithm decides alike, at a fraction of its cost. An
// infinite bracket for t 0, subnormal or infinite.
inline constexpr int kLogBracketSteps = 256;
struct LogBracket {
  double low = 0;
  double high = 0;
};
LogBracket BracketLog(double t);

// The rest of a draw whose first try, (u, v), fell outside the inner region: that try's tests
// by the probability ratio, then further tries until one is accepted.
int64_t RejectionFrom(DriftRandom& random, const Hat& hat, double u, double v);

}  // namespace binomial_detail

// Successes among `trials` (>= 0) independent trials of success probability `p` (0..1). The
// rarer outcome is drawn and the other counted from it: a select, not a branch, since near a
// frequency of 1/2 which side is rarer changes from draw to draw. The first try of the
// rejection is inline and the inner region's accept needs only its hat point: the tries that
// fall outside it (about one in five) go on out of line.
inline int64_t DrawBinomial(DriftRandom& random, int64_t trials, double p) {
  using namespace binomial_detail;
  if (trials == 0 || !(p > 0)) return 0;
  if (!(p < 1)) return trials;
  const double rare = std::min(p, 1 - p);
  const bool flip = rare != p;
  int64_t x = 0;
  if (static_cast<double>(trials) * rare < kInvertBelowMean) {
    x = Invert(random, trials, rare);
  } else {
    const Hat hat = MakeHat(trials, rare);
    const double u = random.Unit() - 0.5;
    const double v = random.Unit();
    const double us = 0.5 - std::fabs(u);
    // Inside the inner region the hat point lies within c -/+ (1.86 sd + 0.85) (a < 0.0248 b,
    // us >= 0.07, |u| <= 0.43), inside 0..n when n p >= 10: its floor needs no check of range.
    x = us >= 0.07 && v * hat.b <= hat.inner_vb ? static_cast<int64_t>(HatPoint(hat, u, us))
                                                : RejectionFrom(random, hat, u, v);
  }
  return flip ? trials - x : x;
}

// The copies of alleles 1..alleles among `trials` draws from `frequencies` (which add up to 1,
// to rounding): one binomial after another, each of the alleles left, the last allele taking
// what remains.
TAlleleTallies DrawMultinomial(DriftRandom& random, int64_t trials,
                               const TShortFrequencies& frequencies, int alleles);

// What a multinomial drawn one binomial at a time has still to share out: the copies not yet
// drawn, and the total frequency of the alleles not yet drawn.
struct MultinomialLeft {
  int64_t copies = 0;
  double share = 1;
};

// The copies of the next allele, of frequency `frequency`, from what `left` holds, which then
// holds the rest.
inline int64_t DrawNextAllele(DriftRandom& random, MultinomialLeft& left, double frequency) {
  // The allele's share of what the alleles before it left (the first allele's undivided, a
  // division saved on every draw of two alleles); rounding can take the share a hair past 1,
  // which is then the whole.
  double share = left.share == 1 ? frequency : left.share > 0 ? frequency / left.share : 0;
  share = share < 0 ? 0 : share > 1 ? 1 : share;
  const int64_t drawn = left.copies > 0 ? DrawBinomial(random, left.copies, share) : 0;
  left.copies -= drawn;
  left.share -= frequency;
  return drawn;
}

// The same over plain arrays from index 0, inline, so that drift's inner loop, which knows the
// number of alleles as a constant, keeps its frequencies in registers.
inline void DrawMultinomialInto(DriftRandom& random, int64_t trials, const double* frequencies,
                                int alleles, int64_t* copies) {
  MultinomialLeft left{trials, 1};
  for (int i = 0; i + 1 < alleles; ++i) copies[i] = DrawNextAllele(random, left, frequencies[i]);
  copies[alleles - 1] = left.copies;
}

#endif  // HW_EVOLUTION_BINOMIAL_DRAW_H_
