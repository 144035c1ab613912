#include "stats/sex_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "genetics/pair_order.h"
#include "stats/chi_square_tail.h"
#include "stats/engines/hypergeometric.h"
#include "stats/engines/pair_family.h"
#include "stats/engines/random_tables.h"
#include "stats/engines/sex_difference_plan.h"
#include "stats/engines/table_enumeration.h"
#include "stats/genotype_table.h"
#include "stats/log_factorial.h"

namespace {

// The alleles that occur: copies over both sexes, and drawn into the smaller row (the males'
// chromosomes, or the females' when they are fewer; the probabilities are the same).
struct Margins {
  int alleles = 0;
  TAlleleTallies totals;
  TAlleleTallies drawn;  // the smaller row's copies
  int64_t draws = 0;     // the smaller row's chromosomes
  int64_t all = 0;       // N
};

// ln prod C(T_i, d_i), the probability of a row up to the constant 1 / C(N, draws).
double LogWeight(const Margins& margins, const TAlleleTallies& drawn) {
  double log_weight = 0;
  for (int i = 1; i <= margins.alleles; ++i) {
    log_weight -= LogFactorial(drawn[i]) + LogFactorial(margins.totals[i] - drawn[i]);
  }
  return log_weight;
}

// The number of rows with these margins, or some value above `limit` once it passes it.
double CountRows(const Margins& margins, double limit) {
  // The product of the ranges of all but the widest allele bounds the count.
  double bound = 1;
  int64_t widest = 0;
  for (int i = 1; i <= margins.alleles; ++i) {
    const int64_t range = std::min(margins.totals[i], margins.draws) + 1;
    bound *= static_cast<double>(range);
    widest = std::max(widest, range);
  }
  bound /= static_cast<double>(widest);
  if (bound <= limit) return bound;
  // Counted exactly by sums over the alleles, where the row is short enough for it.
  constexpr int64_t kLongestCountedRow = 200'000;
  if (margins.draws > kLongestCountedRow) return limit * 2;
  const std::size_t size = static_cast<std::size_t>(margins.draws) + 1;
  std::vector<double> ways(size, 0);
  ways[0] = 1;
  for (int i = 1; i <= margins.alleles; ++i) {
    std::vector<double> sums(size + 1, 0);
    for (std::size_t r = 0; r < size; ++r) sums[r + 1] = sums[r] + ways[r];
    const auto most = static_cast<std::size_t>(margins.totals[i]);
    for (std::size_t r = 0; r < size; ++r) ways[r] = sums[r + 1] - sums[r > most ? r - most : 0];
  }
  return ways[size - 1];
}

// Every row, the sum of the probabilities no more probable than the observed row's, both in
// units of the expected row so that neither overflows.
ExactTest EnumerateRows(const Margins& margins) {
  TAlleleTallies expected;
  for (int i = 1; i <= margins.alleles; ++i) {
    expected[i] = static_cast<int64_t>(static_cast<double>(margins.draws) *
                                       static_cast<double>(margins.totals[i]) /
                                       static_cast<double>(margins.all));
  }
  const double log_reference = LogWeight(margins, expected);
  // Each allele's term -ln d! - ln (T - d)!, formed as the walk goes: a table of the terms of
  // every d an allele may take would hold thousands of millions of them for an allele as common
  // as the sample is large, though few of those d belong to any row.
  auto term = [&margins](int i, int64_t d) {
    return -LogFactorial(d) - LogFactorial(margins.totals[i] - d);
  };
  TAlleleTallies later;  // copies of the alleles after i
  for (int i = margins.alleles; i > 1; --i) later[i - 1] = later[i] + margins.totals[i];
  const int last = margins.alleles;
  // The rows of the last two alleles, whose counts add up to `left`, each given to `weigh` with
  // its weight: from the most probable row outwards, each weight from its neighbour's by the
  // ratio of their terms, which costs a multiplication where a fresh weight costs an
  // exponential. The ratios' rounding is some 1e-13 of a weight over thousands of rows.
  auto walk_last_two = [&](int i, int64_t left, double log_weight, auto&& weigh) {
    const int64_t total_i = margins.totals[i];
    const int64_t rest = margins.totals[last] - left;  // the last allele's copies left out
    const int64_t lowest = std::max<int64_t>(0, left - margins.totals[last]);
    const int64_t highest = std::min(left, total_i);
    // w(d + 1) / w(d) with d copies of allele i and left - d of the last.
    auto up = [&](int64_t d) {
      return static_cast<double>(total_i - d) * static_cast<double>(left - d) /
             ((static_cast<double>(d) + 1) * (static_cast<double>(rest + d) + 1));
    };
    int64_t mode =
        std::clamp(static_cast<int64_t>(static_cast<double>(left) * static_cast<double>(total_i) /
                                        static_cast<double>(total_i + margins.totals[last])),
                   lowest, highest);
    while (mode < highest && up(mode) > 1) ++mode;
    while (mode > lowest && up(mode - 1) < 1) --mode;
    const double mode_weight =
        std::exp(log_weight + term(i, mode) + term(last, left - mode) - log_reference);
    weigh(mode, mode_weight);
    double weight = mode_weight;
    for (int64_t d = mode; d < highest; ++d) {
      weight *= up(d);
      weigh(d + 1, weight);
    }
    weight = mode_weight;
    for (int64_t d = mode; d > lowest; --d) {
      weight /= up(d - 1);
      weigh(d - 1, weight);
    }
    return highest - lowest + 1;
  };
  // The observed row weighed as the walk weighs it, by the same operations in the same order:
  // its weight then equals, to the last bit, the one the walk meets, so that the observed row
  // always counts. A threshold from the row's logarithm would not do at large totals: sums of
  // log-factorials of thousands of millions carry some 1e-6 of rounding, far above the
  // tolerance of the ties, and could leave the observed row out.
  double observed_weight = 0;
  {
    double log_weight = 0.0;
    for (int i = 1; i + 1 < last && i + 1 < MaxAlleles; ++i) {
      log_weight = log_weight + term(i, margins.drawn[i]);
    }
    const int i = last - 1;  // three alleles or more here: two walk their one family
    walk_last_two(i, margins.drawn[i] + margins.drawn[last], log_weight,
                  [&](int64_t d, double weight) {
                    if (d == margins.drawn[i]) observed_weight = weight;
                  });
  }
  const double threshold_weight = observed_weight * (1 + kTieTolerance);
  double total = 0;
  double counted = 0;
  int64_t rows = 0;
  auto add = [&](int64_t, double weight) {
    total += weight;
    if (weight <= threshold_weight) counted += weight;
  };
  auto last_two = [&](int i, int64_t left, double log_weight) {
    rows += walk_last_two(i, left, log_weight, add);
  };
  auto visit = [&](auto& self, int i, int64_t left, double log_weight) -> void {
    // (margins.alleles <= MaxAlleles: the second test only bounds the depth for the compiler.)
    if (i + 1 >= last || i + 1 >= MaxAlleles) {
      last_two(i, left, log_weight);
      return;
    }
    const int64_t lowest = std::max<int64_t>(0, left - later[i]);
    const int64_t highest = std::min(left, margins.totals[i]);
    for (int64_t d = lowest; d <= highest; ++d) {
      self(self, i + 1, left - d, log_weight + term(i, d));
    }
  };
  visit(visit, 1, margins.draws, 0.0);
  ExactTest test;
  test.method = ExactMethod::kEnumerated;
  test.tables = rows;
  test.p_value = std::min(1.0, counted / total);
  return test;
}

ExactTest SampleRows(const Margins& margins, double log_observed, int64_t random_tables,
                     uint64_t seed) {
  const double threshold = log_observed + std::log1p(kTieTolerance);
  RandomSource random(seed);
  int64_t counted = 0;
  for (int64_t t = 0; t < random_tables; ++t) {
    TAlleleTallies drawn;
    int64_t left = margins.draws;
    int64_t pool = margins.all;
    for (int i = 1; i < margins.alleles; ++i) {
      drawn[i] = DrawHypergeometric(random, left, margins.totals[i], pool);
      left -= drawn[i];
      pool -= margins.totals[i];
    }
    drawn[margins.alleles] = left;
    if (LogWeight(margins, drawn) <= threshold) ++counted;
  }
  ExactTest test;
  test.method = ExactMethod::kSampled;
  test.tables = random_tables;
  const double n = static_cast<double>(random_tables);
  test.p_value = static_cast<double>(counted) / n;
  test.standard_error = std::sqrt(test.p_value * (1 - test.p_value) / n);
  return test;
}

// The 2 x k table's margins of the alleles that occur, and the sizes of the sexes.
struct SexTable {
  int64_t males = 0;
  int64_t females = 0;
  Margins margins;
  bool testable = false;
};

SexTable SexTableOf(const XLinkedCounts& counts) {
  const int k = counts.allele_count;
  SexTable table;
  for (int i = 1; i <= k; ++i) table.males += counts.males[i];
  for (int i = 1; i <= k * (k + 1) / 2; ++i) table.females += counts.females[i];
  // The female copies of each allele: twice its homozygotes and its heterozygotes.
  TAlleleTallies female_copies;
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      const int64_t count = counts.females[PairPosition(i, j, k)];
      female_copies[i] += count;
      female_copies[j] += count;
    }
  }
  Margins& margins = table.margins;
  const bool males_fewer = table.males <= 2 * table.females;
  margins.draws = males_fewer ? table.males : 2 * table.females;
  margins.all = table.males + 2 * table.females;
  for (int i = 1; i <= k; ++i) {
    const int64_t total = counts.males[i] + female_copies[i];
    if (total == 0) continue;
    ++margins.alleles;
    margins.totals[margins.alleles] = total;
    margins.drawn[margins.alleles] = males_fewer ? counts.males[i] : female_copies[i];
  }
  table.testable = table.males > 0 && table.females > 0 && margins.alleles >= 2;
  return table;
}

}  // namespace

