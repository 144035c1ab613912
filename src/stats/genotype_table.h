// Genotype tables of the alleles that occur, renumbered 1..alleles, as symmetric matrices, and
// the ratio of the probabilities of two tables with the same allele copies under random union
// of gametes (Levene 1949). The ratio is formed cell by cell from log-factorial ratios, so it
// stays accurate at any population.
#ifndef HW_STATS_GENOTYPE_TABLE_H_
#define HW_STATS_GENOTYPE_TABLE_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "genetics/positions.h"
#include "stats/fit_types.h"

struct PairTable {
  int alleles = 0;
  Positions<TAlleleTallies, MaxAlleles> pairs;  // pairs[i][j] == pairs[j][i]
};

// An X-linked sample: the female pairs and one male class per allele.
struct XTable {
  PairTable females;
  TAlleleTallies males;
};

// Copies of each allele: twice its homozygotes plus its heterozygotes.
TAlleleTallies CopiesOf(const PairTable& table);

// What the joint X-linked test conditions on: each allele's copies over both sexes (a male
// carries one), and the number of males.
struct XTotals {
  TAlleleTallies copies;
  int64_t males = 0;
};
XTotals TotalsOf(const XTable& table);

// ln P(table) - ln P(reference) under Levene's formula: the factorials of the allele copies
// cancel, leaving 2^H / (product of the cells' factorials).
double LogRatio(const PairTable& table, const PairTable& reference);

// The same for the joint X-linked probability, whose male classes enter as 1 / m_i!.
double LogRatio(const XTable& table, const XTable& reference);

#endif  // HW_STATS_GENOTYPE_TABLE_H_
