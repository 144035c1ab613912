#include "stats/engines/pair_family.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "stats/fit_types.h"
#include "stats/log_factorial.h"

namespace {

// The window's first guess at each side, in Spread()s from the mode: a normal term 10 standard
// deviations out is e^-50, below 2^-64 with room for the geometric rest.
constexpr double kWindowSpreads = 10;
// A LogRatio evaluation (three log-factorial ratios) in walk steps, for SumWork: from the table
// of log-factorials, or where a count reaches the table's end from the Stirling series.
constexpr int64_t kLogRatioWork = 10;
constexpr int64_t kLargeLogRatioWork = 32;

int64_t LogRatioWork(const PairFamily& family) {
  return std::max(family.first, family.second) < kLogFactorialTableSize ? kLogRatioWork
                                                                        : kLargeLogRatioWork;
}

// ln 2^-64.
constexpr double kLogNegligible = -64 * std::numbers::ln2;
// A family of at most this many tables is walked whole: cheaper than finding its window's
// edges and tails, and its work is known from its size alone.
constexpr int64_t kWalkWhole = 256;
// A walk's terms are rescaled by 2^512 whenever they fall below 2^-512.
constexpr int kRescale = 512;
constexpr double kRescaleBelow = 0x1p-512;
constexpr double kRescaleBy = 0x1p512;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The steps from the mode to the window's edge on one side (+1 up, -1 down), such that
// t = f(edge) / f(mode) <= 2^-64 (1 - r), with r the ratio onwards; the terms beyond then add
// up to less than t r / (1 - r) < 2^-64, since the ratios only fall further out
// (log-concavity). Or the whole side. Where the first ratio r0 from the mode is well below 1
// (a rare allele's skewed family), t <= r0^d gives a reach without any logarithm of f; else
// the first of guess, 2 guess, 4 guess, ... that passes the test.
int64_t WindowReach(const PairFamily& family, int64_t mode, int64_t guess, int direction,
                    int& log_ratios) {
  const int64_t side = direction > 0 ? family.Highest() - mode : mode - family.Lowest();
  if (guess >= side) return side;
  const RatioParts first = direction > 0 ? family.UpParts(mode) : family.DownParts(mode);
  const double r0 = first.numerator / first.denominator;
  int64_t sure = side;
  if (r0 < 0.5) {
    const double bound = (kLogNegligible + std::log1p(-r0)) / std::log(r0) + 1;
    if (bound < static_cast<double>(side)) sure = static_cast<int64_t>(bound);
  }
  for (int64_t reach = guess;; reach *= 2) {
    if (reach >= sure) return sure;
    const int64_t edge = mode + direction * reach;
    const RatioParts onwards = direction > 0 ? family.UpParts(edge) : family.DownParts(edge);
    if (onwards.numerator < onwards.denominator) {
      const double ratio = onwards.numerator / onwards.denominator;
      // ln(1 - r) >= -ln 2 for r <= 1/2, which spares the logarithm at most edges.
      const double log_room = ratio <= 0.5 ? -std::numbers::ln2 : std::log1p(-ratio);
      ++log_ratios;
      if (family.LogRatio(edge, mode) <= kLogNegligible + log_room) return reach;
    }
  }
}

// The tables beyond the window on one side, as the interval from its first table to the end.
struct Tail {
  int64_t first = 0;
  int64_t end = 0;  // the family's last table on this side
  int direction = 0;
  bool empty() const { return direction > 0 ? first > end : first < end; }
  int64_t Span() const { return direction > 0 ? end - first + 1 : first - end + 1; }
};

Tail TailOf(const PairFamily& family, const FamilyWindow& window, int direction) {
  return direction > 0 ? Tail{window.high + 1, family.Highest(), 1}
                       : Tail{window.low - 1, family.Lowest(), -1};
}

// The first x of the tail, outwards, with ln f(x) / f(mode) <= log_threshold; the end's
// successor when there is none.
int64_t FirstAtMost(const PairFamily& family, const Tail& tail, int64_t mode,
                    double log_threshold) {
  // The window's edge lies above the threshold.
  return family_walk::FirstOutwardAtMost(family, tail.first - tail.direction, tail.end,
                                         tail.direction, mode, log_threshold);
}

// The terms from `start` outwards, the first worth start_value, until the rest is below 2^-64
// of `reference` (what the sum will be added to) plus the sum so far.
double WalkOut(const PairFamily& family, const Tail& tail, int64_t start, double start_value,
               double reference, double& ties) {
  FamilyPoint point = family.At(start);
  int64_t steps_left = tail.direction > 0 ? tail.end - start : start - tail.end;
  double term = start_value;
  double sum = 0;
  for (;;) {
    sum += term;
    if (term >= kTiesFrom) ties += term;
    if (steps_left-- == 0) break;
    const RatioParts parts = tail.direction > 0 ? point.Up() : point.Down();
    const double ratio = parts.numerator / parts.denominator;
    // Beyond the window every ratio is below 1 and falls further out: the rest is at most the
    // geometric series term * ratio / (1 - ratio), compared without dividing.
    if (term * ratio < (1 - ratio) * kNegligible * (reference + sum)) break;
    term *= ratio;
    point.Step(tail.direction);
  }
  return sum;
}

// The threshold f(reference) (1 + tolerance) / f(mode) of a family's sums, at the scales of a
// walk whose terms are kept as term * 2^(-kRescale * level) (between 2^-kRescale and 1), so that
// far out in a wide window no term becomes subnormal. Far out in the tails no double could hold
// it at level 0; it is kept by its logarithm.
class Threshold {
 public:
  struct Scale {
    double threshold = 0;     // at this level's scale: a term counts when at most this
    double to_reference = 0;  // from this level's scale to units of f(reference)
  };

