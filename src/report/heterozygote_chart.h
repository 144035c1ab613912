// The exact test of two alleles drawn in the terminal: a bar for every heterozygote count (or
// for a few neighbouring counts in a large sample) as high as its probability, the tables that
// the exact p adds up drawn solid and the others thin, the observed count marked, and the
// words that say what the picture shows, so that it reads right without colour. Pure: rows of
// text from the chart's figures, in braille patterns (one cell wide everywhere, no characters
// of ambiguous width) or in ASCII for terminals that cannot show them.
#ifndef HW_REPORT_HETEROZYGOTE_CHART_H_
#define HW_REPORT_HETEROZYGOTE_CHART_H_

#include <string>

#include "report/chart_style.h"
#include "stats/two_allele_chart.h"
#include "text/screen_text.h"

// The most bars a chart row holds beside its axis labels, and the rows of the bars: with the
// words below they keep to a page of the working.
inline constexpr int kChartBars = 64;
inline constexpr int kChartHeight = 7;
// Up to this many possible counts, each one's probability is listed beside the bars too.
inline constexpr int kListedCounts = 12;

// The chart of `chart` with the exact p `p_text` ("p = 0.6557"): the bars, their axis and
// labels, the mark of the observed count and the words below; for a small sample, of at most
// kListedCounts possible counts, each count's probability beside the bars. `heterozygote`
// names the heterozygous genotype (user text, "M/N").
ScreenText HeterozygoteChartText(const HeterozygoteChart& chart, const std::string& heterozygote,
                                 const std::string& p_text, ChartStyle style);

#endif  // HW_REPORT_HETEROZYGOTE_CHART_H_
