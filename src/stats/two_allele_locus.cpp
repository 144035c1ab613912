#include "stats/two_allele_locus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stats/chi_square_tail.h"
#include "stats/fit_types.h"
#include "stats/pair_family.h"
#include "stats/two_allele_exact.h"
#include "stats/two_allele_tails.h"

namespace {

// An observed table at least e^-600 as probable as the most probable one keeps every term
// that its sums need (down to 2^-64 of it) far above the smallest double; beyond, the general
// tests, which sum far tails in units of their own first table.
constexpr double kFarOut = -600;
// A side's walk stops where its rest is below 2^-50 of the observed table's term: every sum
// then holds its own to about 1e-15.
constexpr double kRestBelow = 0x1p-50;

// The sums of one walk over a family, in units of its most probable table.
struct WalkSums {
  double total = 0;
  double counted = 0;     // no more probable than the observed table
  double ties = 0;        // within the tolerance of it
  double at_least_x = 0;  // x >= the observed x: at most the observed heterozygotes
  double at_most_x = 0;   // x <= the observed x: at least as many
};

// The terms from the mode outwards in one direction (the mode itself excluded), until the
// rest is below kRestBelow of the observed table's term, the least that any of the sums holds.
template <int kDirection>
void WalkSide(const PairFamily& family, int64_t mode, int64_t observed, double observed_term,
              WalkSums& sums) {
  const double counts_below = observed_term * (1 + kTieTolerance);
  const double ties_from = observed_term * kTiesFrom;
  const double negligible = kRestBelow * observed_term;
  FamilyPoint point = family.At(mode);
  int64_t x = mode;
  const int64_t end = kDirection > 0 ? family.Highest() : family.Lowest();
  double term = 1;
  while (x != end) {
    const RatioParts parts = kDirection > 0 ? point.Up() : point.Down();
    const double ratio = parts.numerator / parts.denominator;
    term *= ratio;
    x += kDirection;
    point.Step(kDirection);
    sums.total += term;
    if (term <= counts_below) {
      sums.counted += term;
      if (term >= ties_from) sums.ties += term;
    }
    if (x >= observed) sums.at_least_x += term;
    if (x <= observed) sums.at_most_x += term;
    // Beyond the observed table (before it every term is larger than its own) the ratios
    // only fall: the rest is at most the geometric series term r / (1 - r).
    if (ratio < 1 && term * ratio < (1 - ratio) * negligible) break;
  }
}

}  // namespace

TwoAlleleLocus TestTwoAlleleLocus(int64_t first_homozygotes, int64_t heterozygotes,
                                  int64_t second_homozygotes) {
  TwoAlleleLocus locus;
  const int64_t n = first_homozygotes + heterozygotes + second_homozygotes;
  locus.population = n;
  if (n == 0) return locus;
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  const double individuals = static_cast<double>(n);
  const double p = static_cast<double>(family.first) / (2 * individuals);
  const double q = static_cast<double>(family.second) / (2 * individuals);
  locus.first_frequency = p;
  locus.heterozygosity.observed = static_cast<double>(heterozygotes) / individuals;
  locus.heterozygosity.expected = 1 - (p * p + q * q);
  if (family.first == 0 || family.second == 0) return locus;
  locus.testable = true;
  locus.heterozygosity.f = 1 - locus.heterozygosity.observed / locus.heterozygosity.expected;

  double statistic = 0;
  const double observed[] = {static_cast<double>(first_homozygotes),
                             static_cast<double>(heterozygotes),
                             static_cast<double>(second_homozygotes)};
  const double expected[] = {individuals * p * p, 2 * individuals * p * q, individuals * q * q};
  for (int i = 0; i < 3; ++i) {
    const double difference = observed[i] - expected[i];
    statistic += difference * difference / expected[i];
  }
  locus.chi_square = {statistic, 1, ChiSquareUpperTail(statistic, 1)};

  const int64_t mode = family.Mode();
  const double log_observed = family.LogRatio(first_homozygotes, mode);
  if (log_observed < kFarOut) {
    locus.exact = TwoAlleleExact(first_homozygotes, heterozygotes, second_homozygotes);
    const TwoAlleleTails tails =
        TailsOfTwoAlleles(first_homozygotes, heterozygotes, second_homozygotes);
    locus.observed_probability = tails.observed;
    locus.deficit_p = tails.deficit;
    locus.excess_p = tails.excess;
    return locus;
  }
  const double observed_term = std::exp(log_observed);
  WalkSums sums;
  // The most probable table, then each side.
  sums.total = 1;
  if (1 <= observed_term * (1 + kTieTolerance)) {
    sums.counted = 1;
    if (1 >= observed_term * kTiesFrom) sums.ties = 1;
  }
  if (mode >= first_homozygotes) sums.at_least_x = 1;
  if (mode <= first_homozygotes) sums.at_most_x = 1;
  WalkSide<1>(family, mode, first_homozygotes, observed_term, sums);
  WalkSide<-1>(family, mode, first_homozygotes, observed_term, sums);

  ExactTest& exact = locus.exact;
  exact.method = ExactMethod::kEnumerated;
  exact.tables = family.Count();
  exact.p_value = std::min(1.0, sums.counted / sums.total);
  exact.mid_p_value = std::min(1.0, (sums.counted - sums.ties / 2) / sums.total);
  exact.log10_p_value = std::min(0.0, std::log10(sums.counted / sums.total));
  locus.observed_probability = observed_term / sums.total;
  locus.deficit_p = std::min(1.0, sums.at_least_x / sums.total);
  locus.excess_p = std::min(1.0, sums.at_most_x / sums.total);
  return locus;
}