  explicit Threshold(double log_threshold) : log_threshold_(log_threshold) {}

  // Beyond 2^1000 the threshold passes every term and below 2^-1000 none; a counting term
  // (at least 2^-kRescale at its scale) below 2^-1000 f(reference) is dropped rather than
  // carried as a subnormal: every caller's sum of counting terms holds the reference itself or
  // tables near it, against which it cannot count.
  Scale At(int level) const {
    const double log_scaled = log_threshold_ + level * kRescaleLog;
    if (log_scaled > kScaleLimit) return {kInfinity, 0};
    if (log_scaled < -kScaleLimit) return {0, 0};
    const double threshold = std::exp(log_scaled);
    return {threshold, (1 + kTieTolerance) / threshold};
  }

 private:
  static constexpr double kRescaleLog = kRescale * std::numbers::ln2;
  static constexpr double kScaleLimit = 1000 * std::numbers::ln2;
  double log_threshold_;
};

// One side of a family's window, outwards from the mode over `steps` tables: their terms added
// to the total (those of level 0; the others are below 2^-512 of it) and, when they count, to
// at_most. Whether the last table walked counts.
template <int kDirection>
bool WalkWindowSide(const PairFamily& family, int64_t steps, int64_t mode,
                    const Threshold& threshold, Threshold::Scale scale, FamilySums& sums) {
  FamilyPoint point = family.At(mode);
  int level = 0;
  double term = 1;
  bool counts = 1 <= scale.threshold;
  for (int64_t step = 0; step < steps; ++step) {
    const RatioParts parts = kDirection > 0 ? point.Up() : point.Down();
    const double ratio = parts.numerator / parts.denominator;
    term *= ratio;
    point.Step(kDirection);
    if (term < kRescaleBelow) {
      term *= kRescaleBy;
      scale = threshold.At(++level);
    }
    if (level == 0) sums.total += term;
    counts = term <= scale.threshold;
    if (counts) {
      const double counted = term * scale.to_reference;
      sums.at_most += counted;
      if (counted >= kTiesFrom) sums.ties += counted;
      // Past the total's reach, with every further term counting and the ratios falling, the
      // rest is at most counted * ratio / (1 - ratio): done once that is negligible beside what
      // has counted (or is dropped, below 2^-1000 of the reference).
      if (level > 0 && counted * ratio < (1 - ratio) * kNegligible * sums.at_most) break;
      if (level > 0 && scale.to_reference == 0) break;
    }
  }
  return counts;
}

int64_t WindowGuess(const PairFamily& family) {
  return static_cast<int64_t>(std::ceil(kWindowSpreads * family.Spread())) + 2;
}

}  // namespace

FamilyPoint PairFamily::At(int64_t x) const {
  return {static_cast<double>(x), static_cast<double>(Heterozygotes(x)),
          static_cast<double>(SecondHomozygotes(x))};
}

