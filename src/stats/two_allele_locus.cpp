#include "stats/two_allele_locus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stats/discrepancy.h"
#include "stats/engines/pair_family.h"
#include "stats/engines/two_allele_exact.h"
#include "stats/engines/two_allele_tails.h"
#include "stats/fit_types.h"
#include "stats/sample_figures.h"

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

// Below this many copies every count of the ratios' products, h(h - 1) and 4(x + 1)(y + 1) up,
// 4xy and (h + 1)(h + 2) down, is a whole number below 2^53, exact in double: a side may then
// form them by second differences (two additions a step, the second difference being 8), with
// the very bits that the products would give.
constexpr int64_t kDifferencesBelow = int64_t{1} << 26;

// One side of the walk from the mode outwards (the mode itself excluded): its ratios' parts,
// term and sums, all values. The sides are walked one after the other: a side's far part then
// keeps its chains of products and sums in registers (see StepTail), where the two sides at
// once spilled their sums to memory and waited on them at every step.
struct Side {
  FamilyPoint point;
  double numerator = 0;  // of the next ratio, and its first difference
  double numerator_step = 0;
  double denominator = 1;
  double denominator_step = 0;
  int64_t x = 0;
  int64_t end = 0;
  double term = 1;
  bool going = true;
  WalkSums sums;
};

template <int kDirection>
Side SideFrom(const PairFamily& family, int64_t mode) {
  Side side;
  side.point = family.At(mode);
  side.x = mode;
  side.end = kDirection > 0 ? family.Highest() : family.Lowest();
  side.going = mode != side.end;
  const FamilyPoint& p = side.point;
  const RatioParts parts = kDirection > 0 ? p.Up() : p.Down();
  side.numerator = parts.numerator;
  side.denominator = parts.denominator;
  if (kDirection > 0) {
    side.numerator_step = 6 - 4 * p.h;            // (h - 2)(h - 3) - h(h - 1)
    side.denominator_step = 4 * (p.x + p.y + 3);  // 4(x + 2)(y + 2) - 4(x + 1)(y + 1)
  } else {
    side.numerator_step = 4 * (1 - p.x - p.y);  // 4(x - 1)(y - 1) - 4xy
    side.denominator_step = 4 * p.h + 10;       // (h + 3)(h + 4) - (h + 1)(h + 2)
  }
  return side;
}

// The bounds that both sides compare with, from the observed table's term.
struct Bounds {
  int64_t observed = 0;
  double counts_below = 0;
  double ties_from = 0;
  double negligible = 0;
};

// One step outwards: the next term and its sums, until the rest is below kRestBelow of the
// observed table's term, the least that any of the sums holds.
template <int kDirection, bool kDifferences>
inline void Step(Side& side, const Bounds& bounds) {
  double ratio = 0;
  if constexpr (kDifferences) {
    ratio = side.numerator / side.denominator;
    side.numerator += side.numerator_step;
    side.numerator_step += 8;
    side.denominator += side.denominator_step;
    side.denominator_step += 8;
  } else {
    const RatioParts parts = kDirection > 0 ? side.point.Up() : side.point.Down();
    ratio = parts.numerator / parts.denominator;
    if constexpr (kDirection > 0) {
      side.point.StepUp();
    } else {
      side.point.StepDown();
    }
  }
  side.term *= ratio;
  side.x += kDirection;
  const double term = side.term;
  side.sums.total += term;
  if (term <= bounds.counts_below) {
    side.sums.counted += term;
    if (term >= bounds.ties_from) side.sums.ties += term;
  }
  if (side.x >= bounds.observed) side.sums.at_least_x += term;
  if (side.x <= bounds.observed) side.sums.at_most_x += term;
  // Beyond the observed table (before it every term is larger than its own) the ratios only
  // fall: the rest is at most the geometric series term r / (1 - r).
  if ((ratio < 1 && term * ratio < (1 - ratio) * bounds.negligible) || side.x == side.end) {
    side.going = false;
  }
}

// The far part of a side, where the terms are below the ties (so every one of them is counted)
// and x is past the observed table's (so it adds to one of the one-sided sums alone): the same
// additions in the same order as Step's, with nothing else live, so that the sums stay in
// registers and the loop runs at the pace of its division rather than of its spills.
template <int kDirection>
void StepTail(Side& side, const Bounds& bounds) {
  double numerator = side.numerator;
  double numerator_step = side.numerator_step;
  double denominator = side.denominator;
  double denominator_step = side.denominator_step;
  double term = side.term;
  int64_t x = side.x;
  double total = side.sums.total;
  double counted = side.sums.counted;
  double beyond = kDirection > 0 ? side.sums.at_least_x : side.sums.at_most_x;
  const double negligible = bounds.negligible;
  const int64_t end = side.end;
  for (;;) {
    const double ratio = numerator / denominator;
    numerator += numerator_step;
    numerator_step += 8;
    denominator += denominator_step;
    denominator_step += 8;
    term *= ratio;
    x += kDirection;
    total += term;
    counted += term;
    beyond += term;
    // Step's bound without its test of r < 1: for r >= 1 its right side is not positive, so the
    // bound cannot hold anyway.
    if (term * ratio < (1 - ratio) * negligible || x == end) break;
  }
  side.numerator = numerator;
  side.numerator_step = numerator_step;
  side.denominator = denominator;
  side.denominator_step = denominator_step;
  side.term = term;
  side.x = x;
  side.sums.total = total;
  side.sums.counted = counted;
  (kDirection > 0 ? side.sums.at_least_x : side.sums.at_most_x) = beyond;
  side.going = false;
}

