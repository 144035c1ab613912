/*
 * Checks how allele symbols become genotype lists and how those lists are read back.
 * BuildGenotypeLists writes the pairs and the observed genotypes in one shared order, which
 * ForEachPair enumerates and PairPosition computes. ShapeOf and SymbolOf go the other way, from a
 * list and its count to its kind, its number of alleles and its symbols. The tests compare the
 * lists with literal tables, check that the two forms of the order agree, and run the round trip
 * over many symbols.
 */
#include "genetics/genotypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/name_rule.h"
#include "genetics/pair_order.h"
#include "genetics/position_lists.h"

namespace {

// One input with both expected lists. For autosomal rows the two are equal; for 'X' the observed
// list has one male genotype per allele instead of one entry per pair.
struct ListCase {
  const char* name;
  std::vector<std::string> alleles;
  char linkage;
  std::vector<std::string> pairs;
  std::vector<std::string> observed;
};

// Five alleles give 5 * 6 / 2 = 15 pairs. This must stand before kListCases, which copies it
// during initialization.
const std::vector<std::string> kFivePairs = {"A/A", "A/B", "A/C", "A/D", "A/E", "B/B", "B/C", "B/D",
                                             "B/E", "C/C", "C/D", "C/E", "D/D", "D/E", "E/E"};

const ListCase kListCases[] = {
    {"OneAlleleAutosomal", {"A"}, 'N', {"A/A"}, {"A/A"}},
    {"OneAlleleXLinked", {"A"}, 'X', {"A/A"}, {"A/-"}},
    {"ThreeAllelesAutosomal",
     {"A", "B", "C"},
     'N',
     {"A/A", "A/B", "A/C", "B/B", "B/C", "C/C"},
     {"A/A", "A/B", "A/C", "B/B", "B/C", "C/C"}},
    {"ThreeAllelesXLinked",
     {"A", "B", "C"},
     'X',
     {"A/A", "A/B", "A/C", "B/B", "B/C", "C/C"},
     {"A/-", "B/-", "C/-"}},
    {"FiveAllelesAutosomal", {"A", "B", "C", "D", "E"}, 'N', kFivePairs, kFivePairs},
    {"FiveAllelesXLinked",
     {"A", "B", "C", "D", "E"},
     'X',
     kFivePairs,
     {"A/-", "B/-", "C/-", "D/-", "E/-"}},
    // The order follows the positions of the alleles, not their characters.
    {"EnteredBThenA", {"B", "A"}, 'N', {"B/B", "B/A", "A/A"}, {"B/B", "B/A", "A/A"}},
    {"EnteredBThenAXLinked", {"B", "A"}, 'X', {"B/B", "B/A", "A/A"}, {"B/-", "A/-"}},
    {"CaseMakesDifferentAlleles", {"A", "a"}, 'N', {"A/A", "A/a", "a/a"}, {"A/A", "A/a", "a/a"}},
    // Only an upper-case X makes a trait sex-linked.
    {"LowerCaseXIsAutosomal", {"A", "B"}, 'x', {"A/A", "A/B", "B/B"}, {"A/A", "A/B", "B/B"}},
};

class BuildGenotypeListsTest : public testing::TestWithParam<ListCase> {};

TEST_P(BuildGenotypeListsTest, FillsBothListsInPairOrder) {
  const ListCase& c = GetParam();
  TGenotypes observed;
  TGenotypes pairs;
  int32_t observed_count = -1;
  int32_t pair_count = -1;
  BuildGenotypeLists(MakeList<TAlleles>(c.alleles), static_cast<int32_t>(c.alleles.size()),
                     c.linkage, observed, pairs, observed_count, pair_count);
  // Listed takes its length from the count, so a wrong count stops the test here, before the
  // contents are compared.
  ASSERT_EQ(pair_count, static_cast<int32_t>(c.pairs.size()));
  ASSERT_EQ(observed_count, static_cast<int32_t>(c.observed.size()));
  EXPECT_EQ(Listed(pairs, pair_count), c.pairs);
  EXPECT_EQ(Listed(observed, observed_count), c.observed);
}

INSTANTIATE_TEST_SUITE_P(Lists, BuildGenotypeListsTest, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& case_info) {
                           // GoogleTest makes this part of the test's name, so the names in the
                           // table must be unique and free of spaces and punctuation.
                           return std::string(case_info.param.name);
                         });

