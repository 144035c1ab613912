// The exact test of a two-allele sample aa/ab/bb as the full fit gives it, for the tests of the
// screens that show it (the engines behind the fit are the stats library's own).
#ifndef HW_TESTS_STATS_TWO_ALLELE_FIT_H_
#define HW_TESTS_STATS_TWO_ALLELE_FIT_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"

inline ExactTest TwoAlleleFitExact(int64_t aa, int64_t ab, int64_t bb) {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  return FitAutosomal(counts).exact;
}

#endif  // HW_TESTS_STATS_TWO_ALLELE_FIT_H_