ExactPlan PlanSexDifference(const XLinkedCounts& counts, const ExactOptions& options) {
  const SexTable table = SexTableOf(counts);
  const Margins& margins = table.margins;
  if (!table.testable) return {};
  if (margins.alleles == 2) {
    // The walk from the mode out to the far tail's negligible terms: a few dozen steps for
    // each standard deviation of the family, and its fixed costs.
    const double all = static_cast<double>(margins.all);
    const double share = static_cast<double>(margins.totals[1]) / all;
    const double draws = static_cast<double>(margins.draws);
    const double spread = std::sqrt(draws * share * (1 - share) * (all - draws) / all);
    return {ExactMethod::kEnumerated, kFamilyWork + 40 * static_cast<int64_t>(spread + 1), 0, 0};
  }
  const double rows = CountRows(margins, static_cast<double>(options.sex_tables));
  if (rows <= static_cast<double>(options.sex_tables)) {
    return {ExactMethod::kEnumerated, static_cast<int64_t>(rows) * kSexTableWork, 0, 0};
  }
  // The draws of a random row, at the expected counts of the alleles before each.
  int64_t table_work = kSexTableWork;
  double left = static_cast<double>(margins.draws);
  int64_t pool = margins.all;
  for (int i = 1; i < margins.alleles; ++i) {
    const int64_t draws = static_cast<int64_t>(left);
    table_work += HypergeometricWork(draws, margins.totals[i], pool);
    left -= left * static_cast<double>(margins.totals[i]) / static_cast<double>(pool);
    pool -= margins.totals[i];
  }
  return {ExactMethod::kSampled, options.random_tables * table_work, options.random_tables,
          table_work};
}

SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactPlan& plan, uint64_t seed) {
  const SexTable table = SexTableOf(counts);
  const Margins& margins = table.margins;
  SexDifference result;
  if (!table.testable) return result;
  result.testable = true;
  double statistic = 0;
  const double all = static_cast<double>(margins.all);
  for (int i = 1; i <= margins.alleles; ++i) {
    const double total = static_cast<double>(margins.totals[i]);
    const double drawn = static_cast<double>(margins.drawn[i]);
    const double draws = static_cast<double>(margins.draws);
    const double expected_drawn = draws * total / all;
    const double expected_rest = (all - draws) * total / all;
    statistic += (drawn - expected_drawn) * (drawn - expected_drawn) / expected_drawn;
    const double rest = total - drawn;
    statistic += (rest - expected_rest) * (rest - expected_rest) / expected_rest;
  }
  const int degrees_of_freedom = margins.alleles - 1;
  result.chi_square = {statistic, degrees_of_freedom,
                       ChiSquareUpperTail(statistic, degrees_of_freedom)};

  if (margins.alleles == 2) {
    // The copies of allele 1 among the smaller row's chromosomes, drawn from all of them.
    const Hypergeometric family{margins.draws, margins.totals[1], margins.all};
    result.exact.method = ExactMethod::kEnumerated;
    result.exact.tables = family.Highest() - family.Lowest() + 1;
    result.exact.p_value = family_walk::ExactOverFamily(family, margins.drawn[1]).p;
    return result;
  }
  const double log_observed = LogWeight(margins, margins.drawn);
  result.exact = plan.method == ExactMethod::kEnumerated
                     ? EnumerateRows(margins)
                     : SampleRows(margins, log_observed, plan.tables, seed);
  return result;
}

SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactOptions& options) {
  ExactPlan plan = PlanSexDifference(counts, options);
  ExactPlan* plans[] = {&plan};
  FitWithinWork(plans, 1, options.work_budget);
  return TestSexDifference(counts, plan, options.seed);
}