// Whether every later step of a side only adds to the sums of StepTail: the terms only fall
// away from the mode, and x only moves away from the observed table.
template <int kDirection>
bool InTail(const Side& side, const Bounds& bounds) {
  return side.term < bounds.ties_from &&
         (kDirection > 0 ? side.x > bounds.observed : side.x < bounds.observed);
}

template <int kDirection, bool kDifferences>
Side WalkSide(Side side, const Bounds& bounds) {
  if constexpr (kDifferences) {
    while (side.going && !InTail<kDirection>(side, bounds)) Step<kDirection, true>(side, bounds);
    if (side.going) StepTail<kDirection>(side, bounds);
  } else {
    while (side.going) Step<kDirection, false>(side, bounds);
  }
  return side;
}

// Each side on its own: their sums are apart, so the order of the sides changes no bit.
template <bool kDifferences>
void Walk(Side& up, Side& down, const Bounds& bounds) {
  up = WalkSide<1, kDifferences>(up, bounds);
  down = WalkSide<-1, kDifferences>(down, bounds);
}

// Both sides, in units of the most probable table, added to `sums`, which holds the mode; the
// side below the mode is summed apart and added at the end.
void WalkBothSides(const PairFamily& family, int64_t mode, int64_t observed, double observed_term,
                   WalkSums& sums) {
  const Bounds bounds{observed, observed_term * (1 + kTieTolerance), observed_term * kTiesFrom,
                      kRestBelow * observed_term};
  Side up = SideFrom<1>(family, mode);
  up.sums = sums;
  Side down = SideFrom<-1>(family, mode);
  if (family.first + family.second < kDifferencesBelow) {
    Walk<true>(up, down, bounds);
  } else {
    Walk<false>(up, down, bounds);
  }
  sums = up.sums;
  sums.total += down.sums.total;
  sums.counted += down.sums.counted;
  sums.ties += down.sums.ties;
  sums.at_least_x += down.sums.at_least_x;
  sums.at_most_x += down.sums.at_most_x;
}

}  // namespace

SampleFigures TestTwoAlleleLocus(int64_t first_homozygotes, int64_t heterozygotes,
                                 int64_t second_homozygotes) {
  SampleFigures locus;
  const int64_t n = first_homozygotes + heterozygotes + second_homozygotes;
  locus.population = n;
  if (n == 0) return locus;
  const PairFamily family{2 * first_homozygotes + heterozygotes,
                          2 * second_homozygotes + heterozygotes};
  const double individuals = static_cast<double>(n);
  const double p = static_cast<double>(family.first) / (2 * individuals);
  const double q = static_cast<double>(family.second) / (2 * individuals);
  locus.alleles_present = (family.first > 0 ? 1 : 0) + (family.second > 0 ? 1 : 0);
  locus.testable = locus.alleles_present == 2;
  locus.heterozygosity = HeterozygosityOf(heterozygotes, n, p * p + q * q, locus.testable);
  if (!locus.testable) return locus;

  const double observed[] = {static_cast<double>(first_homozygotes),
                             static_cast<double>(heterozygotes),
                             static_cast<double>(second_homozygotes)};
  const double expected[] = {individuals * p * p, 2 * individuals * p * q, individuals * q * q};
  Discrepancy classes;
  for (int i = 0; i < 3; ++i) classes.Add(observed[i], expected[i]);
  locus.chi_square = MakeChiSquare(classes.pearson, 1);
  locus.likelihood_ratio = MakeChiSquare(classes.likelihood, 1);
  locus.one_sided.known = true;

  const int64_t mode = family.Mode();
  const double log_observed = family.LogRatio(first_homozygotes, mode);
  if (log_observed < kFarOut) {
    locus.exact = TwoAlleleExact(first_homozygotes, heterozygotes, second_homozygotes);
    const TwoAlleleTails tails =
        TailsOfTwoAlleles(first_homozygotes, heterozygotes, second_homozygotes);
    locus.one_sided.deficit = tails.deficit;
    locus.one_sided.excess = tails.excess;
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
  WalkBothSides(family, mode, first_homozygotes, observed_term, sums);

  ExactTest& exact = locus.exact;
  exact.method = ExactMethod::kEnumerated;
  exact.tables = family.Count();
  exact.p_value = std::min(1.0, sums.counted / sums.total);
  // Lancaster's mid-p: the tables that tie with the observed one count half.
  exact.mid_p_value = std::min(1.0, (sums.counted - sums.ties / 2) / sums.total);
  exact.log10_p_value = std::min(0.0, std::log10(sums.counted / sums.total));
  locus.one_sided.deficit = std::min(1.0, sums.at_least_x / sums.total);
  locus.one_sided.excess = std::min(1.0, sums.at_most_x / sums.total);
  return locus;
}