double PairFamily::LogRatio(int64_t x, int64_t reference) const {
  const int64_t h = Heterozygotes(x);
  const int64_t h0 = Heterozygotes(reference);
  if (first < kLogFactorialTableSize && second < kLogFactorialTableSize) {
    // Every count is in the table of log-factorials: six look-ups, to 1e-12.
    const int64_t y = SecondHomozygotes(x);
    const int64_t y0 = SecondHomozygotes(reference);
    return static_cast<double>(h - h0) * std::numbers::ln2 +
           ((LogFactorial(reference) - LogFactorial(x)) + (LogFactorial(h0) - LogFactorial(h)) +
            (LogFactorial(y0) - LogFactorial(y)));
  }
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

FamilyWindow WindowOf(const PairFamily& family) {
  const int64_t mode = family.Mode();
  if (family.Count() <= kWalkWhole) return {mode, family.Lowest(), family.Highest(), 0};
  const int64_t guess = WindowGuess(family);
  FamilyWindow window;
  window.mode = mode;
  window.low = mode - WindowReach(family, mode, guess, -1, window.log_ratios);
  window.high = mode + WindowReach(family, mode, guess, 1, window.log_ratios);
  return window;
}

int64_t SumWork(const PairFamily& family) {
  // A small family, or one within one guess of the mode on both sides, is its own window,
  // wherever the mode.
  if (family.Count() <= kWalkWhole || family.Count() - 1 <= WindowGuess(family)) {
    return family.Count();
  }
  return SumWork(family, WindowOf(family));
}

int64_t SumWork(const PairFamily& family, const FamilyWindow& window) {
  const int64_t log_ratio_work = LogRatioWork(family);
  // The window's tests are made twice, when counting and when weighing.
  int64_t work = window.high - window.low + 1 + 2 * window.log_ratios * log_ratio_work;
  for (const int direction : {1, -1}) {
    const Tail tail = TailOf(family, window, direction);
    if (tail.empty()) continue;
    const int64_t edge = tail.first - direction;
    const RatioParts onwards = direction > 0 ? family.UpParts(edge) : family.DownParts(edge);
    const double ratio = onwards.numerator / onwards.denominator;
    // WalkOut stops once term * r / (1 - r) < 2^-64 of its sum; every ratio beyond is at most
    // this one, so that takes at most (ln 2^64 + ln 1 / (1 - r)) / ln(1 / r) steps.
    const double steps = (-kLogNegligible - std::log1p(-ratio)) / -std::log(ratio) + 2;
    const int64_t walk =
        steps < static_cast<double>(tail.Span()) ? static_cast<int64_t>(steps) : tail.Span();
    const int64_t bisection = std::bit_width(static_cast<uint64_t>(tail.Span())) + 2;
    work += walk + bisection * log_ratio_work;
  }
  return work;
}

FamilySums SumFamily(const PairFamily& family, const FamilyWindow& window, double log_reference) {
  assert(window.low <= window.mode && window.mode <= window.high);
  const double log_threshold = log_reference + kLogTieTolerance;
  const Threshold threshold(log_threshold);
  const Threshold::Scale scale = threshold.At(0);
  FamilySums sums;
  // The mode itself, which counts only when no table of the family is more probable than the
  // reference.
  sums.total = 1;
  if (log_threshold >= 0) {
    sums.at_most = scale.to_reference;
    if (sums.at_most >= kTiesFrom) sums.ties = sums.at_most;
  }
  const int64_t mode = window.mode;
  const bool edge_counts[2] = {
      WalkWindowSide<-1>(family, mode - window.low, mode, threshold, scale, sums),
      WalkWindowSide<1>(family, window.high - mode, mode, threshold, scale, sums)};
  // Beyond the window every term is below 2^-64 of the total: the tails matter only to the
  // terms that count, and only when some do not.
  if (log_threshold >= 0) return sums;
  for (const int direction : {1, -1}) {
    const Tail tail = TailOf(family, window, direction);
    if (tail.empty()) continue;
    int64_t start = tail.first;
    if (!edge_counts[direction > 0 ? 1 : 0]) {
      start = FirstAtMost(family, tail, window.mode, log_threshold);
      if (start == tail.end + direction) continue;
    }
    // Otherwise the whole tail counts, beside the window's terms that count.
    const double start_value = std::exp(family.LogRatio(start, window.mode) - log_reference);
    sums.at_most += WalkOut(family, tail, start, start_value, sums.at_most, sums.ties);
  }
  return sums;
}
