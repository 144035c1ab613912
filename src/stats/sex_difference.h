// Whether males and females carry the same allele frequencies, for an X-linked trait sampled in
// both sexes: the 2 x k table of the alleles on the male and on the female X chromosomes.
// Under random union the males' chromosomes are a random draw from all of them, so the test
// conditions on the table's margins (Graffelman and Weir 2016): Pearson's chi-square with k' - 1
// degrees of freedom for k' alleles that occur, and the exact test, whose p is the total
// probability of the tables no more probable than the observed one (ties within kTieTolerance).
// For two alleles the exact test walks the one hypergeometric family at any size; for more it
// counts every table when there are at most kSexTablesBudget, else draws kRandomTables random
// ones from a fixed seed. Pure and deterministic.
#ifndef HW_STATS_SEX_DIFFERENCE_H_
#define HW_STATS_SEX_DIFFERENCE_H_

#include <cstdint>

#include "stats/equilibrium_fit.h"

// The most tables the exact test of three or more alleles counts one by one (about 10 ns each).
inline constexpr int64_t kSexTablesBudget = 5'000'000;

struct SexDifference {
  bool testable = false;  // both sexes sampled and at least two alleles occur
  ChiSquare chi_square;
  ExactTest exact;
};

SexDifference TestSexDifference(const XLinkedCounts& counts);

// The same within other limits (the table mode's, for one locus among many): at most
// `tables_budget` tables counted one by one, else `random_tables` random ones from `seed`.
SexDifference TestSexDifference(const XLinkedCounts& counts, int64_t tables_budget,
                                int64_t random_tables, uint64_t seed);

#endif  // HW_STATS_SEX_DIFFERENCE_H_
