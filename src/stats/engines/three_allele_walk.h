// The exact test of three alleles by rows: the cells of the rarest allele (its homozygotes and
// its heterozygotes with the second) fix a row, whose tables form the two-allele family of the
// other two, and whose total is known without walking it. Rows are visited outwards from the
// most probable one and left once the rest cannot matter; a row counts whole when no table of
// it is more probable than the observed one, else its central part is walked from its mode.
#ifndef HW_STATS_ENGINES_THREE_ALLELE_WALK_H_
#define HW_STATS_ENGINES_THREE_ALLELE_WALK_H_

#include <cstdint>
#include <optional>

#include "stats/fit_types.h"
#include "stats/genotype_table.h"

// The walk's result: the rows it leaves add up to less than 1e-16 of p, and the rest is exact
// to about 1e-12 relative.
struct ThreeAlleleWalk {
  ExactTest test;
  int64_t work = 0;  // walk steps spent (see pair_family.h)
};

// p, mid-p and log10 p over every table with the copies of `observed` (three alleles, all
// present, in the order of increasing copies), or nothing when the walk would take more than
// `work_limit` steps, or when p lies so far out (below about 1e-250) that the row totals leave
// the range of a double: the enumeration then keeps its logarithms.
std::optional<ThreeAlleleWalk> WalkThreeAlleles(const PairTable& observed, int64_t work_limit);

#endif  // HW_STATS_ENGINES_THREE_ALLELE_WALK_H_
