// Genotype tables for the stats tests, written as the program lists the pairs.
#ifndef HW_TESTS_STATS_PAIR_TABLES_H_
#define HW_TESTS_STATS_PAIR_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/genotype_table.h"

// A table of `alleles` alleles from its counts in pair order (1/1, 1/2, ..., 2/2, ...).
inline PairTable MakeTable(int alleles, const std::vector<int64_t>& pair_order) {
  PairTable table;
  table.alleles = alleles;
  std::size_t position = 0;
  for (int i = 1; i <= alleles; ++i) {
    for (int j = i; j <= alleles; ++j) {
      table.pairs[i][j] = pair_order[position++];
      table.pairs[j][i] = table.pairs[i][j];
    }
  }
  return table;
}

#endif  // HW_TESTS_STATS_PAIR_TABLES_H_
