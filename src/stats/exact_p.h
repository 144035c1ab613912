// The exact test's p for a table, conditioned on its allele copies (X-linked: also on the
// numbers of males and females): the two-allele family, every table when the counting pass
// finds that the enumeration fits the options' budget, else random tables. The choice depends
// on the counts and the options alone: same input, same answer. Re-entrant: no state is kept.
#ifndef HW_STATS_EXACT_P_H_
#define HW_STATS_EXACT_P_H_

#include "stats/fit_types.h"
#include "stats/genotype_table.h"

// `observed` holds only alleles that occur, at least two of them.
ExactTest ExactAutosomal(const PairTable& observed, const ExactOptions& options = {});

// Joint X-linked test; at least two alleles occur over both sexes and there are females.
ExactTest ExactXLinked(const XTable& observed, const ExactOptions& options = {});

#endif  // HW_STATS_EXACT_P_H_
