// Every table with given allele copies (X-linked: given totals over both sexes and given numbers
// of males and females), for the exact test; its work is counted first from the counts alone.
// A table costs a few multiplications, a family of the last two alleles a few logarithms.
#ifndef HW_STATS_TABLE_ENUMERATION_H_
#define HW_STATS_TABLE_ENUMERATION_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/genotype_table.h"

// The work of an enumeration in units of one table: the tables plus kFamilyWork for each
// family of the last two alleles. Counting stops as soon as the work exceeds `limit`; the
// result is then some value above `limit`. Its own cost is at most that of `limit` units.
inline constexpr int64_t kFamilyWork = 64;
int64_t AutosomalEnumerationWork(const TAlleleTallies& copies, int alleles, int64_t limit);
int64_t XLinkedEnumerationWork(const TAlleleTallies& totals, int alleles, int64_t males,
                               int64_t limit);

// p over every table; method kEnumerated, `tables` = their number. The alleles of `observed`
// all occur; at least two of them (X-linked: over both sexes).
ExactTest EnumerateAutosomal(const PairTable& observed);
ExactTest EnumerateXLinked(const XTable& observed);

#endif  // HW_STATS_TABLE_ENUMERATION_H_
