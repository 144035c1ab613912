#include "stats/engines/x_linked_pair.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "stats/engines/hypergeometric.h"
#include "stats/engines/pair_family.h"
#include "stats/engines/x_linked_rows.h"
#include "stats/fit_types.h"

namespace {

using namespace x_linked_rows;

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

constexpr int kProbes = 16;

// The row of the k-th probe.
int64_t ProbedRow(const CrossingRows& crossing, int k) {
  const int64_t count = crossing.last - crossing.first + 1;
  return crossing.first + (count - 1) * k / (kProbes - 1);
}

// The probes' figures from `probe_row(m)`, row m's RowWork.
template <class RowProbe>
ProbedRows FromProbes(const CrossingRows& crossing, RowProbe probe_row) {
  ProbedRows probed;
  // Of fewer rows than probes some are probed more than once: a row probed again from its own
  // cuts gives what it gave.
  int64_t probed_row = crossing.first - 1;
  JointSum::Probe probe;
  for (int k = 0; k < kProbes; ++k) {
    const int64_t m = ProbedRow(crossing, k);
    if (m != probed_row) probe = probe_row(m);
    probed_row = m;
    probed.mean += probe.work / kProbes;
    probed.most = std::max(probed.most, probe.work);
    // The rows next to the ends are walked anyway.
    if (k > 0 && k < kProbes - 1) probed.smooth = probed.smooth && probe.smooth;
  }
  return probed;
}

ProbedRows ProbeRows(const JointSum& sum, const CrossingRows& crossing) {
  RowState state;
  state.low_cut = sum.Rows().ObservedX();
  state.high_cut = state.low_cut;
  return FromProbes(crossing, [&](int64_t m) { return sum.RowWork(m, state); });
}

bool TakesSmoothPath(const JointSum& sum, const CrossingRows& crossing) {
  const int64_t count = crossing.last - crossing.first + 1;
  return count > 4 * kEdgeRows &&
         sum.Rows().FamilyAt(crossing.first + count / 2).Spread() >= kSmoothFromSpread;
}

// The test on a sum not yet summed into, its crossing rows found; `probed`, where given, holds
// ProbeRows of them (the plan's probes, the same figures).
// `record`, where given, receives the probes' rows from the walk over the crossing rows, where
// it walks them all.
std::optional<ExactTest> Exact(JointSum& sum, const CrossingRows& crossing, PairRows method,
                               double work_limit, const ProbedRows* probed,
                               JointSum::RecordedProbes* record = nullptr) {
  const JointRows& rows = sum.Rows();
  const Hypergeometric& splits = rows.Splits();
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
    // The probes are needed only where the rows could exceed the limit at their most.
    if (!smooth && sum.MostRowWork() * static_cast<double>(count) * 1.001 > work_limit &&
        (probed != nullptr ? *probed : ProbeRows(sum, crossing)).mean * static_cast<double>(count) >
            work_limit) {
      return std::nullopt;
    }
    RowState state;
    state.low_cut = rows.ObservedX();
    state.high_cut = rows.ObservedX();
    if (smooth) {
      sum.WalkRows(crossing.first, crossing.first + kEdgeRows - 1, state);
      sum.WalkRows(crossing.last - kEdgeRows + 1, crossing.last, state);
    } else {
      sum.WalkRows(crossing.first, crossing.last, state, record);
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

std::optional<ExactTest> Exact(const XLinkedPair& observed, PairRows method, double work_limit) {
  JointSum sum(observed);
  return Exact(sum, FindCrossingRows(sum), method, work_limit, nullptr);
}

// The work of the observed row's family, the search for the crossing rows, the whole rows
// beyond.
double FixedWork(const JointSum& sum) {
  const JointRows& rows = sum.Rows();
  return static_cast<double>(SumWork(rows.FamilyAt(rows.ObservedSplit()))) + kSearchWork +
         20 * rows.Splits().Spread();
}

// XLinkedPairWork from the sum's crossing rows; `probed` holds their probes, or receives them
// where there are crossing rows.
int64_t Work(const JointSum& sum, const CrossingRows& crossing, std::optional<ProbedRows>& probed) {
  double work = FixedWork(sum);
  if (!crossing.any) return static_cast<int64_t>(work);
  const double count = static_cast<double>(crossing.last - crossing.first + 1);
  if (!probed) probed = ProbeRows(sum, crossing);
  if (TakesSmoothPath(sum, crossing) && probed->smooth) {
    // The nodes, about 16 for each doubling of the distance from each end, and the rows next to
    // the ends, each at most like the most costly row probed; each row's local part.
    const double segments = 2 * (std::log2(count / kEdgeRows) + 1);
    work += (kSmoothNodes * segments + 2 * kEdgeRows) * probed->most;
    if (count <= kLocalPartRows) work += kLocalPartWork * count;
  } else {
    work += probed->mean * count;
  }
  return static_cast<int64_t>(std::min(work, 0x1p62));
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
  const JointSum sum(RarerFirst(unsorted), JointSum::Part::kRowsOnly);
  std::optional<ProbedRows> probed;
  return Work(sum, FindCrossingRows(sum), probed);
}

PlannedPair PlanXLinkedPair(const XLinkedPair& unsorted, int64_t budget, int64_t fewest_steps) {
  JointSum sum(RarerFirst(unsorted));
  const CrossingRows crossing = FindCrossingRows(sum);
  std::optional<ProbedRows> probed;
  PlannedPair planned;
  // Where the crossing rows are all walked and so few that neither the budget nor the test's
  // limit can be reached at any row's most work, the test runs first, and its walk gives the
  // probes' rows on its way from the cuts it finds there.
  if (crossing.any && !TakesSmoothPath(sum, crossing)) {
    const double count = static_cast<double>(crossing.last - crossing.first + 1);
    const double most = FixedWork(sum) + sum.MostRowWork() * count * 1.001 + 1;
    if (most <= static_cast<double>(std::min(budget, fewest_steps))) {
      JointSum::RecordedProbes record;
      for (int k = 0; k < kProbes; ++k) {
        const int64_t m = ProbedRow(crossing, k);
        if (record.count == 0 || record.rows[record.count - 1] != m)
          record.rows[record.count++] = m;
      }
      planned.test = Exact(sum, crossing, PairRows::kChosen,
                           std::numeric_limits<double>::infinity(), nullptr, &record);
      // Every crossing row is walked, so every probe's row is recorded.
      assert(record.next == record.count);
      if (record.next == record.count) {
        int next = 0;
        probed = FromProbes(crossing, [&](int64_t m) {
          while (record.rows[next] != m) ++next;
          return record.probes[next];
        });
      }
      planned.work = Work(sum, crossing, probed);
      return planned;
    }
  }
  planned.work = Work(sum, crossing, probed);
  if (planned.work > budget) return planned;
  const double limit = static_cast<double>(std::max<int64_t>(4 * planned.work, fewest_steps));
  planned.test = Exact(sum, crossing, PairRows::kChosen, limit, probed ? &*probed : nullptr);
  return planned;
}
