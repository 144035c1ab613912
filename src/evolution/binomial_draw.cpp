#include "evolution/binomial_draw.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "stats/log_factorial.h"

namespace binomial_detail {

namespace {

// ln(1 + k / 256) for k = 0..256, made at first use.
const std::array<double, kLogBracketSteps + 1>& StepLogarithms() {
  static const std::array<double, kLogBracketSteps + 1> table = [] {
    std::array<double, kLogBracketSteps + 1> values{};
    for (int k = 0; k <= kLogBracketSteps; ++k) {
      values[static_cast<std::size_t>(k)] = std::log1p(static_cast<double>(k) / kLogBracketSteps);
    }
    return values;
  }();
  return table;
}

}  // namespace

LogBracket BracketLog(double t) {
  const auto bits = std::bit_cast<uint64_t>(t);
  const auto biased = static_cast<int>(bits >> 52);  // t > 0: no sign bit
  if (biased == 0 || biased == 0x7FF) return {-HUGE_VAL, HUGE_VAL};
  const std::array<double, kLogBracketSteps + 1>& steps = StepLogarithms();
  const auto step = static_cast<std::size_t>((bits >> 44) & (kLogBracketSteps - 1));
  // e ln 2 with an error near 1e-13 at most; the table's values and ln 2 within an ulp.
  constexpr double kLn2 = 0.69314718055994530942;
  constexpr double kMargin = 1e-9;
  const double base = static_cast<double>(biased - 1023) * kLn2;
  return {base + steps[step] - kMargin, base + steps[step + 1] + kMargin};
}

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
    // The test is of ln(v alpha / (a / us^2 + b)), made with one division.
    const double squared = us * us;
    const double ratio = v * alpha * squared / (hat.a + hat.b * squared);
    // Most of these tries are decided by the bounds on the ratio, without its factorials,
    // and most of those by a bracket of the logarithm, without the logarithm.
    const double distance = std::fabs(static_cast<double>(x - mode));
    double log_v = 0;
    if (ModeRatioBoundsHold(hat.variance, distance)) {
      const LogRatioBounds bounds = ModeRatioBounds(hat.variance, distance);
      const LogBracket bracket = BracketLog(ratio);
      if (bracket.high < bounds.lower) return x;
      if (bracket.low > bounds.upper) continue;
      log_v = std::log(ratio);
      if (log_v < bounds.lower) return x;
      if (log_v > bounds.upper) continue;
    } else {
      log_v = std::log(ratio);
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
