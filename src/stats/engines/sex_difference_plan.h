// The sexes' exact test as a plan, so that the X-linked fit can weigh its cost beside the joint
// and the females' tests (FitWithinWork) before any of them is run.
#ifndef HW_STATS_ENGINES_SEX_DIFFERENCE_PLAN_H_
#define HW_STATS_ENGINES_SEX_DIFFERENCE_PLAN_H_

#include <cstdint>

#include "stats/engines/exact_p.h"
#include "stats/equilibrium_fit.h"
#include "stats/sample_figures.h"

// How the exact test will run, from the counts and the options alone: two alleles walk their
// one family; more count every table when there are at most `options.sex_tables`, else draw
// `options.random_tables` random ones. Its work (kSexTableWork a table, and a random one its
// hypergeometric draws besides) goes beside the fit's other tests (FitWithinWork).
// Both sexes sampled and at least two alleles occur.
ExactPlan PlanSexDifference(const XLinkedCounts& counts, const ExactOptions& options);

// Carries a plan out; random tables come from `seed`.
SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactPlan& plan, uint64_t seed);

#endif  // HW_STATS_ENGINES_SEX_DIFFERENCE_PLAN_H_