// A second analysis with fewer alleles counts from 0 again and leaves the older strings beyond
// its counts in place.
TEST(BuildGenotypeListsTest, SmallerAnalysisLeavesStalePositionsUntouched) {
  TGenotypes observed;
  TGenotypes pairs;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
  BuildGenotypeLists(MakeList<TAlleles>({"A", "B", "C", "D", "E"}), 5, 'N', observed, pairs,
                     observed_count, pair_count);
  // A copy, since the second call writes into the same array.
  const TGenotypes first_pairs = pairs;

  BuildGenotypeLists(MakeList<TAlleles>({"x", "y"}), 2, 'X', observed, pairs, observed_count,
                     pair_count);

  EXPECT_EQ(pair_count, 3);
  EXPECT_EQ(observed_count, 2);
  EXPECT_EQ(Listed(pairs, 3), (std::vector<std::string>{"x/x", "x/y", "y/y"}));
  EXPECT_EQ(Listed(observed, 2), (std::vector<std::string>{"x/-", "y/-"}));
  for (int i = 4; i <= MaxGenotypes; ++i) EXPECT_EQ(pairs[i], first_pairs[i]) << i;
  // The first analysis was autosomal, so its observed list equalled its pairs and first_pairs
  // serves for both. Two males fill positions 1 and 2, hence the start at 3; the three pairs above
  // leave the old strings from 4 on.
  for (int i = 3; i <= MaxGenotypes; ++i) EXPECT_EQ(observed[i], first_pairs[i]) << i;
}

// The order is defined twice over, as the positions and as the enumeration: they must agree, and
// run through every position once.
TEST(PairOrderTest, PositionsFollowTheEnumeration) {
  // Starts at 0 to include the empty case: no pair is visited and PairCount must be 0.
  for (int alleles = 0; alleles <= MaxAlleles; ++alleles) {
    int expected_position = 0;
    ForEachPair(alleles, [&](int position, int i, int j) {
      EXPECT_EQ(position, ++expected_position);
      EXPECT_LE(i, j);
      // With three alleles the order is 1/1, 1/2, 1/3, 2/2, 2/3, 3/3, so PairPosition(2, 3, 3)
      // must be 5.
      EXPECT_EQ(PairPosition(i, j, alleles), position) << i << "/" << j << " of " << alleles;
    });
    EXPECT_EQ(expected_position, PairCount(alleles));
  }
  // The array size must match the largest number of pairs, or the last pairs would not fit or
  // positions would go unused.
  EXPECT_EQ(PairCount(MaxAlleles), MaxGenotypes);
}

// The list faces read back what BuildGenotypeLists wrote: the kind, the number of alleles and
// each symbol, whatever one-byte symbols were entered.
TEST(ShapeOfTest, ReadsBackTheListsOfAnySymbols) {
  for (const char linkage : {'N', 'X'}) {
    for (int alleles = 1; alleles <= MaxAlleles; ++alleles) {
      // Steps of 3 keep the run short. From three alleles on, neighbouring windows of symbols
      // still meet, as 0 to 2 and 3 to 5.
      for (int first = 0; first < 256; first += 3) {
        const TAlleles symbols = SymbolsFrom(first, alleles);
        TGenotypes observed;
        TGenotypes pairs;
        int32_t observed_count = 0;
        int32_t pair_count = 0;
        BuildGenotypeLists(symbols, alleles, linkage, observed, pairs, observed_count, pair_count);
        const ListShape pair_shape = ShapeOf(pairs, pair_count);
        EXPECT_EQ(pair_shape.kind, GenotypeKind::kPairs);
        EXPECT_EQ(pair_shape.alleles, alleles);
        // The count alone does not settle the shape: 3 entries can be the pairs of two alleles or
        // the males of three, so the kind has to come from the names.
        const ListShape observed_shape = ShapeOf(observed, observed_count);
        EXPECT_EQ(observed_shape.kind,
                  linkage == 'X' ? GenotypeKind::kMales : GenotypeKind::kPairs);
        EXPECT_EQ(observed_shape.alleles, alleles);
        for (int i = 1; i <= alleles; ++i) {
          EXPECT_EQ(SymbolOf(pairs, pair_shape, i), symbols[i]);
          EXPECT_EQ(SymbolOf(observed, observed_shape, i), symbols[i]);
        }
      }
    }
  }
}

}  // namespace
