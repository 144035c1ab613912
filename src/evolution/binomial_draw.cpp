#include "evolution/binomial_draw.h"

#include <cassert>
#include <cmath>

#include "stats/log_factorial.h"

namespace {

// Below this mean (with p <= 1/2) a draw inverts the distribution from 0, a dozen terms on
// average; above it, transformed rejection.
constexpr double kInvertBelowMean = 10;

// Inversion by sequential search: P(0) = q^n and P(x) / P(x - 1) = (n + 1 - x) / x * p / q. A
// uniform so close to 1 that rounding runs the search past n is drawn again.
int64_t Invert(DriftRandom& random, int64_t trials, double p) {
  const double q = 1 - p;
  const double odds = p / q;
  const double scale = static_cast<double>(trials + 1) * odds;
  const double first = std::exp(static_cast<double>(trials) * std::log1p(-p));
  for (;;) {
    double u = random.Unit();
    double term = first;
    int64_t x = 0;
    while (u > term && x < trials) {
      u -= term;
      ++x;
      term *= scale / static_cast<double>(x) - odds;
    }
    if (u <= term) return x;
  }
}

// Hormann's transformed rejection with squeeze (BTRS; W. Hormann, "The generation of binomial
// random variates", J. Statist. Comput. Simul. 46, 1993, 101-110), for p <= 1/2 and n p >= 10:
// a hat of the form (2a / (1/2 - |u|) + b) u + c over the distribution, whose inner region
// accepts about 86% of the tries at once; the others are accepted by the ratio of the
// probabilities of x and of the mode m, ln(m! (n - m)! / (x! (n - x)!)) + (x - m) ln(p / q),
// whose factorials (LogFactorialRatio) stay accurate at 10^9, unless bounds on that ratio
// (ModeRatioBounds) already decide it: at the largest sizes nearly always, which leaves one
// logarithm (of the uniform, the library's std::log) to most of the tries outside the inner
// region instead of four. About 1.15 tries a draw.
int64_t TransformedRejection(DriftRandom& random, int64_t trials, double p) {
  const double n = static_cast<double>(trials);
  const double q = 1 - p;
  const double variance = n * p * q;
  const double spread = std::sqrt(variance);
  const double b = 1.15 + 2.53 * spread;
  const double over_b = 1 / b;
  const double a = -0.0873 + 0.0248 * b + 0.01 * p;
  const double twice_a = 2 * a;
  const double c = n * p + 0.5;
  const double inner = 0.92 - 4.2 * over_b;
  const double alpha = (2.83 + 5.1 * over_b) * spread;
  // Truncation is the floor of these values, none of them negative.
  const auto mode = static_cast<int64_t>((n + 1) * p);
  double log_odds = 0;
  bool odds_known = false;
  for (;;) {
    const double u = random.Unit() - 0.5;
    const double v = random.Unit();
    const double us = 0.5 - std::fabs(u);
    const double y = (twice_a / us + b) * u + c;
    if (!(y >= 0 && y < n + 1)) continue;
    const auto x = static_cast<int64_t>(y);
    if (us >= 0.07 && v <= inner) return x;
    const double log_v = std::log(v * alpha / (a / (us * us) + b));
    // Most of these tries are decided by the bounds on the ratio, without its factorials.
    const double distance = std::fabs(static_cast<double>(x - mode));
    if (ModeRatioBoundsHold(variance, distance)) {
      const LogRatioBounds bounds = ModeRatioBounds(variance, distance);
      if (log_v < bounds.lower) return x;
      if (log_v > bounds.upper) continue;
    }
    if (!odds_known) {
      log_odds = std::log(p / q);
      odds_known = true;
    }
    const double log_ratio = LogFactorialRatio(mode, x) +
                             LogFactorialRatio(trials - mode, trials - x) +
                             static_cast<double>(x - mode) * log_odds;
    if (log_v <= log_ratio) return x;
  }
}

}  // namespace

int64_t DrawBinomial(DriftRandom& random, int64_t trials, double p) {
  assert(trials >= 0);
  if (trials == 0 || !(p > 0)) return 0;
  if (!(p < 1)) return trials;
  // The rarer outcome is drawn, and the other counted from it.
  if (p > 0.5) return trials - DrawBinomial(random, trials, 1 - p);
  if (static_cast<double>(trials) * p < kInvertBelowMean) return Invert(random, trials, p);
  return TransformedRejection(random, trials, p);
}

TAlleleTallies DrawMultinomial(DriftRandom& random, int64_t trials,
                               const TShortFrequencies& frequencies, int alleles) {
  double shares[MaxAlleles] = {};
  int64_t drawn[MaxAlleles] = {};
  for (int i = 1; i <= alleles; ++i) shares[i - 1] = frequencies[i];
  DrawMultinomialInto(random, trials, shares, alleles, drawn);
  TAlleleTallies copies;
  for (int i = 1; i <= alleles; ++i) copies[i] = drawn[i - 1];
  return copies;
}
