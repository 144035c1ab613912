// The joint exact test of an X-linked trait with two alleles (Graffelman and Weir 2016), by
// every table at every size the program accepts (2^31 - 1 of each sex): the male splits one by
// one, each with the tails of its female family beyond its own cut points, walked table by
// table or, for wide families, by a smooth part interpolated from rows walked so and a local
// part of its own. p is exact to about 1e-11 relative (1e-8 beyond ten million crossing rows,
// where p is below 1e-10000) and keeps its digits however small: it is summed in units of the
// observed table and joined to the total in logarithms.
#ifndef HW_STATS_ENGINES_X_LINKED_PAIR_H_
#define HW_STATS_ENGINES_X_LINKED_PAIR_H_

#include <cstdint>
#include <optional>

#include "stats/fit_types.h"

// A sample of two alleles in both sexes: males by their allele, females by their genotype.
struct XLinkedPair {
  int64_t males_first = 0;
  int64_t males_second = 0;
  int64_t first_homozygotes = 0;
  int64_t heterozygotes = 0;
  int64_t second_homozygotes = 0;
};

// p = the total probability, given the allele totals over both sexes and the numbers of males
// and females, of the samples no more probable than the observed one (ties within
// kTieTolerance); mid_p_value and log10_p_value beside it; method kEnumerated, `tables` = every
// sample with these totals. Both alleles occur and there is at least one female.
// How the rows that cross the observed sample's probability are summed: as their number and
// size ask; or, for the tests, each row's local part however many rows there are, the local
// parts averaged over the lattice however few, or every row walked table by table.
enum class PairRows { kChosen, kEachLocalPart, kAverageLattice, kEachRowWalked };

ExactTest XLinkedPairExact(const XLinkedPair& observed, PairRows method = PairRows::kChosen);

// The same, unless it would take more than about `work_limit` walk steps: samples far out in
// the tails, whose many rows' tails end at their families' ends, cannot take the smooth path.
std::optional<ExactTest> XLinkedPairExactWithin(const XLinkedPair& observed, int64_t work_limit);

// About the work of XLinkedPairExact in walk steps (see pair_family.h), from the sizes alone:
// the rows that may carry mass, a few dozen steps each, and the observed row's family.
int64_t XLinkedPairWork(const XLinkedPair& observed);

// XLinkedPairWork, and where it is within `budget` the test beside it, as
// XLinkedPairExactWithin gives it for a limit of four times the work (at least
// `fewest_steps`), from one search for the crossing rows: the plan and the test in one.
struct PlannedPair {
  int64_t work = 0;
  std::optional<ExactTest> test;
};
PlannedPair PlanXLinkedPair(const XLinkedPair& observed, int64_t budget, int64_t fewest_steps);

#endif  // HW_STATS_ENGINES_X_LINKED_PAIR_H_
