// The probability of every heterozygote count of a two-allele sample, grouped into bars for the
// working's chart, with the tables that the exact test adds up marked (Levene 1949). Pure; the
// cost grows with the square root of the population (walks from the most probable table).
#ifndef HW_STATS_TWO_ALLELE_CHART_H_
#define HW_STATS_TWO_ALLELE_CHART_H_

#include <cstdint>
#include <vector>

// A group of neighbouring heterozygote counts (of one parity, two apart), a bar of a chart.
struct HeterozygoteBar {
  int64_t lowest = 0;   // heterozygotes of the bar's first table
  int64_t highest = 0;  // and of its last; highest - lowest is a multiple of 2
  double probability = 0;
  // The probability of its tables that are no more probable than the observed one: those the
  // exact p adds up.
  double counted = 0;
};

struct HeterozygoteChart {
  int64_t first_copies = 0;
  int64_t second_copies = 0;
  int64_t observed = 0;  // heterozygotes observed
  // Every possible count: from `fewest` to `most` heterozygotes, two apart.
  int64_t fewest = 0;
  int64_t most = 0;
  // The bars, by increasing heterozygotes; each holds `per_bar` counts (the outer ones may
  // hold fewer). When not every count is shown, the counts beyond the bars hold `outside`.
  std::vector<HeterozygoteBar> bars;
  int64_t per_bar = 1;
  bool every_count = true;
  double outside = 0;
  bool observed_shown = true;  // the observed count lies within the bars
  // The tables no more probable than the observed one: at most `counted_up_to` or at least
  // `counted_from` heterozygotes (counted_up_to < fewest, or counted_from > most, when a side
  // has none).
  int64_t counted_up_to = 0;
  int64_t counted_from = 0;
  double largest = 0;  // the largest bar's probability
};

// The share of the probability that a chart may leave out, and the most bars it takes.
inline constexpr double kNegligibleShare = 1e-6;

HeterozygoteChart ChartHeterozygotes(int64_t first_homozygotes, int64_t heterozygotes,
                                     int64_t second_homozygotes, int most_bars);

#endif  // HW_STATS_TWO_ALLELE_CHART_H_
