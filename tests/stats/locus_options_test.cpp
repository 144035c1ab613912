// The table mode's per-locus options: the seed follows the counts and nothing else.
#include "stats/locus_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "stats/equilibrium_fit.h"

namespace {

// Classes are numbered from 1: three alleles give 3 * 4 / 2 = 6 genotypes, in slots 1 to 6, and
// slot 0 is left as constructed.
AutosomalCounts Three(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f) {
  AutosomalCounts counts;
  counts.allele_count = 3;
  const int64_t values[] = {a, b, c, d, e, f};
  for (int i = 1; i <= 6; ++i) counts.genotypes[i] = values[i - 1];
  return counts;
}

TEST(LocusOptionsTest, SameCountsSameSeedOtherCountsOtherSeeds) {
  ExactOptions base;
  base.random_tables = 5000;
  base.work_budget = 1000000;
  const ExactOptions one = LocusOptions(Three(1, 2, 3, 4, 5, 6), base);
  EXPECT_EQ(one.seed, LocusOptions(Three(1, 2, 3, 4, 5, 6), base).seed);
  EXPECT_EQ(one.random_tables, 5000);
  EXPECT_EQ(one.work_budget, 1000000);
  EXPECT_EQ(one.enumeration_budget, base.enumeration_budget);
  // Neighbouring counts, counts swapped between classes, another base seed: all differ.
  std::set<uint64_t> seeds = {one.seed};
  for (const AutosomalCounts& other :
       {Three(1, 2, 3, 4, 5, 7), Three(2, 1, 3, 4, 5, 6), Three(0, 2, 3, 4, 5, 6),
        Three(6, 5, 4, 3, 2, 1), Three(1, 2, 3, 4, 6, 5)}) {
    // insert reports false for a seed already in the set, so each seed is compared with all
    // earlier ones, not just the first. Three of these tables keep the total of 21, so a seed
    // taken from the total alone would fail here.
    EXPECT_TRUE(seeds.insert(LocusOptions(other, base).seed).second);
  }
  ExactOptions other_base = base;
  other_base.seed = 1;
  // The counts are those of `one`, so only the base seed can set this result apart; that needs a
  // default seed other than 1.
  EXPECT_TRUE(seeds.insert(LocusOptions(Three(1, 2, 3, 4, 5, 6), other_base).seed).second);
}

TEST(LocusOptionsTest, XLinkedSeedsFollowBothSexes) {
  XLinkedCounts counts;
  counts.allele_count = 2;
  counts.males[1] = 10;
  counts.males[2] = 20;
  counts.females[1] = 1;
  counts.females[2] = 2;
  counts.females[3] = 3;
  const uint64_t seed = LocusOptions(counts).seed;
  EXPECT_EQ(seed, LocusOptions(counts).seed);
  XLinkedCounts other = counts;
  // Only a male count moves, from 10 to 11.
  other.males[1] = 11;
  EXPECT_NE(LocusOptions(other).seed, seed);
  AutosomalCounts females;
  females.allele_count = 2;
  females.genotypes = counts.females;
  // The same female counts as an autosomal locus, without the males, must not share the X-linked
  // seed.
  EXPECT_NE(LocusOptions(females).seed, seed);
}

}  // namespace
