// The working of the test of the equilibrium, step by step as a worksheet shows it: each
// allele's copies and frequency, each genotype class's expected count and share of the
// chi-square, the degrees of freedom, the chi-square's critical values, the chart of every
// heterozygote count and the continuity-corrected chi-square. Pure: it works from the counts and
// their fit, whose record holds the sample's tests (exact p, mid-p, one-sided p, the sexes'
// test), so that the screens compute nothing and repeat no figure.
#ifndef HW_STATS_WORKED_FIT_H_
#define HW_STATS_WORKED_FIT_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/two_allele_chart.h"

// One genotype class in the chi-square's table.
struct ClassWorking {
  bool male = false;  // X-linked: a male class, `position` its allele; else a pair position
  int position = 0;
  double observed = 0;
  double expected = 0;
  double difference = 0;    // O - E
  double contribution = 0;  // (O - E)^2 / E
};

inline constexpr int kMostClasses = MaxAlleles + MaxGenotypes;

struct WorkedFit {
  bool x_linked = false;
  int allele_count = 0;
  // Each allele's copies: 2 x its homozygotes + its heterozygotes, and X-linked the males'
  // copies (one each) beside the females'. `copies` is their sum.
  TAlleleTallies copies;
  TAlleleTallies male_copies;
  TAlleleTallies female_copies;
  int64_t individuals = 0;  // n, or n_f with n_m beside it
  int64_t males = 0;
  int64_t chromosomes = 0;  // 2n, or n_m + 2 n_f
  TShortFrequencies frequencies;

  // The classes of the alleles that occur, males first, in the order of the test screen; the
  // chi-square is the sum of their contributions.
  int class_count = 0;
  ClassWorking classes[kMostClasses];
  int alleles_present = 0;
  // The estimated allele frequencies and the fixed totals (one, or X-linked one for each sex)
  // that the degrees of freedom subtract from the classes.
  int fixed_totals = 1;
  int degrees_of_freedom = 0;
  double chi_square = 0;
  double critical_5 = 0;  // the chi-square exceeded with probability 5% under the equilibrium
  double critical_1 = 0;  // and 1%

  // Two alleles occur (autosomal; X-linked: in the females' own test): the chart of every
  // heterozygote count.
  bool two_alleles = false;
  HeterozygoteChart chart;
  // Autosomal two alleles: Pearson's chi-square with Yates' continuity correction,
  // sum max(|O - E| - 1/2, 0)^2 / E, 1 degree of freedom.
  ChiSquare corrected;
};

// The chi-square exceeded with probability `level` at `degrees_of_freedom` (1 or more).
double ChiSquareCritical(double level, int degrees_of_freedom);

// `fit` is FitAutosomal(counts) and testable; the chart has at most `chart_bars` bars.
WorkedFit WorkAutosomal(const AutosomalCounts& counts, const AutosomalFit& fit, int chart_bars);

// `fit` is FitXLinked(counts) and testable.
WorkedFit WorkXLinked(const XLinkedCounts& counts, const XLinkedFit& fit, int chart_bars);

#endif  // HW_STATS_WORKED_FIT_H_
