#include "stats/two_allele_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/engines/pair_family.h"

namespace {

// A chart walks on to an observed count beyond its range for at most this many tables.
constexpr int64_t kLongestReach = 1'000'000;

using family_walk::AtEnd;
using family_walk::InnermostCounted;
using family_walk::Ratio;
using family_walk::SumBeyond;
using family_walk::TotalInModeUnits;

}  // namespace

HeterozygoteChart ChartHeterozygotes(int64_t first_homozygotes, int64_t heterozygotes,
                                     int64_t second_homozygotes, int most_bars) {
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  const int64_t observed = first_homozygotes;
  const int64_t mode = family.Mode();
  HeterozygoteChart chart;
  chart.first_copies = family.first;
  chart.second_copies = family.second;
  chart.observed = heterozygotes;
  chart.fewest = family.Heterozygotes(family.Highest());
  chart.most = family.Heterozygotes(family.Lowest());

  // The terms f(x) / f(mode) from `low` to `high`: the whole family when its bars fit, else the
  // range beyond which each side holds less than half the negligible share, widened to the
  // observed table when that is near enough.
  const bool whole = family.Count() <= most_bars;
  const double share = whole ? 0 : kNegligibleShare / 2;
  std::vector<double> up{1};  // x = mode, mode + 1, ...
  std::vector<double> down;   // x = mode - 1, mode - 2, ...
  auto walk = [&](std::vector<double>& terms, int direction) {
    double sum = 0;
    for (const double term : terms) sum += term;
    double term = terms.back();
    int64_t x =
        mode + direction * static_cast<int64_t>(direction > 0 ? terms.size() - 1 : terms.size());
    for (;;) {
      if (AtEnd(family, x, direction)) return;
      const double ratio = Ratio(family, x, direction);
      const bool far_enough = ratio < 1 && term * ratio < (1 - ratio) * sum * share;
      const bool short_of_observed =
          (observed - x) * direction > 0 && (observed - x) * direction <= kLongestReach;
      if (far_enough && !short_of_observed) return;
      term *= ratio;
      sum += term;
      x += direction;
      terms.push_back(term);
    }
  };
  walk(up, 1);
  if (mode > family.Lowest()) {
    down.push_back(Ratio(family, mode, -1));
    walk(down, -1);
  }
  const int64_t low = mode - static_cast<int64_t>(down.size());
  const int64_t high = mode + static_cast<int64_t>(up.size()) - 1;
  auto term_at = [&](int64_t x) {
    return x >= mode ? up[static_cast<std::size_t>(x - mode)]
                     : down[static_cast<std::size_t>(mode - 1 - x)];
  };

  const double total = TotalInModeUnits(family, mode);
  const double observed_term = std::exp(family.LogRatio(observed, mode));
  const double counted_below = observed_term * (1 + kTieTolerance);
  chart.observed_shown = observed >= low && observed <= high;
  chart.every_count = low == family.Lowest() && high == family.Highest();

  const int64_t values = high - low + 1;
  chart.per_bar = values <= most_bars ? 1 : (values + most_bars - 2) / (most_bars - 1);
  // The observed table's bar reaches out from it, away from the mode, so that it holds only
  // tables that the exact p counts; the other bars follow from it.
  const int64_t anchor = observed >= mode ? observed : observed + 1;
  auto bar_of = [&](int64_t x) {
    const int64_t offset = x - anchor;
    return offset >= 0 ? offset / chart.per_bar : -((-offset + chart.per_bar - 1) / chart.per_bar);
  };
  // Bars by increasing heterozygotes, that is by decreasing x.
  double shown = 0;
  for (int64_t x = high; x >= low; --x) {
    const double probability = term_at(x) / total;
    shown += probability;
    if (chart.bars.empty() || bar_of(x) != bar_of(x + 1)) {
      chart.bars.push_back({family.Heterozygotes(x), family.Heterozygotes(x), 0, 0});
    }
    HeterozygoteBar& bar = chart.bars.back();
    bar.highest = family.Heterozygotes(x);
    bar.probability += probability;
    if (term_at(x) <= counted_below) bar.counted += probability;
  }
  chart.outside = std::max(0.0, 1 - shown);
  for (const HeterozygoteBar& bar : chart.bars) {
    chart.largest = std::max(chart.largest, bar.probability);
  }
  // x beyond these on either side counts: more x is fewer heterozygotes.
  const int64_t deficit_x = InnermostCounted(family, mode, observed, 1);
  const int64_t excess_x = InnermostCounted(family, mode, observed, -1);
  chart.counted_up_to = family.Heterozygotes(deficit_x);
  chart.counted_from = family.Heterozygotes(excess_x);
  return chart;
}
