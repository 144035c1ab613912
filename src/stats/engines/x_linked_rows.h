// The parts of the joint X-linked test of two alleles that its row walk
// (x_linked_row_walk.cpp), its smooth path (x_linked_smooth_rows.cpp) and its choice between
// them (x_linked_pair.cpp) share: the rows of male splits with their female families, the sums
// in units of the observed sample's probability, the cuts swept from row to row.
#ifndef HW_STATS_ENGINES_X_LINKED_ROWS_H_
#define HW_STATS_ENGINES_X_LINKED_ROWS_H_

#include <cmath>
#include <cstdint>
#include <numbers>

#include "stats/engines/hypergeometric.h"
#include "stats/engines/pair_family.h"
#include "stats/engines/x_linked_pair.h"
#include "stats/fit_types.h"
#include "stats/log_factorial.h"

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

namespace x_linked_rows {

constexpr double kLn2 = std::numbers::ln2;
// The tables that count, in units of P(observed) (those from kTiesFrom on tie with it).
constexpr double kCountsBelow = 1 + kTieTolerance;
// The smooth path: nodes per segment of rows, and how often the swept cuts' values are formed
// afresh from log-factorial ratios.
constexpr int kSmoothNodes = 16;
constexpr int64_t kAnchorRows = 256;
// The work of finding a row's cuts, in walk steps.
constexpr double kCutWork = 32;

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
    return LogRatioInRow(LogSplitRatio(m), family, x);
  }
  // The male split's part of LogRatio, the same for every table of row m, and LogRatio given
  // it: the same terms added in the same order, so that a search within a row forms it once.
  double LogSplitRatio(int64_t m) const {
    return LogFactorialRatio(o_.males_first, m) + LogFactorialRatio(o_.males_second, males_ - m);
  }
  double LogRatioInRow(double log_split, const PairFamily& family, int64_t x) const {
    const int64_t h = family.Heterozygotes(x);
    const int64_t y = family.SecondHomozygotes(x);
    return log_split + LogFactorialRatio(o_.first_homozygotes, x) +
           LogFactorialRatio(o_.heterozygotes, h) + LogFactorialRatio(o_.second_homozygotes, y) +
           static_cast<double>(h - o_.heterozygotes) * kLn2;
  }
  int64_t Females() const { return females_; }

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
              Counted& counted);

// The counted table of row m nearest its mode on one side: with `direction` -1 the largest x
// below the mode with ln P(m, x) / P(observed) <= the tolerance, with +1 the smallest above it;
// one past the family's end when there is none. ln P rises towards the mode, so the cut is
// found by galloping from `guess` (the previous row's cut, a step or two away) and bisecting.
// `log_split` is the row's LogSplitRatio.
int64_t CutPoint(const JointRows& rows, double log_split, const PairFamily& family, int64_t mode,
                 int direction, int64_t guess, double& log_at_cut);

// Where the sweep over the rows stands: the cut points of the last row, the guesses for the
// next.
struct RowState {
  int64_t low_cut = 0;
  int64_t high_cut = 0;
};

// TailSteps at the low cut and at the high cut of a row, added, as a decision between a row's
// tails and its centre takes them.
struct CutSteps {
  int64_t low_cut = 0;
  int64_t high_cut = 0;
  double steps = 0;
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

inline double Ratio(const RatioParts& parts) { return parts.numerator / parts.denominator; }

// Where a tail's walk of `steps` would come near its family's end (`room` being the count that
// falls to 0 there: x below the mode, h above it), the end shapes the tail: not smooth.
inline bool IsSmooth(double steps, double room) { return steps <= 0.25 * room; }

// About the steps a walk outwards from a cut takes until the rest is below 2^-64 of its sum,
// from the ratio at the cut.
inline double TailSteps(double outward_ratio) {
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
inline double LogStep(double log_before, double after, double before) {
  const double u = (after - before) / before;
  if (!(std::fabs(u) < 0x1p-20)) return std::log(after);
  return log_before + u * (1 - u * (0.5 - u * (1.0 / 3)));
}

// The second difference of ln f at a table, ln(f(x + 1) f(x - 1) / f(x)^2), to first order in
// the reciprocals of its counts.
inline double SecondDifference(const FamilyPoint& point) {
  return -2 / (point.h + 1) - 2 / point.h - 1 / (point.x + 0.5) - 1 / (point.y + 0.5);
}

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
  // kRowsOnly leaves out the observed row's mass, which the search for the crossing rows and
  // the probes of their work (LogTop, RowWork) do not need: nothing may then be summed.
  enum class Part { kAll, kRowsOnly };
  explicit JointSum(const XLinkedPair& observed, Part part = Part::kAll) : rows_(observed) {
    if (part == Part::kRowsOnly) return;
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
  // `known`, when given, holds the tails' steps that the sweep found at cuts of this row: taken
  // where the row's own cuts are the same (they are the same figures).
  RowTails ExactRow(int64_t m, RowState& state, const CutSteps* known = nullptr) const;

  // The crossing rows first..last walked table by table: each row's tails from its cuts,
  // which are carried from row to row by the ratios of neighbouring tables (and found afresh
  // every kAnchorRows rows, where a cut meets its family's end, and where the centre is
  // shorter than the tails and is walked instead).
  // About the walk steps of row m in WalkRows: a few dozen for its cuts, and its tails or its
  // centre, whichever is shorter; and whether the smooth path can take the row.
  struct Probe {
    double work = 0;
    bool smooth = false;
  };
  Probe RowWork(int64_t m, RowState& state) const;

  // Rows whose RowWork a walk over them records as it passes, from the cuts it finds there (the
  // same tables): the plan's probes, had by the test's own walk. `rows` rise.
  struct RecordedProbes {
    static constexpr int kMost = 16;
    int count = 0;
    int next = 0;  // the first row not yet passed
    int64_t rows[kMost] = {};
    Probe probes[kMost] = {};
  };
  // `record`, where given, receives the probes of its rows among first..last.
  void WalkRows(int64_t first, int64_t last, RowState& state, RecordedProbes* record = nullptr);
  // At least the work that RowWork gives any row: its cuts and every table of a family.
  double MostRowWork() const { return kCutWork + static_cast<double>(rows_.Females()) + 1; }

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
  // RowWork of a row that crosses, from its cuts (one past the family's end on a side without
  // a tail).
  static Probe ProbeAt(const PairFamily& family, int64_t low_cut, int64_t high_cut);
  // Row m's probe, where it is `record`'s next row.
  static void Record(RecordedProbes* record, int64_t m, const Probe& probe) {
    if (record == nullptr || record->next == record->count || record->rows[record->next] != m) {
      return;
    }
    record->probes[record->next++] = probe;
  }

  // Row m's mass in units of P(observed): the observed row's, times H(m) / H(observed split).
  double RowMass(int64_t m) const {
    return std::exp(log_observed_row_ + rows_.Splits().LogRatio(m, rows_.ObservedSplit()));
  }

  const JointRows rows_;
  double log_observed_row_ = 0;
  Counted counted_;
};

}  // namespace x_linked_rows

#endif  // HW_STATS_ENGINES_X_LINKED_ROWS_H_
