/*
 * Chooses the exact test by cost: two alleles go straight to their own test, larger tables are
 * enumerated if the work fits the budget, and the rest are sampled.
 */
#include "stats/exact_test.h"

#include <cassert>

#include "stats/random_tables.h"
#include "stats/table_enumeration.h"
#include "stats/two_allele_exact.h"

ExactTest ExactAutosomal(const PairTable& observed) {
  assert(observed.alleles >= 2);
  if (observed.alleles == 2) {
    return TwoAlleleExact(observed.pairs[1][1], observed.pairs[1][2], observed.pairs[2][2]);
  }
  if (AutosomalEnumerationWork(CopiesOf(observed), observed.alleles, kEnumerationBudget) <=
      kEnumerationBudget) {
    return EnumerateAutosomal(observed);
  }
  return SampleAutosomal(observed, kRandomTables);
}
