// Random tables under the exact test's null distribution (a random pairing of the copies),
// drawn allele by allele with exact samplers whose cost does not grow with the population, from
// std::mt19937_64 through our own conversions: a seed gives the same tables everywhere.
#ifndef HW_STATS_ENGINES_RANDOM_TABLES_H_
#define HW_STATS_ENGINES_RANDOM_TABLES_H_

#include <cassert>
#include <cstdint>

#include "stats/fit_types.h"
#include "stats/genotype_table.h"
#include "stats/random_source.h"

// Good items among `draws` drawn without replacement from `total` of which `good` are good.
int64_t DrawHypergeometric(RandomSource& random, int64_t draws, int64_t good, int64_t total);

// The work of that draw in walk steps (see SumWork): item by item for few items, else by ratio
// of uniforms.
int64_t HypergeometricWork(int64_t draws, int64_t good, int64_t total);

// Homozygotes of an allele with `copies` copies when they and `other_copies` copies of other
// alleles pair at random (copies + other_copies even).
int64_t DrawHomozygotes(RandomSource& random, int64_t copies, int64_t other_copies);

// A random table of `alleles` alleles with these copies: the homozygotes of allele 1 against
// all the others, its other copies' partners as a multivariate hypergeometric draw from the
// later alleles' copies, then allele 2 among the copies left, and so on.
PairTable DrawTable(RandomSource& random, const TAlleleTallies& copies, int alleles);

// A random X-linked table: the male classes as a multivariate hypergeometric draw of `males`
// chromosomes from the totals, the females' table from the rest.
XTable DrawXTable(RandomSource& random, const XTotals& totals, int alleles);

// The work of drawing one random table with the copies of `observed` and weighing it, in the
// walk steps of SumWork: each draw by ratio of uniforms or item by item, and the probability
// ratio; the mean over a few tables drawn from a seed of their own (a fraction of a millisecond).
int64_t RandomTableWork(const PairTable& observed);
int64_t RandomTableWork(const XTable& observed);

// p = the share of `tables` random tables, drawn from `seed`, that are no more probable than
// `observed` (within kTieTolerance); method kSampled, with its standard error
// sqrt(p (1 - p) / tables).
ExactTest SampleAutosomal(const PairTable& observed, int64_t tables, uint64_t seed = kTableSeed);
ExactTest SampleXLinked(const XTable& observed, int64_t tables, uint64_t seed = kTableSeed);

#endif  // HW_STATS_ENGINES_RANDOM_TABLES_H_
