#include "stats/x_linked_pair.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "stats/fit_types.h"
#include "stats/hypergeometric.h"
#include "stats/log_factorial.h"
#include "stats/pair_family.h"

// The joint probability of m males with the first allele and the female table x, h, y is
//   P(m, x) = H(m) F_m(x),
// with H the hypergeometric probability of the male split (the males' chromosomes drawn from
// all of them) and F_m Levene's distribution of the female table with the copies left. Each male
// split m is a row: a log-concave family of female tables whose counted tables (no more probable
// than the observed sample) are its two tails, beyond cut points that move little from one row
// to the next. A row whose most probable table is no more probable than the observed sample
// counts whole, and its mass H(m) follows from the observed row's by the hypergeometric ratio:
// the centres of the families are never walked. Everything is summed in units of P(observed).

namespace {

constexpr double kLn2 = std::numbers::ln2;
// A table within the tie tolerance of the observed one, in units of P(observed).
constexpr double kTieBelow = 1 - 2 * kTieTolerance;

// The sums of the test, in units of P(observed): the counted tables, and among them those as
// probable as the observed one.
struct Counted {
  double sum = 0;
  double ties = 0;
};

class JointRows {
 public:
  explicit JointRows(const XLinkedPair& observed)
      : o_(observed),
        males_(observed.males_first + observed.males_second),
        females_(observed.first_homozygotes + observed.heterozygotes + observed.second_homozygotes),
        first_total_(observed.males_first + 2 * observed.first_homozygotes +
                     observed.heterozygotes),
        second_total_(observed.males_second + 2 * observed.second_homozygotes +
                      observed.heterozygotes),
        splits_{males_, first_total_, first_total_ + second_total_} {}

  const Hypergeometric& Splits() const { return splits_; }

  // The female family of the male split m (first-allele males).
  PairFamily FamilyAt(int64_t m) const {
    const int64_t first = first_total_ - m;
    return {first, 2 * females_ - first};
  }

  // ln P(m, x) - ln P(observed), from log-factorial ratios of close counts: 2^h / (m! (n_m -
  // m)! x! h! y!) over the same for the observed sample.
  double LogRatio(int64_t m, const PairFamily& family, int64_t x) const {
    const int64_t h = family.Heterozygotes(x);
    const int64_t y = family.SecondHomozygotes(x);
    return LogFactorialRatio(o_.males_first, m) + LogFactorialRatio(o_.males_second, males_ - m) +
           LogFactorialRatio(o_.first_homozygotes, x) + LogFactorialRatio(o_.heterozygotes, h) +
           LogFactorialRatio(o_.second_homozygotes, y) +
           static_cast<double>(h - o_.heterozygotes) * kLn2;
  }

  // Every sample with these totals: the tables of every row. Row m holds floor(a / 2) -
  // max(0, a - n_f) + 1 tables for its a = T_1 - m female copies of the first allele, summed
  // over a in closed form (at most 2^31 rows of 2^30 tables: within int64_t).
  int64_t Tables() const {
    const int64_t low = FamilyAt(splits_.Highest()).first;
    const int64_t high = FamilyAt(splits_.Lowest()).first;
    // Sums over a = 0..k of floor(a / 2) and of max(0, a - n_f).
    auto halves = [](int64_t k) { return k < 0 ? 0 : (k / 2) * ((k + 1) / 2); };
    auto excess = [&](int64_t k) {
      const int64_t t = std::max<int64_t>(0, k - females_);
      return t * (t + 1) / 2;
    };
    return (halves(high) - halves(low - 1)) - (excess(high) - excess(low - 1)) + (high - low + 1);
  }

  int64_t ObservedSplit() const { return o_.males_first; }
  int64_t ObservedX() const { return o_.first_homozygotes; }

