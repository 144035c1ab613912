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
#include "stats/sample_figures.h"

// Within `options` (the dialogue's by default): two alleles walk their one family; more count
// every table when there are at most `options.sex_tables`, else draw `options.random_tables`
// random ones from its seed. The X-linked fit plans it beside its other tests
// (engines/sex_difference_plan.h), within their shared work budget.
SexDifference TestSexDifference(const XLinkedCounts& counts, const ExactOptions& options = {});

#endif  // HW_STATS_SEX_DIFFERENCE_H_
