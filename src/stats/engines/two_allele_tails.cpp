#include "stats/engines/two_allele_tails.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/engines/pair_family.h"

namespace {

using family_walk::SumBeyond;
using family_walk::TotalInModeUnits;

}  // namespace

TwoAlleleTails TailsOfTwoAlleles(int64_t first_homozygotes, int64_t heterozygotes,
                                 int64_t second_homozygotes) {
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  const int64_t observed = first_homozygotes;
  const int64_t mode = family.Mode();
  // In units of f(mode) the total neither overflows nor underflows; the tail beyond the
  // observed table, away from the mode, is summed in units of the observed table, which may lie
  // far below the smallest double in units of f(mode), and the two meet in logarithms.
  const double log_total = std::log(TotalInModeUnits(family, mode));
  const double log_observed = family.LogRatio(observed, mode);
  const int outward = observed >= mode ? 1 : -1;
  const double outer_tail = SumBeyond(family, observed, outward);
  TwoAlleleTails tails;
  tails.observed = std::min(1.0, std::exp(log_observed - log_total));
  const double outer = std::min(1.0, std::exp(std::log(outer_tail) + log_observed - log_total));
  // The tail that holds the mode is the rest, the observed table counted on both sides.
  const double inner = std::clamp(1 - outer + tails.observed, tails.observed, 1.0);
  // More homozygotes x means fewer heterozygotes: x >= observed is the deficit side.
  tails.deficit = outward > 0 ? outer : inner;
  tails.excess = outward > 0 ? inner : outer;
  return tails;
}