 private:
  const XLinkedPair o_;
  const int64_t males_;
  const int64_t females_;
  const int64_t first_total_;
  const int64_t second_total_;
  const Hypergeometric splits_;
};

// A walk from `start` (worth start_value) outwards in `direction`, away from the family's mode,
// adding its terms to `counted` until the rest, a geometric series bound since the ratios only
// fall, is below 2^-64 of everything counted.
void WalkTail(const PairFamily& family, int64_t start, int direction, double start_value,
              Counted& counted) {
  FamilyPoint point = family.At(start);
  int64_t steps_left = direction > 0 ? family.Highest() - start : start - family.Lowest();
  double term = start_value;
  for (;;) {
    counted.sum += term;
    if (term >= kTieBelow) counted.ties += term;
    if (steps_left-- == 0) return;
    const RatioParts parts = direction > 0 ? point.Up() : point.Down();
    const double ratio = parts.numerator / parts.denominator;
    if (term * ratio < (1 - ratio) * kNegligible * counted.sum) return;
    term *= ratio;
    if (direction > 0) {
      point.StepUp();
    } else {
      point.StepDown();
    }
  }
}

// The counted table of row m nearest its mode on one side: with `direction` -1 the largest x
// below the mode with ln P(m, x) / P(observed) <= the tolerance, with +1 the smallest above it;
// one past the family's end when there is none. ln P rises towards the mode, so the cut is
// found by galloping from `guess` (the previous row's cut, a step or two away) and bisecting.
int64_t CutPoint(const JointRows& rows, int64_t m, const PairFamily& family, int64_t mode,
                 int direction, int64_t guess, double& log_at_cut) {
  const int64_t end = direction > 0 ? family.Highest() : family.Lowest();
  const int64_t inside = mode + direction;  // the side's first table
  if (direction > 0 ? inside > end : inside < end) return end + direction;
  auto beyond = [&](int64_t x, int64_t limit) { return direction > 0 ? x > limit : x < limit; };
  const int64_t start =
      direction > 0 ? std::clamp(guess, inside, end) : std::clamp(guess, end, inside);
  int64_t uncounted = mode;
  int64_t counted = start;
  double log_counted = rows.LogRatio(m, family, start);
  if (log_counted <= kLogTieTolerance) {
    for (int64_t step = 1;; step *= 2) {
      const int64_t probe = start - direction * step;
      if (!beyond(probe, mode)) break;
      const double log_ratio = rows.LogRatio(m, family, probe);
      if (log_ratio > kLogTieTolerance) {
        uncounted = probe;
        break;
      }
      counted = probe;
      log_counted = log_ratio;
    }
  } else {
    uncounted = start;
    for (int64_t step = 1;; step *= 2) {
      int64_t probe = start + direction * step;
      if (beyond(probe, end)) probe = end;
      const double log_ratio = rows.LogRatio(m, family, probe);
      if (log_ratio <= kLogTieTolerance) {
        counted = probe;
        log_counted = log_ratio;
        break;
      }
      if (probe == end) return end + direction;
      uncounted = probe;
    }
  }
  while (counted - uncounted != direction) {
    const int64_t middle = uncounted + (counted - uncounted) / 2;
    const double log_ratio = rows.LogRatio(m, family, middle);
    if (log_ratio <= kLogTieTolerance) {
      counted = middle;
      log_counted = log_ratio;
    } else {
      uncounted = middle;
    }
  }
  log_at_cut = log_counted;
  return counted;
}

// Where the rows of one direction stand: the cut points of the last row, the guesses for the
// next.
struct RowState {
  int64_t low_cut = 0;
  int64_t high_cut = 0;
};

enum class RowKind {
  kCrossing,  // its most probable table is more probable than the observed one
  kWhole,     // every table of it counts
};

struct RowOutcome {
  RowKind kind = RowKind::kCrossing;
  double log_top = 0;  // ln P(m, mode) / P(observed)
};

class JointSum {
 public:
  explicit JointSum(const XLinkedPair& observed) : rows_(observed) {
    const int64_t m = rows_.ObservedSplit();
    const PairFamily family = rows_.FamilyAt(m);
    const FamilyWindow window = WindowOf(family);
    const double log_observed = family.LogRatio(rows_.ObservedX(), window.mode);
    // The observed row's mass: the sum of its family in units of f(mode), over f(observed).
    log_observed_row_ = std::log(SumFamily(family, window, 0).total) - log_observed;
  }

