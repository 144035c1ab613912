// The exact test's p for a table, conditioned on its allele copies (X-linked: also on the
// numbers of males and females): the two-allele family, every table when the counting pass
// finds that the enumeration fits the options' budget, else random tables. The choice is made
// first, as a plan, from the counts and the options alone (same input, same answer), so that a
// fit can weigh its tests' costs together before any is run. Re-entrant: no state is kept.
#ifndef HW_STATS_ENGINES_EXACT_P_H_
#define HW_STATS_ENGINES_EXACT_P_H_

#include <cstdint>
#include <optional>

#include "stats/fit_types.h"
#include "stats/genotype_table.h"

// What an exact test will do, and its work in walk steps (see table_enumeration.h); for random
// tables an estimate from the work of one table like the observed.
struct ExactPlan {
  ExactMethod method = ExactMethod::kEnumerated;
  int64_t work = 0;
  int64_t tables = 0;      // random tables to draw (kSampled)
  int64_t table_work = 0;  // of one random table (kSampled)
  // Three alleles walked by rows, and the X-linked two-allele test: the walk is its own
  // counting, or shares it, and its result is kept here.
  std::optional<ExactTest> walked = std::nullopt;
};

// `observed` holds only alleles that occur, at least two of them (X-linked: over both sexes,
// and there are females).
ExactPlan PlanAutosomal(const PairTable& observed, const ExactOptions& options);
ExactPlan PlanXLinked(const XTable& observed, const ExactOptions& options);

// Cuts the random tables of sampled plans (to whole thousands, at least kFewestRandomTables)
// so that the plans' work together stays within `budget`; enumerations are left as they are.
void FitWithinWork(ExactPlan* plans[], int count, int64_t budget);

// Carries a plan out; the random tables come from `seed`.
ExactTest ExactAutosomal(const PairTable& observed, const ExactPlan& plan, uint64_t seed);
ExactTest ExactXLinked(const XTable& observed, const ExactPlan& plan, uint64_t seed);

// Plan, the options' work budget, and the test, in one.
ExactTest ExactAutosomal(const PairTable& observed, const ExactOptions& options = {});
ExactTest ExactXLinked(const XTable& observed, const ExactOptions& options = {});

#endif  // HW_STATS_ENGINES_EXACT_P_H_
