#include "stats/pair_family.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stats/log_factorial.h"

namespace {

// 2^-64: terms that cannot move a double sum any more.
constexpr double kNegligible = 5.421010862427522e-20;

}  // namespace

// The counts reach 2^32, so their products are formed in double (exact to 1e-16 relative)
// rather than in int64_t, which they would overflow.
RatioParts PairFamily::UpParts(int64_t x) const {
  const double h = static_cast<double>(Heterozygotes(x));
  const double y = static_cast<double>(SecondHomozygotes(x));
  return {h * (h - 1), 4 * (static_cast<double>(x) + 1) * (y + 1)};
}

RatioParts PairFamily::DownParts(int64_t x) const {
  const double h = static_cast<double>(Heterozygotes(x));
  const double y = static_cast<double>(SecondHomozygotes(x));
  return {4 * static_cast<double>(x) * y, (h + 1) * (h + 2)};
}

double PairFamily::RatioUp(int64_t x) const {
  const RatioParts parts = UpParts(x);
  return parts.numerator / parts.denominator;
}

double PairFamily::RatioDown(int64_t x) const {
  const RatioParts parts = DownParts(x);
  return parts.numerator / parts.denominator;
}

double PairFamily::LogRatio(int64_t x, int64_t reference) const {
  const int64_t h = Heterozygotes(x);
  const int64_t h0 = Heterozygotes(reference);
  const FactorialRatio terms[] = {
      {x, reference, -1}, {h, h0, -1}, {SecondHomozygotes(x), SecondHomozygotes(reference), -1}};
  return static_cast<double>(h - h0) * std::numbers::ln2 + LogFactorialRatioSum(terms, 3);
}

int64_t PairFamily::Mode() const {
  const int64_t lowest = Lowest();
  const int64_t highest = Highest();
  // Start at the expected count a^2 / (4N) with N = (a + b) / 2 individuals; the mode lies
  // within a step or two of it.
  const double a = static_cast<double>(first);
  const double expected = first + second > 0 ? a * a / (2 * (a + static_cast<double>(second))) : 0;
  int64_t x = std::clamp(static_cast<int64_t>(expected), lowest, highest);
  while (x < highest && UpParts(x).numerator > UpParts(x).denominator) ++x;
  while (x > lowest && DownParts(x).numerator > DownParts(x).denominator) --x;
  return x;
}

double PairFamily::Spread() const {
  const double all = static_cast<double>(first) + static_cast<double>(second);
  if (all == 0) return 0;
  const double p = static_cast<double>(first) / all;
  return std::sqrt(all / 2) * p * (1 - p);
}

FamilySums SumOutward(const PairFamily& family, int64_t start, double start_value, int direction,
                      double threshold, double floor) {
  assert(direction == 1 || direction == -1);
  FamilySums sums;
  const int64_t lowest = family.Lowest();
  const int64_t highest = family.Highest();
  if (start < lowest || start > highest) return sums;
  // The counts of the table at x, kept in double (exact below 2^53) so that a step costs a
  // division and a few multiplications: this loop is the walk's whole cost.
  double x = static_cast<double>(start);
  double h = static_cast<double>(family.Heterozygotes(start));
  double y = static_cast<double>(family.SecondHomozygotes(start));
  int64_t steps_left = direction > 0 ? highest - start : start - lowest;
  double term = start_value;
  for (;;) {
    sums.total += term;
    if (term <= threshold) sums.at_most_threshold += term;
    if (steps_left-- == 0) break;
    double ratio;
    if (direction > 0) {
      ratio = h * (h - 1) / (4 * (x + 1) * (y + 1));
      x += 1;
      y += 1;
      h -= 2;
    } else {
      ratio = 4 * x * y / ((h + 1) * (h + 2));
      x -= 1;
      y -= 1;
      h += 2;
    }
    // The ratios only fall further out (log-concavity), so the rest is at most a geometric
    // series in the present ratio: term * ratio / (1 - ratio), compared without dividing.
    if (ratio < 1 && term * ratio < (1 - ratio) * std::min(sums.total * kNegligible, floor)) {
      break;
    }
    term *= ratio;
    if (term == 0) break;
  }
  return sums;
}

FamilySums SumFromMode(const PairFamily& family, int64_t mode, double threshold, double floor) {
  FamilySums up = SumOutward(family, mode, 1, 1, threshold, floor);
  if (mode > family.Lowest()) {
    const FamilySums down =
        SumOutward(family, mode - 1, family.RatioDown(mode), -1, threshold, floor);
    up.total += down.total;
    up.at_most_threshold += down.at_most_threshold;
  }
  return up;
}
