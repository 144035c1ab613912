#include "stats/engines/exact_p.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>

#include "genetics/genetic_arrays.h"
#include "stats/engines/pair_family.h"
#include "stats/engines/random_tables.h"
#include "stats/engines/table_enumeration.h"
#include "stats/engines/three_allele_walk.h"
#include "stats/engines/two_allele_exact.h"
#include "stats/engines/x_linked_pair.h"

namespace {

// The same sample with its alleles in the order of increasing copies (over both sexes). The
// probabilities do not depend on the order, but the enumeration runs its inner loop over the
// last two alleles: with the commonest there, it visits the fewest families for the same tables.
XTable ByIncreasingCopies(const XTable& sample) {
  const TAlleleTallies copies = TotalsOf(sample).copies;
  const int alleles = sample.females.alleles;
  Positions<int, MaxAlleles> order;
  for (int i = 1; i <= alleles; ++i) order[i] = i;
  for (int i = 2; i <= alleles; ++i) {
    for (int j = i; j > 1 && copies[order[j - 1]] > copies[order[j]]; --j) {
      std::swap(order[j - 1], order[j]);
    }
  }
  XTable sorted;
  sorted.females.alleles = alleles;
  for (int i = 1; i <= alleles; ++i) {
    sorted.males[i] = sample.males[order[i]];
    for (int j = 1; j <= alleles; ++j) {
      sorted.females.pairs[i][j] = sample.females.pairs[order[i]][order[j]];
    }
  }
  return sorted;
}

// The least work a joint two-allele test is allowed before it turns to random tables.
constexpr int64_t kFewRows = 1'000'000;

XLinkedPair Pair(const XTable& table) {
  return {table.males[1], table.males[2], table.females.pairs[1][1], table.females.pairs[1][2],
          table.females.pairs[2][2]};
}

ExactPlan Sampled(int64_t table_work, const ExactOptions& options) {
  return {ExactMethod::kSampled, table_work * options.random_tables, options.random_tables,
          table_work};
}

}  // namespace

ExactPlan PlanAutosomal(const PairTable& unsorted, const ExactOptions& options) {
  XTable sample;
  sample.females = unsorted;
  const PairTable observed = ByIncreasingCopies(sample).females;
  assert(observed.alleles >= 2);
  // Two alleles form one family, summed over its window: a few milliseconds at most.
  if (observed.alleles == 2) {
    const TAlleleTallies copies = CopiesOf(observed);
    const PairFamily family{copies[1], copies[2]};
    return {ExactMethod::kEnumerated, kFamilyWork + SumWork(family), 0, 0};
  }
  const int64_t budget = options.enumeration_budget;
  // Three alleles by rows, unless p is so far out that only logarithms hold its sums, or the
  // rows cost more than the budget; then as four and five alleles are.
  if (observed.alleles == 3) {
    const std::optional<ThreeAlleleWalk> walked = WalkThreeAlleles(observed, budget);
    if (walked) {
      ExactPlan plan{ExactMethod::kEnumerated, walked->work, 0, 0};
      plan.walked = walked->test;
      return plan;
    }
  }
  const int64_t work = AutosomalEnumerationWork(CopiesOf(observed), observed.alleles, budget);
  if (work <= budget) return {ExactMethod::kEnumerated, work, 0, 0};
  return Sampled(RandomTableWork(observed), options);
}

ExactPlan PlanXLinked(const XTable& unsorted, const ExactOptions& options) {
  assert(unsorted.females.alleles >= 2);
  const XTable observed = ByIncreasingCopies(unsorted);
  const int64_t budget = options.enumeration_budget;
  // Two alleles: the male splits, each with the tails of its female family, within the budget
  // at every size but for samples far out where many rows' tails meet their families' ends.
  if (observed.females.alleles == 2) {
    // The test is run beside the plan, sharing its search for the crossing rows and its probes.
    PlannedPair planned = PlanXLinkedPair(Pair(observed), budget, kFewRows);
    if (planned.work > budget) return Sampled(RandomTableWork(observed), options);
    ExactPlan plan{ExactMethod::kEnumerated, planned.work, 0, 0};
    plan.walked = std::move(planned.test);
    return plan;
  }
  const int64_t work = XLinkedEnumerationWork(TotalsOf(observed), observed.females.alleles, budget);
  if (work <= budget) return {ExactMethod::kEnumerated, work, 0, 0};
  return Sampled(RandomTableWork(observed), options);
}

void FitWithinWork(ExactPlan* plans[], int count, int64_t budget) {
  int64_t enumerated = 0;
  int64_t sampled = 0;
  for (int i = 0; i < count; ++i) {
    (plans[i]->method == ExactMethod::kEnumerated ? enumerated : sampled) += plans[i]->work;
  }
  if (sampled == 0 || enumerated + sampled <= budget) return;
  // Every sampled plan keeps the same share of its tables.
  const double share =
      std::max(0.0, static_cast<double>(budget - enumerated)) / static_cast<double>(sampled);
  for (int i = 0; i < count; ++i) {
    ExactPlan& plan = *plans[i];
    if (plan.method != ExactMethod::kSampled) continue;
    const int64_t thousands = static_cast<int64_t>(share * static_cast<double>(plan.tables)) / 1000;
    plan.tables =
        std::clamp(thousands * 1000, std::min(kFewestRandomTables, plan.tables), plan.tables);
    plan.work = plan.tables * plan.table_work;
  }
}

ExactTest ExactAutosomal(const PairTable& unsorted, const ExactPlan& plan, uint64_t seed) {
  XTable sample;
  sample.females = unsorted;
  const PairTable observed = ByIncreasingCopies(sample).females;
  assert(observed.alleles >= 2);
  if (observed.alleles == 2) {
    return TwoAlleleExact(observed.pairs[1][1], observed.pairs[1][2], observed.pairs[2][2]);
  }
  if (plan.walked) return *plan.walked;
  if (plan.method == ExactMethod::kEnumerated) return EnumerateAutosomal(observed);
  return SampleAutosomal(observed, plan.tables, seed);
}

ExactTest ExactXLinked(const XTable& unsorted, const ExactPlan& plan, uint64_t seed) {
  const XTable observed = ByIncreasingCopies(unsorted);
  if (plan.walked) return *plan.walked;
  if (observed.females.alleles == 2 && plan.method == ExactMethod::kEnumerated) {
    // Within four times the plan's estimate, or random tables after all.
    const std::optional<ExactTest> exact =
        XLinkedPairExactWithin(Pair(observed), std::max<int64_t>(4 * plan.work, kFewRows));
    if (exact) return *exact;
    return SampleXLinked(observed, kRandomTables, seed);
  }
  if (plan.method == ExactMethod::kEnumerated) return EnumerateXLinked(observed);
  return SampleXLinked(observed, plan.tables, seed);
}

ExactTest ExactAutosomal(const PairTable& observed, const ExactOptions& options) {
  ExactPlan plan = PlanAutosomal(observed, options);
  ExactPlan* plans[] = {&plan};
  FitWithinWork(plans, 1, options.work_budget);
  return ExactAutosomal(observed, plan, options.seed);
}

ExactTest ExactXLinked(const XTable& observed, const ExactOptions& options) {
  ExactPlan plan = PlanXLinked(observed, options);
  ExactPlan* plans[] = {&plan};
  FitWithinWork(plans, 1, options.work_budget);
  return ExactXLinked(observed, plan, options.seed);
}
