#include "stats/binomial_exact.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "stats/engines/two_allele_exact.h"
#include "stats/log_factorial.h"

namespace {

// 2^-64: terms that cannot move a double sum any more.
constexpr double kNegligible = 0x1p-64;
// A walk takes each term from the one before by its ratio, and every so many steps from the
// logarithms again, so that the rounding of a million products never builds up.
constexpr int kStepsBetweenAnchors = 1024;

// The outcomes y = 0..n of n trials with probability pi of success: P(y) ~ pi^y (1-pi)^(n-y) /
// (y! (n-y)!), log-concave, so the term ratios only fall away from the mode.
struct Outcomes {
  int64_t n = 0;
  double odds = 1;      // pi / (1 - pi)
  double log_odds = 0;  // ln(pi / (1 - pi))

  // P(y + 1) / P(y) for y < n, and P(y - 1) / P(y) for y > 0. The counts go up to 2^31, so
  // they are multiplied in double.
  double RatioUp(int64_t y) const {
    return static_cast<double>(n - y) / static_cast<double>(y + 1) * odds;
  }
  double RatioDown(int64_t y) const {
    return static_cast<double>(y) / (static_cast<double>(n - y + 1) * odds);
  }
  // ln P(y) - ln P(reference), accurate where the factorials are huge (see LogFactorialRatio).
  double LogRatio(int64_t y, int64_t reference) const {
    const FactorialRatio terms[] = {{reference, y, 1}, {n - reference, n - y, 1}};
    return LogFactorialRatioSum(terms, 2) + static_cast<double>(y - reference) * log_odds;
  }
  // A most probable outcome: floor((n + 1) pi), moved by a step where rounding missed it.
  int64_t Mode(double pi) const {
    int64_t y = std::clamp(static_cast<int64_t>((static_cast<double>(n) + 1) * pi), int64_t{0}, n);
    while (y < n && RatioUp(y) > 1) ++y;
    while (y > 0 && RatioDown(y) > 1) --y;
    return y;
  }
};

// The sum of P(y) / P(reference) over `start` and every y beyond it in `direction` (+1 or -1),
// which must lead away from the mode. The walk stops when the rest is below 2^-64 of the sum.
double SumOutward(const Outcomes& outcomes, int64_t start, int64_t reference, int direction) {
  const int64_t end = direction > 0 ? outcomes.n : 0;
  double term = std::exp(outcomes.LogRatio(start, reference));
  double sum = 0;
  int steps = 0;
  for (int64_t y = start;; y += direction) {
    sum += term;
    if (y == end || term == 0) break;
    const double ratio = direction > 0 ? outcomes.RatioUp(y) : outcomes.RatioDown(y);
    // The ratios only fall further out, so the rest is at most a geometric series in the
    // present ratio: term * ratio / (1 - ratio), compared without dividing.
    if (ratio < 1 && term * ratio < (1 - ratio) * sum * kNegligible) break;
    if (++steps == kStepsBetweenAnchors) {
      steps = 0;
      term = std::exp(outcomes.LogRatio(y + direction, reference));
    } else {
      term *= ratio;
    }
  }
  return sum;
}

// Whether outcome y is no more probable than the observed one, ties within the tolerance
// included.
bool NoMoreProbable(const Outcomes& outcomes, int64_t y, int64_t observed) {
  return outcomes.LogRatio(y, observed) <= std::log1p(kTieTolerance);
}

}  // namespace

BinomialTest ExactBinomial(int64_t successes, int64_t trials, double probability) {
  assert(successes >= 0 && successes <= trials);
  assert(probability >= 0 && probability <= 1);
  BinomialTest test;
  test.expected = static_cast<double>(trials) * probability;
  if (trials == 0) return test;
  // All the probability on one outcome: any other has probability 0.
  if (probability == 0 || probability == 1) {
    const int64_t certain = probability == 0 ? 0 : trials;
    test.p_value = successes == certain ? 1 : 0;
    return test;
  }
  Outcomes outcomes;
  outcomes.n = trials;
  outcomes.odds = probability / (1 - probability);
  outcomes.log_odds = std::log(probability) - std::log1p(-probability);
  const int64_t mode = outcomes.Mode(probability);
  const int64_t observed = successes;

  // In units of the observed outcome, the outcomes no more probable than it: below the mode,
  // from the highest of them down; above the mode, from the lowest of them up. P rises up to
  // the mode and falls after it, hence the bisections.
  double at_most_observed = 0;
  if (NoMoreProbable(outcomes, 0, observed)) {
    int64_t low = 0;  // no more probable
    int64_t high = mode;
    if (NoMoreProbable(outcomes, high, observed)) {
      low = high;
    } else {
      while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (NoMoreProbable(outcomes, middle, observed) ? low : high) = middle;
      }
    }
    at_most_observed += SumOutward(outcomes, low, observed, -1);
  }
  if (mode < trials && NoMoreProbable(outcomes, trials, observed)) {
    int64_t low = mode + 1;
    int64_t high = trials;  // no more probable
    if (NoMoreProbable(outcomes, low, observed)) {
      high = low;
    } else {
      while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (NoMoreProbable(outcomes, middle, observed) ? high : low) = middle;
      }
    }
    at_most_observed += SumOutward(outcomes, high, observed, 1);
  }
  // Every outcome in units of the mode, which no term exceeds.
  double all = SumOutward(outcomes, mode, mode, 1);
  if (mode > 0) all += SumOutward(outcomes, mode - 1, mode, -1);
  // p = at_most_observed * P(observed) / P(mode) / all, scaled by logarithms: P(observed) /
  // P(mode) alone may underflow where the p that it leads to does not.
  test.p_value = std::min(1.0, std::exp(std::log(at_most_observed) +
                                        outcomes.LogRatio(observed, mode) - std::log(all)));
  return test;
}
