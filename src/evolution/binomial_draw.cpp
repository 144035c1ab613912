#include "evolution/binomial_draw.h"

#include <cassert>
#include <cmath>

#include "stats/log_factorial.h"

namespace binomial_detail {

// P(0) = q^n and P(x) / P(x - 1) = (n + 1 - x) / x * p / q. A uniform so close to 1 that
// rounding runs the search past n is drawn again.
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

// A try outside the inner region is accepted by the ratio of the probabilities of x and of the
// mode m, ln(m! (n - m)! / (x! (n - x)!)) + (x - m) ln(p / q), whose factorials
// (LogFactorialRatio) stay accurate at 10^9, unless bounds on that ratio (ModeRatioBounds)
// already decide it: at the largest sizes nearly always, which leaves one logarithm (of the
// uniform, the library's std::log) to most of these tries instead of four. About 1.15 tries a
// draw in all.
int64_t RejectionFrom(DriftRandom& random, const Hat& hat, double u, double v) {
  const int64_t trials = hat.trials;
  const double n = static_cast<double>(trials);
  const double p = hat.p;
  const double alpha = (2.83 + 5.1 / hat.b) * hat.spread;
  // Truncation is the floor of these values, none of them negative.
  const auto mode = static_cast<int64_t>((n + 1) * p);
  double log_odds = 0;
  bool odds_known = false;
  for (bool first = true;; first = false) {
    if (!first) {
      u = random.Unit() - 0.5;
      v = random.Unit();
    }
    const double us = 0.5 - std::fabs(u);
    const double y = HatPoint(hat, u, us);
    if (!(y >= 0 && y < n + 1)) continue;
    const auto x = static_cast<int64_t>(y);
    if (!first && us >= 0.07 && v * hat.b <= hat.inner_vb) return x;
    // ln(v alpha / (a / us^2 + b)), with one division.
    const double squared = us * us;
    const double log_v = std::log(v * alpha * squared / (hat.a + hat.b * squared));
    // Most of these tries are decided by the bounds on the ratio, without its factorials.
    const double distance = std::fabs(static_cast<double>(x - mode));
    if (ModeRatioBoundsHold(hat.variance, distance)) {
      const LogRatioBounds bounds = ModeRatioBounds(hat.variance, distance);
      if (log_v < bounds.lower) return x;
      if (log_v > bounds.upper) continue;
    }
    if (!odds_known) {
      log_odds = std::log(p / (1 - p));
      odds_known = true;
    }
    const double log_ratio = LogFactorialRatio(mode, x) +
                             LogFactorialRatio(trials - mode, trials - x) +
                             static_cast<double>(x - mode) * log_odds;
    if (log_v <= log_ratio) return x;
  }
}

}  // namespace binomial_detail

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
