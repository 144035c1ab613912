// The exact test of a table, conditioned on its allele copies (X-linked: also on the numbers of
// males and females): the 2-allele walk, every table when that fits the budget, else random
// tables from a fixed seed. The choice depends on the counts alone: same input, same answer.
#ifndef HW_STATS_EXACT_TEST_H_
#define HW_STATS_EXACT_TEST_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/genotype_table.h"

// The largest enumeration, in the work units of table_enumeration.h. A unit takes about 2 ns in
// an optimised build on a current desktop: 0.2 to 0.3 s here, about a second on a slow machine.
inline constexpr int64_t kEnumerationBudget = 100'000'000;

// `observed` holds only alleles that occur, at least two of them.
ExactTest ExactAutosomal(const PairTable& observed);

// Joint X-linked test; at least two alleles occur over both sexes and there are females.
ExactTest ExactXLinked(const XTable& observed);

#endif  // HW_STATS_EXACT_TEST_H_
