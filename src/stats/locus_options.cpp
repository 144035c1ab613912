#include "stats/locus_options.h"

#include <cstdint>

#include "genetics/genetic_arrays.h"

namespace {

// One step of SplitMix64 over the state advanced by `value`: every bit of the result depends
// on every bit of the state and of the value.
uint64_t Mix(uint64_t state, uint64_t value) {
  uint64_t z = state + value + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t MixPairs(uint64_t state, const TGenotypeTallies& pairs, int alleles) {
  state = Mix(state, static_cast<uint64_t>(alleles));
  for (int i = 1; i <= alleles * (alleles + 1) / 2; ++i) {
    state = Mix(state, static_cast<uint64_t>(pairs[i]));
  }
  return state;
}

}  // namespace

ExactOptions LocusOptions(const AutosomalCounts& counts, const ExactOptions& base) {
  ExactOptions options = base;
  options.seed = MixPairs(base.seed, counts.genotypes, counts.allele_count);
  return options;
}

ExactOptions LocusOptions(const XLinkedCounts& counts, const ExactOptions& base) {
  ExactOptions options = base;
  // A different start from the autosomal mixing, so that the females' counts alone do not
  // give an autosomal locus's seed.
  uint64_t state = Mix(base.seed, 0x58);
  for (int i = 1; i <= counts.allele_count; ++i) {
    state = Mix(state, static_cast<uint64_t>(counts.males[i]));
  }
  options.seed = MixPairs(state, counts.females, counts.allele_count);
  return options;
}
