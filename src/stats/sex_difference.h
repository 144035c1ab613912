// Whether males and females carry the same allele frequencies, for an X-linked trait sampled in
// both sexes: the 2 x k table of the alleles on the male and on the female X chromosomes.
// Under random union the males' chromosomes are a random draw from all of them, so the test
// conditions on the table's margins (Graffelman and Weir 2016): Pearson's chi-square with k' - 1
// degrees of freedom for k' alleles that occur, and the exact test, whose p is the total
// probability of the tables no more probable than the observed one (ties within kTieTolerance).
// For two alleles the exact test walks the one hypergeometric family at any size; for more it
// counts every table when there are few enough (ExactOptions::sex_tables), else draws random
// ones from the options' seed. Pure and deterministic.
#ifndef HW_STATS_SEX_DIFFERENCE_H_
#define HW_STATS_SEX_DIFFERENCE_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/exact_p.h"
#include "stats/sample_figures.h"

// How the exact test will run, from the counts and the options alone: two alleles walk their
// one family; more count every table when there are at most `options.sex_tables`, else draw
// `options.random_tables` random ones. Its work (kSexTableWork a table, and a random one its
// hypergeometric draws besides) goes beside the fit's other tests (FitWithinWork).
// Both sexes sampled and at least two alleles occur.
ExactPlan PlanSexDifference(const XLinkedCounts& counts, const ExactOptions& options);

// Carries a plan out; random tables come from `seed`.
SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactPlan& plan, uint64_t seed);

// Plan and test in one, within `options` (the dialogue's by default).
SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactOptions& options = {});

#endif  // HW_STATS_SEX_DIFFERENCE_H_
