#include "stats/exact_p.h"

#include <cassert>
#include <utility>

#include "genetics/genetic_arrays.h"
#include "stats/random_tables.h"
#include "stats/table_enumeration.h"
#include "stats/two_allele_exact.h"

namespace {

// The same sample with its alleles in the order of increasing copies (over both sexes). The
// probabilities do not depend on the order, but the enumeration runs its inner loop over the
// last two alleles: with the commonest there, it visits the fewest families for the same tables.
XTable ByIncreasingCopies(const XTable& sample) {
  const TAlleleTallies copies = TotalsOf(sample).copies;
  const int alleles = sample.females.alleles;
  Positions<int, MaxAlleles> order;
  for (int i = 1; i <= alleles; ++i) order[i] = i;
  for (int i = 2; i <= alleles; ++i) {
    for (int j = i; j > 1 && copies[order[j - 1]] > copies[order[j]]; --j) {
      std::swap(order[j - 1], order[j]);
    }
  }
  XTable sorted;
  sorted.females.alleles = alleles;
  for (int i = 1; i <= alleles; ++i) {
    sorted.males[i] = sample.males[order[i]];
    for (int j = 1; j <= alleles; ++j) {
      sorted.females.pairs[i][j] = sample.females.pairs[order[i]][order[j]];
    }
  }
  return sorted;
}

}  // namespace

ExactTest ExactAutosomal(const PairTable& unsorted, const ExactOptions& options) {
  XTable sample;
  sample.females = unsorted;
  const PairTable observed = ByIncreasingCopies(sample).females;
  assert(observed.alleles >= 2);
  if (observed.alleles == 2) {
    return TwoAlleleExact(observed.pairs[1][1], observed.pairs[1][2], observed.pairs[2][2]);
  }
  const int64_t budget = options.enumeration_budget;
  if (AutosomalEnumerationWork(CopiesOf(observed), observed.alleles, budget) <= budget) {
    return EnumerateAutosomal(observed);
  }
  return SampleAutosomal(observed, options.random_tables, options.seed);
}

ExactTest ExactXLinked(const XTable& unsorted, const ExactOptions& options) {
  assert(unsorted.females.alleles >= 2);
  const XTable observed = ByIncreasingCopies(unsorted);
  const int64_t budget = options.enumeration_budget;
  if (XLinkedEnumerationWork(TotalsOf(observed), observed.females.alleles, budget) <= budget) {
    return EnumerateXLinked(observed);
  }
  return SampleXLinked(observed, options.random_tables, options.seed);
}