  // Counts the tables of row m; `state` holds the previous row's cuts and receives this one's.
  RowOutcome Row(int64_t m, RowState& state) {
    const PairFamily family = rows_.FamilyAt(m);
    const int64_t mode = family.Mode();
    RowOutcome outcome;
    outcome.log_top = rows_.LogRatio(m, family, mode);
    if (outcome.log_top <= kLogTieTolerance) {
      outcome.kind = RowKind::kWhole;
      counted_.sum += RowMass(m);
      // The most probable tables of the row may tie with the observed one.
      if (outcome.log_top >= -kLogTieTolerance) {
        for (const int64_t x : {mode - 1, mode, mode + 1}) {
          if (x < family.Lowest() || x > family.Highest()) continue;
          const double log_ratio = rows_.LogRatio(m, family, x);
          if (std::fabs(log_ratio) <= kLogTieTolerance) counted_.ties += std::exp(log_ratio);
        }
      }
      state.low_cut = mode;
      state.high_cut = mode;
      return outcome;
    }
    double log_low = 0;
    double log_high = 0;
    state.low_cut = CutPoint(rows_, m, family, mode, -1, state.low_cut, log_low);
    state.high_cut = CutPoint(rows_, m, family, mode, 1, state.high_cut, log_high);
    if (state.low_cut >= family.Lowest()) {
      WalkTail(family, state.low_cut, -1, std::exp(log_low), counted_);
    }
    if (state.high_cut <= family.Highest()) {
      WalkTail(family, state.high_cut, 1, std::exp(log_high), counted_);
    }
    return outcome;
  }

  // The rows from m on in `direction`, every table of each counting, until the rest is
  // negligible: masses from the hypergeometric ratios alone.
  void WholeRows(int64_t m, int direction) {
    const Hypergeometric& splits = rows_.Splits();
    const int64_t end = direction > 0 ? splits.Highest() : splits.Lowest();
    if (direction > 0 ? m > end : m < end) return;
    double mass = RowMass(m);
    for (;;) {
      counted_.sum += mass;
      if (m == end) return;
      const RatioParts parts = direction > 0 ? splits.UpParts(m) : splits.DownParts(m);
      const double ratio = parts.numerator / parts.denominator;
      if (ratio < 1 && mass * ratio < (1 - ratio) * kNegligible * counted_.sum) return;
      mass *= ratio;
      m += direction;
    }
  }

  ExactTest Result() const {
    // The total of every table, in units of P(observed): the observed row's mass times the sum
    // of the hypergeometric over the observed split, both in logarithms.
    const Hypergeometric& splits = rows_.Splits();
    const int64_t mode = splits.Mode();
    double hypergeometric = 1;
    for (const int direction : {1, -1}) {
      const int64_t end = direction > 0 ? splits.Highest() : splits.Lowest();
      double term = 1;
      for (int64_t j = mode; j != end;) {
        const RatioParts parts = direction > 0 ? splits.UpParts(j) : splits.DownParts(j);
        const double ratio = parts.numerator / parts.denominator;
        term *= ratio;
        hypergeometric += term;
        if (term * ratio < (1 - ratio) * kNegligible * hypergeometric) break;
        j += direction;
      }
    }
    const double log_total =
        log_observed_row_ + std::log(hypergeometric) + splits.LogRatio(mode, rows_.ObservedSplit());
    ExactTest test;
    test.method = ExactMethod::kEnumerated;
    const double log_p = std::log(counted_.sum) - log_total;
    const double log_mid = std::log(counted_.sum - counted_.ties / 2) - log_total;
    test.p_value = std::min(1.0, std::exp(log_p));
    test.mid_p_value = std::min(1.0, std::exp(log_mid));
    test.log10_p_value = std::min(0.0, log_p / std::numbers::ln10);
    test.tables = rows_.Tables();
    return test;
  }

  const JointRows& Rows() const { return rows_; }

 private:
  // Row m's mass in units of P(observed): the observed row's, times H(m) / H(observed split).
  double RowMass(int64_t m) const {
    return std::exp(log_observed_row_ + rows_.Splits().LogRatio(m, rows_.ObservedSplit()));
  }

  const JointRows rows_;
  double log_observed_row_ = 0;
  Counted counted_;
};

}  // namespace

ExactTest XLinkedPairExact(const XLinkedPair& observed) {
  JointSum sum(observed);
  const JointRows& rows = sum.Rows();
  const int64_t start = rows.ObservedSplit();
  for (const int direction : {1, -1}) {
    const Hypergeometric& splits = rows.Splits();
    const int64_t end = direction > 0 ? splits.Highest() : splits.Lowest();
    RowState state;
    state.low_cut = rows.ObservedX();
    state.high_cut = rows.ObservedX();
    int64_t m = direction > 0 ? start : start - 1;
    for (; direction > 0 ? m <= end : m >= end; m += direction) {
      const RowOutcome outcome = sum.Row(m, state);
      // Well below the observed sample, the rows further out lie lower still: they count whole.
      if (outcome.kind == RowKind::kWhole && outcome.log_top < -1) {
        sum.WholeRows(m + direction, direction);
        break;
      }
    }
  }
  return sum.Result();
}
