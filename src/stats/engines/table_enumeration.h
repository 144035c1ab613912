// Every table with given allele copies (X-linked: given totals over both sexes and a given
// number of males), for the exact test (Louis and Dempster 1987), in two passes apart: the
// counting pass finds from the copies alone what the weighing pass will cost, so that a caller
// can choose before spending it; the weighing pass sums the probabilities.
#ifndef HW_STATS_ENGINES_TABLE_ENUMERATION_H_
#define HW_STATS_ENGINES_TABLE_ENUMERATION_H_

#include <cstdint>

#include "stats/fit_types.h"
#include "stats/genotype_table.h"

// The weighing pass's work, in walk steps (see SumWork), with kFamilyWork for each family of
// the last two alleles besides. Counting stops as soon as the work exceeds `limit`; the result
// is then some value above `limit`, and the counting itself has cost a small part of `limit`.
inline constexpr int64_t kFamilyWork = 64;
int64_t AutosomalEnumerationWork(const TAlleleTallies& copies, int alleles, int64_t limit);
int64_t XLinkedEnumerationWork(const XTotals& totals, int alleles, int64_t limit);

// p over every table: the total probability of the tables no more probable than `observed`
// (within kTieTolerance); method kEnumerated, `tables` = their number. The alleles of `observed`
// all occur; at least two of them (X-linked: over both sexes). The order of the alleles does
// not change p, but the work is least with the commonest alleles last.
ExactTest EnumerateAutosomal(const PairTable& observed);
ExactTest EnumerateXLinked(const XTable& observed);

#endif  // HW_STATS_ENGINES_TABLE_ENUMERATION_H_
