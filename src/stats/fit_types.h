// The types that every part of the equilibrium tests shares: whole counts, a chi-square
// statistic with its p, the exact test's result and its options, and the one tolerance by which
// two table probabilities count as equal. Plain values; nothing here computes.
#ifndef HW_STATS_FIT_TYPES_H_
#define HW_STATS_FIT_TYPES_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "genetics/positions.h"

// Whole counts parallel to the alleles (short) and to the pair genotypes (long).
using TAlleleTallies = Positions<int64_t, MaxAlleles>;
using TGenotypeTallies = Positions<int64_t, MaxGenotypes>;

// A statistic with its chi-square upper-tail p-value. A p below 1e-300 may be any value down
// to 0: the screen says "p < 1e-300" for it.
struct ChiSquare {
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;
};

enum class ExactMethod {
  kEnumerated,  // every table with the observed allele counts; `tables` counts them
  kSampled,     // random tables with the observed allele counts; `tables` counts the draws
};

// The exact test: p is the total probability of the tables no more probable than the observed
// one (ties within kTieTolerance count as equally probable).
struct ExactTest {
  double p_value = 1;
  ExactMethod method = ExactMethod::kEnumerated;
  int64_t tables = 0;
  double standard_error = 0;  // of a sampled estimate; 0 when enumerated
  // The mid-p: the tables as probable as the observed one (itself among them) counted half
  // (Lancaster 1961), so that it is P(less probable) + P(as probable) / 2. Sampled: the share of
  // random tables, a tie counting half, with the standard error above.
  double mid_p_value = 1;
  // log10 p from the logarithms of the sums, right where p itself underflows (below 1e-308);
  // sampled: log10 of the estimate, -infinity when no random table was as extreme.
  double log10_p_value = 0;
};

// Two table probabilities within this relative distance of each other count as equal, so that
// tables that tie in exact arithmetic tie in floating point too.
inline constexpr double kTieTolerance = 1e-9;
// ln(1 + kTieTolerance), to the last bit: the same tolerance for logarithms of probabilities.
inline constexpr double kLogTieTolerance = 9.999999995e-10;

// The work of exact tests is counted in walk steps (pair_family.h), about 2 ns each in an
// optimised build on a current desktop. The largest enumeration, and the most that one fit
// spends on its exact tests together (half a second at most on one core here).
inline constexpr int64_t kEnumerationBudget = 100'000'000;
inline constexpr int64_t kWorkBudget = 180'000'000;
// The work of weighing one table of the sexes' test of three or more alleles (the logarithms of
// its factorials and an exponential), measured beside the random tables' draws by ratio of
// uniforms (`make bench` prints both): about 25 ns where such a draw takes 150. The most such
// tables counted one by one: as many as the enumeration budget pays for.
inline constexpr int64_t kSexTableWork = 25;
inline constexpr int64_t kSexTablesBudget = kEnumerationBudget / kSexTableWork;
// The random tables behind a sampled estimate (its standard error is then at most 0.0016), and
// the fewest that a fit's work budget leaves.
inline constexpr int64_t kRandomTables = 100'000;
inline constexpr int64_t kFewestRandomTables = 1'000;
// The seed of every sampled test of the dialogue: the same counts always give the same estimate.
inline constexpr uint64_t kTableSeed = 0x4857'6571'7569'6c69;

// How the exact tests of one fit may spend their time. The defaults are the dialogue's; a
// caller that tests many samples may give each a smaller budget and a seed of its own (from the
// sample's counts, so that results do not depend on the order in which samples are tested).
struct ExactOptions {
  int64_t enumeration_budget = kEnumerationBudget;  // the largest enumeration of one test
  int64_t random_tables = kRandomTables;            // the most random tables of one test
  int64_t work_budget = kWorkBudget;  // all tests of a fit; beyond it fewer random tables
  uint64_t seed = kTableSeed;
  int64_t sex_tables = kSexTablesBudget;  // the sexes' test: the most tables counted one by one
};

#endif  // HW_STATS_FIT_TYPES_H_
