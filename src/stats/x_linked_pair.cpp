#include "stats/x_linked_pair.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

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
// Where the families are wide, a row's tail is the integral of f (continued through log-gamma)
// up to where f meets P(observed), smooth from row to row, plus a local part that the cut's
// place on the lattice decides: the first is interpolated between rows walked exactly, the
// second formed at each row's own cut (SmoothRows).

namespace {

constexpr double kLn2 = std::numbers::ln2;
// The tables that count, in units of P(observed) (those from kTiesFrom on tie with it).
constexpr double kCountsBelow = 1 + kTieTolerance;
// The smooth path: nodes per segment of rows, and how often the swept cuts' values are formed
// afresh from log-factorial ratios.
constexpr int kSmoothNodes = 16;
constexpr int64_t kAnchorRows = 256;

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

  // P(m + 1, x) / P(m, x) for the table `point` of row m: (n_m - m) h / (2 (m + 1) (y + 1)).
  double StepRatio(int64_t m, const FamilyPoint& point) const {
    return static_cast<double>(males_ - m) * point.h /
           (2 * (static_cast<double>(m) + 1) * (point.y + 1));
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
    if (term >= kTiesFrom) counted.ties += term;
    if (steps_left-- == 0) return;
    const RatioParts parts = direction > 0 ? point.Up() : point.Down();
    const double ratio = parts.numerator / parts.denominator;
    if (term * ratio < (1 - ratio) * kNegligible * counted.sum) return;
    term *= ratio;
    point.Step(direction);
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

// Where the sweep over the rows stands: the cut points of the last row, the guesses for the
// next.
struct RowState {
  int64_t low_cut = 0;
  int64_t high_cut = 0;
};

// What an exactly summed row gave.
struct RowTails {
  bool whole = false;     // its most probable table is no more probable than the observed one
  double log_top = 0;     // ln P(m, mode) / P(observed)
  Counted counted;        // in units of P(observed)
  bool low_tail = false;  // tables counted below the mode (at low_cut and beyond)
  bool high_tail = false;
  double log_low = 0;  // ln P(m, low_cut) / P(observed)
  double log_high = 0;
};

double Ratio(const RatioParts& parts) { return parts.numerator / parts.denominator; }

// Where a tail's walk of `steps` would come near its family's end (`room` being the count that
// falls to 0 there: x below the mode, h above it), the end shapes the tail: not smooth.
bool IsSmooth(double steps, double room) { return steps <= 0.25 * room; }

// About the steps a walk outwards from a cut takes until the rest is below 2^-64 of its sum,
// from the ratio at the cut.
double TailSteps(double outward_ratio) {
  if (outward_ratio <= 0) return 1;
  return (-std::log(kNegligible) - std::log1p(-outward_ratio)) / -std::log(outward_ratio) + 2;
}

// The local part of a tail of a row, which the cut's place on the lattice decides. With the
// tail's sum T = sum over x <= c of f(x) (in units of P(observed)) and its smooth part A = the
// integral of f up to the root c* of f = P(observed) (f continued through log-gamma), the
// midpoint Euler-Maclaurin formula gives
//   T - A = integral from c* to c + 1/2 of f + sum over j of c_j f^(2j-1)(c + 1/2).
// Here f(c) = v <= 1 (+ the tolerance), f(c + 1) / f(c) = rho > 1 (towards the mode), and the
// second difference of ln f is phi2 (about -1/x - 4/h - 1/y, tiny). For ln f linear between c
// and c + 1 the whole right side is v rho / (rho - 1) - 1 / ln rho, the geometric series beyond
// the cut less the integral of the exponential up to its root. The terms in phi2 correct it to
// first order: the root and the integral move with the curvature, and the third derivative's
// term (7/5760) gains 3 beta phi2 f. What is left is of order phi2^2 and beta phi2^2.
inline double LocalPart(double v, double rho, double beta, double phi2) {
  // The root needs few digits (it enters only the corrections): ln v from its series where v
  // is near 1, as it is wherever the rows are many.
  const double w = 1 - v;
  const double log_v =
      w < 0.25 ? -w * (1 + w * (0.5 + w * (1.0 / 3 + w * (0.25 + w * 0.2)))) : std::log(v);
  const double inverse_beta = 1 / beta;
  const double s0 = -log_v * inverse_beta;  // the root where ln f is linear: c* = c + s0
  const double correction =
      0.5 * phi2 * ((s0 * s0 - s0) * inverse_beta - 1.0 / 12 + s0 * s0 * (0.5 - s0 / 3)) +
      (7.0 / 1920) * beta * phi2 * v * (0.5 + 0.5 * rho);
  return v * rho / (rho - 1) - inverse_beta + correction;
}

// ln(x (1 + u)) from ln x for |u| < 2^-20: the logarithms of the sweep's ratios, which change
// by parts in 10^9 from one row to the next, carried forward without a logarithm each.
double LogStep(double log_before, double after, double before) {
  const double u = (after - before) / before;
  if (!(std::fabs(u) < 0x1p-20)) return std::log(after);
  return log_before + u * (1 - u * (0.5 - u * (1.0 / 3)));
}

// The second difference of ln f at a table, ln(f(x + 1) f(x - 1) / f(x)^2), to first order in
// the reciprocals of its counts.
double SecondDifference(const FamilyPoint& point) {
  return -2 / (point.h + 1) - 2 / point.h - 1 / (point.x + 0.5) - 1 / (point.y + 0.5);
}

// Barycentric interpolation through values at whole rows (Berrut and Trefethen 2004), for the
// smooth part of the rows' tails over one segment of rows.
class RowInterpolant {
 public:
  static constexpr int kMostNodes = 24;

  int Count() const { return count_; }
  int64_t Node(int j) const { return nodes_[j]; }

  // Whole rows near `wanted` Chebyshev points of [first, last], distinct.
  void PlaceNodes(int64_t first, int64_t last, int wanted) {
    count_ = 0;
    const double middle = 0.5 * (static_cast<double>(first) + static_cast<double>(last));
    const double half = 0.5 * static_cast<double>(last - first);
    for (int j = 0; j < wanted && j < kMostNodes; ++j) {
      const double angle = std::numbers::pi * (j + 0.5) / wanted;
      const int64_t node = std::clamp(
          static_cast<int64_t>(std::llround(middle - half * std::cos(angle))), first, last);
      if (count_ > 0 && node <= nodes_[count_ - 1]) continue;
      nodes_[count_++] = node;
    }
    first_ = first;
    last_ = last;
    center_ = middle;
    scale_ = half > 0 ? 1 / half : 1;
    for (int j = 0; j < count_; ++j) {
      double product = 1;
      for (int k = 0; k < count_; ++k) {
        if (k != j) product *= Scaled(nodes_[j]) - Scaled(nodes_[k]);
      }
      weights_[j] = 1 / product;
    }
  }

  void SetValue(int j, double value) { values_[j] = value; }

  // The sum of the interpolant over the whole rows first..last of PlaceNodes: its Chebyshev
  // series on [first - 1/2, last + 1/2] integrated, with the midpoint Euler-Maclaurin terms at
  // both ends (odd derivatives to the seventh; the next are below 1e-15 of the sum for
  // segments of 100 rows or more).
  double SumOverRows() const {
    constexpr int kPoints = 16;
    const double center = 0.5 * (static_cast<double>(first_) + static_cast<double>(last_));
    const double half = 0.5 * static_cast<double>(last_ - first_ + 1);
    double values[kPoints];
    for (int k = 0; k < kPoints; ++k) {
      values[k] = AtReal(center + half * std::cos(std::numbers::pi * (k + 0.5) / kPoints));
    }
    double integral = 0;
    double derivatives_high[4] = {};  // at t = 1: orders 1, 3, 5, 7, per unit t
    double derivatives_low[4] = {};   // at t = -1
    for (int j = 0; j < kPoints; ++j) {
      double c = 0;
      for (int k = 0; k < kPoints; ++k) {
        c += values[k] * std::cos(std::numbers::pi * j * (k + 0.5) / kPoints);
      }
      c *= (j == 0 ? 1.0 : 2.0) / kPoints;
      if (j % 2 == 0) integral += c * 2 / (1 - static_cast<double>(j) * j);
      // T_j^(k)(1) = prod over i < k of (j^2 - i^2) / (2i + 1); T_j^(k)(-1) = (-1)^(j+k) of it.
      double derivative = 1;
      for (int order = 1; order <= 7; ++order) {
        const double i = order - 1;
        derivative *= (static_cast<double>(j) * j - i * i) / (2 * i + 1);
        if (order % 2 == 1) {
          derivatives_high[order / 2] += c * derivative;
          derivatives_low[order / 2] += c * derivative * ((j + order) % 2 == 0 ? 1 : -1);
        }
      }
    }
    constexpr double kEulerMaclaurin[4] = {-1.0 / 24, 7.0 / 5760, -31.0 / 967680,
                                           127.0 / 154828800};
    double sum = half * integral;
    double per_row = 1 / half;  // d/dm = (1 / half) d/dt
    for (int r = 0; r < 4; ++r) {
      sum += kEulerMaclaurin[r] * per_row * (derivatives_high[r] - derivatives_low[r]);
      per_row /= half * half;
    }
    return sum;
  }

 private:
  double AtReal(double m) const {
    const double t = (m - center_) * scale_;
    double numerator = 0;
    double denominator = 0;
    for (int j = 0; j < count_; ++j) {
      const double offset = t - Scaled(nodes_[j]);
      if (offset == 0) return values_[j];
      const double w = weights_[j] / offset;
      numerator += w * values_[j];
      denominator += w;
    }
    return numerator / denominator;
  }

  double Scaled(int64_t m) const { return (static_cast<double>(m) - center_) * scale_; }

  int count_ = 0;
  int64_t first_ = 0;
  int64_t last_ = 0;
  int64_t nodes_[kMostNodes] = {};
  double weights_[kMostNodes] = {};
  double values_[kMostNodes] = {};
  double center_ = 0;
  double scale_ = 1;
};

// One side's cut in the sweep over the rows: its table in the current row, its value in units
// of P(observed), the ratio rho to its inner neighbour with its logarithm, and the second
// difference of ln f there (which changes by parts in 10^9 from row to row, and is formed only
// when the values are anchored).
struct SweptCut {
  FamilyPoint point;
  double value = 0;
  double rho = 1;
  double log_rho = 0;
  double phi2 = 0;

  // Moves the cut to the row's counted table nearest the mode on its side (kInward +1 for the
  // low side, -1 for the high side), from where the last row's cut stands. The rows swept
  // cross well inside (their most probable table is far more probable than the observed one),
  // so a cut moving inwards stops before the mode by itself. False where the cut would pass the
  // family's end outwards: the tail is then not smooth.
  template <int kInward>
  bool Settle(bool anchor) {
    RatioParts in = kInward > 0 ? point.Up() : point.Down();
    if (value <= kCountsBelow) {
      while (value * in.numerator <= kCountsBelow * in.denominator) {
        value = value * in.numerator / in.denominator;
        Step<kInward>();
        in = kInward > 0 ? point.Up() : point.Down();
      }
    } else {
      while (value > kCountsBelow) {
        if (kInward > 0 ? point.x == 0 || point.y == 0 : point.h < 2) return false;
        value *= Ratio(kInward > 0 ? point.Down() : point.Up());
        Step<-kInward>();
      }
      in = kInward > 0 ? point.Up() : point.Down();
    }
    const double next = in.numerator / in.denominator;
    log_rho = anchor ? std::log(next) : LogStep(log_rho, next, rho);
    rho = next;
    return true;
  }

  template <int kDirection>
  void Step() {
    point.Step(kDirection);
  }

  double Local() const { return LocalPart(value, rho, log_rho, phi2); }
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

  const JointRows& Rows() const { return rows_; }

  double LogTop(int64_t m) const {
    const PairFamily family = rows_.FamilyAt(m);
    return rows_.LogRatio(m, family, family.Mode());
  }

  // Row m summed exactly: whole from its mass, or its two tails beyond its cuts, each walked
  // outwards, or, where that is shorter and the tails hold most of the row, the row's mass less
  // the tables between the cuts. `state` holds guesses for the cuts and receives them.
  RowTails ExactRow(int64_t m, RowState& state) const;

  // The crossing rows first..last walked table by table: each row's tails from its cuts,
  // which are carried from row to row by the ratios of neighbouring tables (and found afresh
  // every kAnchorRows rows, where a cut meets its family's end, and where the centre is
  // shorter than the tails and is walked instead).
  void WalkRows(int64_t first, int64_t last, RowState& state);

  // About the walk steps of row m in WalkRows: a few dozen for its cuts, and its tails or its
  // centre, whichever is shorter; and whether the smooth path can take the row.
  struct Probe {
    double work = 0;
    bool smooth = false;
  };
  Probe RowWork(int64_t m, RowState& state) const;

  void Add(const Counted& counted) {
    counted_.sum += counted.sum;
    counted_.ties += counted.ties;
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
      const double ratio = Ratio(direction > 0 ? splits.UpParts(m) : splits.DownParts(m));
      if (ratio < 1 && mass * ratio < (1 - ratio) * kNegligible * counted_.sum) return;
      mass *= ratio;
      m += direction;
    }
  }

  // The crossing rows first..last by their smooth parts, interpolated between rows summed
  // exactly, and their local parts at their own cuts; the rows `edge_low` and `edge_high`
  // beyond them, where the crossing rows end, are where the smooth part is not smooth. False,
  // with nothing added, where some row's tail reaches the end of its family.
  // With `average_lattice` the local parts are taken at their mean over the cut's place on the
  // lattice, -phi2 / (12 ln rho) (the linear part averages to nothing), itself smooth: then
  // no row but the nodes is visited.
  bool SmoothRows(int64_t first, int64_t last, int64_t edge_low, int64_t edge_high,
                  bool average_lattice);

  ExactTest Result() const {
    // The total of every table, in units of P(observed): the observed row's mass times the sum
    // of the hypergeometric over the observed split, both in logarithms.
    const Hypergeometric& splits = rows_.Splits();
    const int64_t mode = splits.Mode();
    double hypergeometric = 1;
    for (const int direction : {1, -1}) {
      const int64_t end = direction > 0 ? splits.Highest() : splits.Lowest();
      double term = 1;
      for (int64_t j = mode; j != end; j += direction) {
        const double ratio = Ratio(direction > 0 ? splits.UpParts(j) : splits.DownParts(j));
        term *= ratio;
        hypergeometric += term;
        if (term * ratio < (1 - ratio) * kNegligible * hypergeometric) break;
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

 private:
  // Row m's mass in units of P(observed): the observed row's, times H(m) / H(observed split).
  double RowMass(int64_t m) const {
    return std::exp(log_observed_row_ + rows_.Splits().LogRatio(m, rows_.ObservedSplit()));
  }

  const JointRows rows_;
  double log_observed_row_ = 0;
  Counted counted_;
};

RowTails JointSum::ExactRow(int64_t m, RowState& state) const {
  const PairFamily family = rows_.FamilyAt(m);
  const int64_t mode = family.Mode();
  RowTails row;
  row.log_top = rows_.LogRatio(m, family, mode);
  if (row.log_top <= kLogTieTolerance) {
    row.whole = true;
    row.counted.sum = RowMass(m);
    // The most probable tables of the row may tie with the observed one.
    if (row.log_top >= -kLogTieTolerance) {
      for (const int64_t x : {mode - 1, mode, mode + 1}) {
        if (x < family.Lowest() || x > family.Highest()) continue;
        const double log_ratio = rows_.LogRatio(m, family, x);
        if (std::fabs(log_ratio) <= kLogTieTolerance) row.counted.ties += std::exp(log_ratio);
      }
    }
    state.low_cut = mode;
    state.high_cut = mode;
    return row;
  }
  state.low_cut = CutPoint(rows_, m, family, mode, -1, state.low_cut, row.log_low);
  state.high_cut = CutPoint(rows_, m, family, mode, 1, state.high_cut, row.log_high);
  row.low_tail = state.low_cut >= family.Lowest();
  row.high_tail = state.high_cut <= family.Highest();
  const int64_t centre = state.high_cut - state.low_cut - 1;
  double tail_steps = 0;
  if (row.low_tail) tail_steps += TailSteps(Ratio(family.DownParts(state.low_cut)));
  if (row.high_tail) tail_steps += TailSteps(Ratio(family.UpParts(state.high_cut)));
  if (row.low_tail && row.log_low >= -kLogTieTolerance) row.counted.ties += std::exp(row.log_low);
  if (row.high_tail && row.log_high >= -kLogTieTolerance) {
    row.counted.ties += std::exp(row.log_high);
  }
  // Where the centre's most probable table is at most e^3 times the observed one, the tails
  // hold more than 1% of the row, and its mass less the centre keeps all but two digits.
  if (row.low_tail && row.high_tail && row.log_top <= 3 &&
      static_cast<double>(centre) < tail_steps) {
    double inner = 0;
    for (const int direction : {-1, 1}) {
      const int64_t last = direction > 0 ? state.high_cut - 1 : state.low_cut + 1;
      FamilyPoint point = family.At(mode);
      double term = std::exp(row.log_top);
      if (direction > 0) inner += term;
      for (int64_t x = mode; x != last && x - direction != last; x += direction) {
        term *= Ratio(direction > 0 ? point.Up() : point.Down());
        point.Step(direction);
        inner += term;
      }
    }
    row.counted.sum = RowMass(m) - inner;
    return row;
  }
  Counted tails;
  if (row.low_tail) WalkTail(family, state.low_cut, -1, std::exp(row.log_low), tails);
  if (row.high_tail) WalkTail(family, state.high_cut, 1, std::exp(row.log_high), tails);
  row.counted.sum = tails.sum;
  return row;
}

void JointSum::WalkRows(int64_t first, int64_t last, RowState& state) {
  SweptCut low;
  SweptCut high;
  bool low_tail = false;
  bool high_tail = false;
  bool carried = false;
  for (int64_t m = first; m <= last; ++m) {
    const PairFamily family = rows_.FamilyAt(m);
    if (carried && (m - first) % kAnchorRows != 0) {
      for (SweptCut* cut : {&low, &high}) {
        cut->value *= rows_.StepRatio(m - 1, cut->point);
        cut->point.h -= 1;
        cut->point.y += 1;
      }
      // A high cut at its family's end may fall off it, as the family loses a first-allele
      // copy: back to the end, its value formed afresh.
      if (high.point.h < 0) {
        high.point = family.At(family.Highest());
        high.value = std::exp(rows_.LogRatio(m, family, family.Highest()));
      }
      // Each cut to the row's counted table nearest the mode on its side, or to the family's
      // end, where the side then has no tail. A cut moving inwards stops before the mode in a
      // row that crosses; a row of a few tables may count whole instead, its cuts running to
      // the family's far end: such a row is summed afresh below.
      bool passed = false;
      low_tail = true;
      if (low.value <= kCountsBelow) {
        for (;;) {
          const RatioParts in = low.point.Up();
          if (in.numerator == 0) {
            passed = true;
            break;
          }
          if (low.value * in.numerator > kCountsBelow * in.denominator) break;
          low.value = low.value * in.numerator / in.denominator;
          low.point.StepUp();
        }
      } else {
        while (low.value > kCountsBelow) {
          if (low.point.x == 0 || low.point.y == 0) {
            low_tail = false;
            break;
          }
          low.value *= Ratio(low.point.Down());
          low.point.StepDown();
        }
      }
      high_tail = true;
      if (high.value <= kCountsBelow) {
        for (;;) {
          const RatioParts in = high.point.Down();
          if (in.numerator == 0) {
            passed = true;
            break;
          }
          if (high.value * in.numerator > kCountsBelow * in.denominator) break;
          high.value = high.value * in.numerator / in.denominator;
          high.point.StepDown();
        }
      } else {
        while (high.value > kCountsBelow) {
          if (high.point.h < 2) {
            high_tail = false;
            break;
          }
          high.value *= Ratio(high.point.Up());
          high.point.StepUp();
        }
      }
      state.low_cut = static_cast<int64_t>(low.point.x);
      state.high_cut = static_cast<int64_t>(high.point.x);
      double tail_steps = 0;
      if (low_tail) tail_steps += TailSteps(Ratio(low.point.Down()));
      if (high_tail) tail_steps += TailSteps(Ratio(high.point.Up()));
      // Where the centre is shorter than the tails, the row's mass less its centre; a row whose
      // cuts passed is summed afresh as well.
      if (!passed && state.low_cut < state.high_cut &&
          (!(low_tail && high_tail) ||
           static_cast<double>(state.high_cut - state.low_cut - 1) >= tail_steps)) {
        Counted tails;
        if (low_tail) WalkTail(family, state.low_cut, -1, low.value, tails);
        if (high_tail) WalkTail(family, state.high_cut, 1, high.value, tails);
        Add(tails);
        continue;
      }
    }
    const RowTails row = ExactRow(m, state);
    Add(row.counted);
    carried = !row.whole;
    if (carried) {
      // A side without a tail keeps its cut at the family's end.
      low.point = family.At(row.low_tail ? state.low_cut : family.Lowest());
      low.value = std::exp(row.low_tail ? row.log_low : rows_.LogRatio(m, family, family.Lowest()));
      high.point = family.At(row.high_tail ? state.high_cut : family.Highest());
      high.value =
          std::exp(row.high_tail ? row.log_high : rows_.LogRatio(m, family, family.Highest()));
    }
  }
}

JointSum::Probe JointSum::RowWork(int64_t m, RowState& state) const {
  constexpr double kCutWork = 32;
  const PairFamily family = rows_.FamilyAt(m);
  const int64_t mode = family.Mode();
  if (rows_.LogRatio(m, family, mode) <= kLogTieTolerance) return {kCutWork, false};
  double log_cut = 0;
  state.low_cut = CutPoint(rows_, m, family, mode, -1, state.low_cut, log_cut);
  state.high_cut = CutPoint(rows_, m, family, mode, 1, state.high_cut, log_cut);
  Probe probe{0, true};
  double tails = 0;
  if (state.low_cut >= family.Lowest()) {
    const FamilyPoint low = family.At(state.low_cut);
    const double steps = TailSteps(Ratio(low.Down()));
    tails += std::min(steps, low.x + 1);
    probe.smooth = probe.smooth && IsSmooth(steps, low.x);
  } else {
    probe.smooth = false;
  }
  if (state.high_cut <= family.Highest()) {
    const FamilyPoint high = family.At(state.high_cut);
    const double steps = TailSteps(Ratio(high.Up()));
    tails += std::min(steps, high.h / 2 + 1);
    probe.smooth = probe.smooth && IsSmooth(steps, high.h);
  } else {
    probe.smooth = false;
  }
  probe.work = kCutWork + std::min(tails, static_cast<double>(state.high_cut - state.low_cut - 1));
  return probe;
}

bool JointSum::SmoothRows(int64_t first, int64_t last, int64_t edge_low, int64_t edge_high,
                          bool average_lattice) {
  // Segments as long as their distance to the nearer edge, so that the smooth part's corner
  // lies at least a segment's length beyond each: a polynomial through 16 Chebyshev points then
  // follows it to about 1e-13.
  struct Segment {
    int64_t first = 0;
    int64_t last = 0;
    RowInterpolant smooth;
  };
  std::vector<Segment> segments;
  const int64_t middle = first + (last - first) / 2;
  for (int64_t b = first; b <= middle;) {
    const int64_t e = std::min(b + (b - edge_low) - 1, middle);
    segments.push_back({b, e, {}});
    b = e + 1;
  }
  std::vector<Segment> upper;
  for (int64_t e = last; e > middle;) {
    const int64_t b = std::max(e - (edge_high - e) + 1, middle + 1);
    upper.push_back({b, e, {}});
    e = b - 1;
  }
  segments.insert(segments.end(), upper.rbegin(), upper.rend());

  // The nodes: rows summed exactly, less their local parts.
  RowState state;
  state.low_cut = rows_.ObservedX();
  state.high_cut = rows_.ObservedX();
  for (Segment& segment : segments) {
    segment.smooth.PlaceNodes(segment.first, segment.last, kSmoothNodes);
    for (int j = 0; j < segment.smooth.Count(); ++j) {
      const int64_t m = segment.smooth.Node(j);
      const RowTails row = ExactRow(m, state);
      if (row.whole || !row.low_tail || !row.high_tail) return false;
      const PairFamily family = rows_.FamilyAt(m);
      const FamilyPoint low = family.At(state.low_cut);
      const FamilyPoint high = family.At(state.high_cut);
      if (!IsSmooth(TailSteps(Ratio(low.Down())), low.x) ||
          !IsSmooth(TailSteps(Ratio(high.Up())), high.h)) {
        return false;
      }
      const double low_beta = std::log(Ratio(low.Up()));
      const double high_beta = std::log(Ratio(high.Down()));
      double local =
          LocalPart(std::exp(row.log_low), Ratio(low.Up()), low_beta, SecondDifference(low)) +
          LocalPart(std::exp(row.log_high), Ratio(high.Down()), high_beta, SecondDifference(high));
      if (average_lattice) {
        local -=
            -SecondDifference(low) / (12 * low_beta) - SecondDifference(high) / (12 * high_beta);
      }
      segment.smooth.SetValue(j, row.counted.sum - local);
    }
  }
  if (average_lattice) {
    Counted counted;
    for (const Segment& part : segments) counted.sum += part.smooth.SumOverRows();
    Add(counted);
    return true;
  }

  // The sweep: each row's cuts from the last row's by the ratios of neighbouring tables, their
  // values, the logarithms of the ratios and the curvature formed afresh now and then against
  // the drift of the products.
  Counted counted;
  const PairFamily first_family = rows_.FamilyAt(first);
  const int64_t first_mode = first_family.Mode();
  double log_cut = 0;
  SweptCut low;
  low.point =
      first_family.At(CutPoint(rows_, first, first_family, first_mode, -1, state.low_cut, log_cut));
  low.value = std::exp(log_cut);
  SweptCut high;
  high.point =
      first_family.At(CutPoint(rows_, first, first_family, first_mode, 1, state.high_cut, log_cut));
  high.value = std::exp(log_cut);
  for (int64_t m = first; m <= last; ++m) {
    const bool anchor = (m - first) % kAnchorRows == 0;
    if (anchor) {
      const PairFamily family = rows_.FamilyAt(m);
      for (SweptCut* cut : {&low, &high}) {
        cut->value = std::exp(rows_.LogRatio(m, family, static_cast<int64_t>(cut->point.x)));
        cut->phi2 = SecondDifference(cut->point);
      }
    }
    if (!low.Settle<1>(anchor) || !high.Settle<-1>(anchor)) return false;
    counted.sum += low.Local() + high.Local();
    for (const double value : {low.value, high.value}) {
      if (value >= kTiesFrom) counted.ties += value;
    }
    if (m < last) {
      // From row m to row m + 1 at the same x: one more male with the first allele, one female
      // heterozygote fewer and one more homozygote of the second allele.
      for (SweptCut* cut : {&low, &high}) {
        cut->value *= rows_.StepRatio(m, cut->point);
        cut->point.h -= 1;
        cut->point.y += 1;
      }
    }
  }
  for (const Segment& part : segments) counted.sum += part.smooth.SumOverRows();
  Add(counted);
  return true;
}

// The rows whose most probable table is more probable than the observed one lie together (the
// row maxima are unimodal in the male split): from the hypergeometric mode, near which they
// peak, the highest row, then each end by galloping and bisection.
struct CrossingRows {
  bool any = false;
  int64_t peak = 0;  // a row with the most probable table
  int64_t first = 0;
  int64_t last = 0;
};

// The rows' most probable tables rise and fall over the male splits within each parity of the
// split, not across them: from one split to the next the female copies change parity, and with
// them the lattice of the family's tables, so that the tops of neighbouring rows may zigzag
// (males 9 A and 13 B beside 0, 3 and 3 females: the tops of rows 7, 8 and 9 are 1.029, 0.964
// and 1 times the observed table). Each parity is climbed and bounded apart, in steps of two;
// the crossing rows run over both.
CrossingRows FindCrossingRows(const JointSum& sum) {
  const Hypergeometric& splits = sum.Rows().Splits();
  CrossingRows crossing;
  double best = -std::numeric_limits<double>::infinity();
  for (const int64_t start : {splits.Mode(), splits.Mode() + 1}) {
    // The ends of this parity's rows.
    const int64_t lowest = splits.Lowest() + ((start - splits.Lowest()) % 2 + 2) % 2;
    const int64_t highest = splits.Highest() - ((splits.Highest() - start) % 2 + 2) % 2;
    if (lowest > highest) continue;
    int64_t top = std::clamp(start, lowest, highest);
    double log_top = sum.LogTop(top);
    for (const int direction : {2, -2}) {
      for (;;) {
        const int64_t next = top + direction;
        if (next < lowest || next > highest) break;
        const double log_next = sum.LogTop(next);
        if (log_next <= log_top) break;
        top = next;
        log_top = log_next;
      }
    }
    if (log_top > best) {
      best = log_top;
      crossing.peak = top;
    }
    if (log_top <= kLogTieTolerance) continue;
    for (const int direction : {2, -2}) {
      const int64_t end = direction > 0 ? highest : lowest;
      int64_t inside = top;  // crossing
      int64_t outside = end + direction;
      for (int64_t step = 1; inside != end; step *= 2) {
        int64_t probe = inside + direction * step;
        if (direction > 0 ? probe > end : probe < end) probe = end;
        if (sum.LogTop(probe) > kLogTieTolerance) {
          inside = probe;
        } else {
          outside = probe;
          break;
        }
      }
      while (outside - inside != direction && inside != end) {
        const int64_t middle = inside + (outside - inside) / 4 * 2;
        if (sum.LogTop(middle) > kLogTieTolerance) {
          inside = middle;
        } else {
          outside = middle;
        }
      }
      int64_t& bound = direction > 0 ? crossing.last : crossing.first;
      if (!crossing.any) {
        bound = inside;
      } else {
        bound = direction > 0 ? std::max(bound, inside) : std::min(bound, inside);
      }
    }
    crossing.any = true;
  }
  return crossing;
}

// Below this spread of the female families the rows are summed one by one.
constexpr double kSmoothFromSpread = 300;
// The rows next to each end of the crossing rows, summed one by one: the smooth part turns a
// corner there (the cuts meet at the mode), which no polynomial follows.
constexpr int64_t kEdgeRows = 64;
// Beyond this many crossing rows (about a third of a second of local parts, and a p below
// 1e-10000) the local parts are averaged over the lattice: what that leaves out is a sum of
// terms of either sign, one per row, that partly cancel, about 1e-5 of p, that is 5e-6 of
// log10 p, the only figure left of such a p.
constexpr int64_t kLocalPartRows = 10'000'000;
// The work of a row's local parts in the sweep, and of the search for the crossing rows, in
// walk steps.
constexpr double kLocalPartWork = 16;
constexpr double kSearchWork = 8192;

// The rows' own work, from a few of them spread over the crossing rows: the mean, the most,
// and whether the smooth path can take them all.
struct ProbedRows {
  double mean = 0;
  double most = 0;
  bool smooth = true;
};

ProbedRows ProbeRows(const JointSum& sum, const CrossingRows& crossing) {
  constexpr int kProbes = 16;
  const int64_t count = crossing.last - crossing.first + 1;
  RowState state;
  state.low_cut = sum.Rows().ObservedX();
  state.high_cut = state.low_cut;
  ProbedRows probed;
  for (int k = 0; k < kProbes; ++k) {
    const int64_t m = crossing.first + (count - 1) * k / (kProbes - 1);
    const JointSum::Probe probe = sum.RowWork(m, state);
    probed.mean += probe.work / kProbes;
    probed.most = std::max(probed.most, probe.work);
    // The rows next to the ends are walked anyway.
    if (k > 0 && k < kProbes - 1) probed.smooth = probed.smooth && probe.smooth;
  }
  return probed;
}

bool TakesSmoothPath(const JointSum& sum, const CrossingRows& crossing) {
  const int64_t count = crossing.last - crossing.first + 1;
  return count > 4 * kEdgeRows &&
         sum.Rows().FamilyAt(crossing.first + count / 2).Spread() >= kSmoothFromSpread;
}

std::optional<ExactTest> Exact(const XLinkedPair& observed, PairRows method, double work_limit) {
  JointSum sum(observed);
  const JointRows& rows = sum.Rows();
  const Hypergeometric& splits = rows.Splits();
  const CrossingRows crossing = FindCrossingRows(sum);
  // Every row counts whole but the crossing ones; the first whole rows on either side, or
  // around the peak, may tie with the observed sample at their most probable table.
  int64_t whole_below = crossing.peak - 1;
  int64_t whole_above = crossing.peak + 1;
  if (crossing.any) {
    whole_below = crossing.first - 1;
    whole_above = crossing.last + 1;
    const int64_t count = crossing.last - crossing.first + 1;
    bool smooth = false;
    if (method != PairRows::kEachRowWalked && TakesSmoothPath(sum, crossing)) {
      const bool average = method == PairRows::kAverageLattice ||
                           (method == PairRows::kChosen && count > kLocalPartRows);
      smooth = sum.SmoothRows(crossing.first + kEdgeRows, crossing.last - kEdgeRows, crossing.first,
                              crossing.last, average);
    }
    if (!smooth && ProbeRows(sum, crossing).mean * static_cast<double>(count) > work_limit) {
      return std::nullopt;
    }
    RowState state;
    state.low_cut = rows.ObservedX();
    state.high_cut = rows.ObservedX();
    if (smooth) {
      sum.WalkRows(crossing.first, crossing.first + kEdgeRows - 1, state);
      sum.WalkRows(crossing.last - kEdgeRows + 1, crossing.last, state);
    } else {
      sum.WalkRows(crossing.first, crossing.last, state);
    }
  } else {
    RowState state;
    sum.Add(sum.ExactRow(crossing.peak, state).counted);
  }
  // Beyond them, a run of rows whose most probable tables tie the observed one where that is
  // among the most probable (in either parity of the split): walked as well, so that their
  // ties count half in the mid-p.
  auto ties = [&](int64_t m) {
    return m >= splits.Lowest() && m <= splits.Highest() && sum.LogTop(m) >= -kLogTieTolerance;
  };
  for (const int direction : {-1, 1}) {
    int64_t& whole = direction < 0 ? whole_below : whole_above;
    while (whole >= splits.Lowest() && whole <= splits.Highest()) {
      RowState state;
      sum.Add(sum.ExactRow(whole, state).counted);
      if (!ties(whole) && !ties(whole + direction)) break;
      whole += direction;
    }
  }
  sum.WholeRows(whole_above + 1, 1);
  sum.WholeRows(whole_below - 1, -1);
  return sum.Result();
}

// The sample with the rarer allele first, as the walks take it (the p is the same either way):
// the male splits are walked over the first allele's copies.
XLinkedPair RarerFirst(const XLinkedPair& sample) {
  const int64_t first = sample.males_first + 2 * sample.first_homozygotes + sample.heterozygotes;
  const int64_t second = sample.males_second + 2 * sample.second_homozygotes + sample.heterozygotes;
  if (first <= second) return sample;
  return {sample.males_second, sample.males_first, sample.second_homozygotes, sample.heterozygotes,
          sample.first_homozygotes};
}

}  // namespace

ExactTest XLinkedPairExact(const XLinkedPair& observed, PairRows method) {
  return *Exact(RarerFirst(observed), method, std::numeric_limits<double>::infinity());
}

std::optional<ExactTest> XLinkedPairExactWithin(const XLinkedPair& observed, int64_t work_limit) {
  return Exact(RarerFirst(observed), PairRows::kChosen, static_cast<double>(work_limit));
}

int64_t XLinkedPairWork(const XLinkedPair& unsorted) {
  const JointSum sum(RarerFirst(unsorted));
  const JointRows& rows = sum.Rows();
  // The observed row's family, the search for the crossing rows, the whole rows beyond.
  double work = static_cast<double>(SumWork(rows.FamilyAt(rows.ObservedSplit()))) + kSearchWork +
                20 * rows.Splits().Spread();
  const CrossingRows crossing = FindCrossingRows(sum);
  if (!crossing.any) return static_cast<int64_t>(work);
  const double count = static_cast<double>(crossing.last - crossing.first + 1);
  const ProbedRows probed = ProbeRows(sum, crossing);
  if (TakesSmoothPath(sum, crossing) && probed.smooth) {
    // The nodes, about 16 for each doubling of the distance from each end, and the rows next to
    // the ends, each at most like the most costly row probed; each row's local part.
    const double segments = 2 * (std::log2(count / kEdgeRows) + 1);
    work += (kSmoothNodes * segments + 2 * kEdgeRows) * probed.most;
    if (count <= kLocalPartRows) work += kLocalPartWork * count;
  } else {
    work += probed.mean * count;
  }
  return static_cast<int64_t>(std::min(work, 0x1p62));
}
