/*
 * Reduces genotype tables to the allele totals a test holds fixed, and compares two tables sharing
 * those totals; the X-linked versions add the male classes to the female results.
 */
#include "stats/genotype_table.h"

#include <cstdint>
#include <numbers>

#include "stats/log_factorial.h"

TAlleleTallies CopiesOf(const PairTable& table) {
  TAlleleTallies copies;
  for (int i = 1; i <= table.alleles; ++i) {
    for (int j = 1; j <= table.alleles; ++j) {
      // Row i of the symmetric matrix meets each heterozygote once: 3 homozygotes and 4
      // heterozygotes give 3 * 2 + 4 = 10 copies.
      copies[i] += table.pairs[i][j] * (i == j ? 2 : 1);
    }
  }
  return copies;
}

XTotals TotalsOf(const XTable& table) {
  XTotals totals{CopiesOf(table.females), 0};
  for (int i = 1; i <= table.females.alleles; ++i) {
    totals.copies[i] += table.males[i];
    totals.males += table.males[i];
  }
  return totals;
}

double LogRatio(const PairTable& table, const PairTable& reference) {
  double log_ratio = 0;
  for (int i = 1; i <= table.alleles; ++i) {
    // Cell factorials are denominators, so the reference goes first. The loop bound comes from
    // `table` alone; both must have the same alleles.
    log_ratio += LogFactorialRatio(reference.pairs[i][i], table.pairs[i][i]);
    for (int j = i + 1; j <= table.alleles; ++j) {
      const int64_t cell = table.pairs[i][j];
      const int64_t reference_cell = reference.pairs[i][j];
      // Going from 1 to 3 heterozygotes adds ln(1!/3!) + 2 ln 2 = ln(2/3).
      log_ratio += LogFactorialRatio(reference_cell, cell) +
                   static_cast<double>(cell - reference_cell) * std::numbers::ln2;
    }
  }
  return log_ratio;
}

double LogRatio(const XTable& table, const XTable& reference) {
  double log_ratio = LogRatio(table.females, reference.females);
  for (int i = 1; i <= table.females.alleles; ++i) {
    log_ratio += LogFactorialRatio(reference.males[i], table.males[i]);
  }
  return log_ratio;
}
