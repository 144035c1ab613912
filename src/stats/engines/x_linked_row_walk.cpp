// The row walk of the joint X-linked test: each crossing row's tails from its cuts, table by
// table, the cuts carried from row to row.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/engines/pair_family.h"
#include "stats/engines/x_linked_rows.h"
#include "stats/fit_types.h"

namespace x_linked_rows {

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
int64_t CutPoint(const JointRows& rows, double log_split, const PairFamily& family, int64_t mode,
                 int direction, int64_t guess, double& log_at_cut) {
  const int64_t end = direction > 0 ? family.Highest() : family.Lowest();
  const int64_t inside = mode + direction;  // the side's first table
  if (direction > 0 ? inside > end : inside < end) return end + direction;
  auto beyond = [&](int64_t x, int64_t limit) { return direction > 0 ? x > limit : x < limit; };
  const int64_t start =
      direction > 0 ? std::clamp(guess, inside, end) : std::clamp(guess, end, inside);
  int64_t uncounted = mode;
  int64_t counted = start;
  double log_counted = rows.LogRatioInRow(log_split, family, start);
  if (log_counted <= kLogTieTolerance) {
    for (int64_t step = 1;; step *= 2) {
      const int64_t probe = start - direction * step;
      if (!beyond(probe, mode)) break;
      const double log_ratio = rows.LogRatioInRow(log_split, family, probe);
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
      const double log_ratio = rows.LogRatioInRow(log_split, family, probe);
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
    const double log_ratio = rows.LogRatioInRow(log_split, family, middle);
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

RowTails JointSum::ExactRow(int64_t m, RowState& state, const CutSteps* known) const {
  const PairFamily family = rows_.FamilyAt(m);
  const int64_t mode = family.Mode();
  RowTails row;
  const double log_split = rows_.LogSplitRatio(m);
  row.log_top = rows_.LogRatioInRow(log_split, family, mode);
  if (row.log_top <= kLogTieTolerance) {
    row.whole = true;
    row.counted.sum = RowMass(m);
    // The most probable tables of the row may tie with the observed one.
    if (row.log_top >= -kLogTieTolerance) {
      for (const int64_t x : {mode - 1, mode, mode + 1}) {
        if (x < family.Lowest() || x > family.Highest()) continue;
        const double log_ratio = rows_.LogRatioInRow(log_split, family, x);
        if (std::fabs(log_ratio) <= kLogTieTolerance) row.counted.ties += std::exp(log_ratio);
      }
    }
    state.low_cut = mode;
    state.high_cut = mode;
    return row;
  }
  state.low_cut = CutPoint(rows_, log_split, family, mode, -1, state.low_cut, row.log_low);
  state.high_cut = CutPoint(rows_, log_split, family, mode, 1, state.high_cut, row.log_high);
  row.low_tail = state.low_cut >= family.Lowest();
  row.high_tail = state.high_cut <= family.Highest();
  const int64_t centre = state.high_cut - state.low_cut - 1;
  if (row.low_tail && row.log_low >= -kLogTieTolerance) row.counted.ties += std::exp(row.log_low);
  if (row.high_tail && row.log_high >= -kLogTieTolerance) {
    row.counted.ties += std::exp(row.log_high);
  }
  // Where the centre's most probable table is at most e^3 times the observed one, the tails
  // hold more than 1% of the row, and its mass less the centre keeps all but two digits.
  auto tail_steps = [&] {
    if (known != nullptr && known->low_cut == state.low_cut && known->high_cut == state.high_cut) {
      return known->steps;
    }
    return TailSteps(Ratio(family.DownParts(state.low_cut))) +
           TailSteps(Ratio(family.UpParts(state.high_cut)));
  };
  if (row.low_tail && row.high_tail && row.log_top <= 3 &&
      static_cast<double>(centre) < tail_steps()) {
    double inner = 0;
    const double top = std::exp(row.log_top);
    for (const int direction : {-1, 1}) {
      const int64_t last = direction > 0 ? state.high_cut - 1 : state.low_cut + 1;
      FamilyPoint point = family.At(mode);
      double term = top;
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

void JointSum::WalkRows(int64_t first, int64_t last, RowState& state, RecordedProbes* record) {
  SweptCut low;
  SweptCut high;
  bool low_tail = false;
  bool high_tail = false;
  bool carried = false;
  for (int64_t m = first; m <= last; ++m) {
    const PairFamily family = rows_.FamilyAt(m);
    CutSteps carried_steps;
    bool steps_known = false;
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
      // Where the centre is shorter than the tails, the row's mass less its centre; a row whose
      // cuts passed is summed afresh as well.
      if (!passed && state.low_cut < state.high_cut) {
        bool walk = !(low_tail && high_tail);
        if (!walk) {
          carried_steps = {state.low_cut, state.high_cut,
                           TailSteps(Ratio(low.point.Down())) + TailSteps(Ratio(high.point.Up()))};
          steps_known = true;
          walk = static_cast<double>(state.high_cut - state.low_cut - 1) >= carried_steps.steps;
        }
        if (walk) {
          Counted tails;
          if (low_tail) WalkTail(family, state.low_cut, -1, low.value, tails);
          if (high_tail) WalkTail(family, state.high_cut, 1, high.value, tails);
          Add(tails);
          if (record != nullptr) {
            Record(record, m,
                   ProbeAt(family, low_tail ? state.low_cut : family.Lowest() - 1,
                           high_tail ? state.high_cut : family.Highest() + 1));
          }
          continue;
        }
      }
    }
    const RowTails row = ExactRow(m, state, steps_known ? &carried_steps : nullptr);
    Add(row.counted);
    if (record != nullptr) {
      Record(record, m,
             row.whole ? Probe{kCutWork, false} : ProbeAt(family, state.low_cut, state.high_cut));
    }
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
  const PairFamily family = rows_.FamilyAt(m);
  const int64_t mode = family.Mode();
  const double log_split = rows_.LogSplitRatio(m);
  if (rows_.LogRatioInRow(log_split, family, mode) <= kLogTieTolerance) return {kCutWork, false};
  double log_cut = 0;
  state.low_cut = CutPoint(rows_, log_split, family, mode, -1, state.low_cut, log_cut);
  state.high_cut = CutPoint(rows_, log_split, family, mode, 1, state.high_cut, log_cut);
  return ProbeAt(family, state.low_cut, state.high_cut);
}

JointSum::Probe JointSum::ProbeAt(const PairFamily& family, int64_t low_cut, int64_t high_cut) {
  RowState state{low_cut, high_cut};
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

}  // namespace x_linked_rows
