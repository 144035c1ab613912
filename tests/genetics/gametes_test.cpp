/*
 * Checks DeriveGametes, which turns a genotype list and its count into the gametes that the list
 * can give. BuildGenotypeLists supplies the input, so the tests cover the two functions as a
 * chain: symbols become pairs and observed genotypes, and each list is then derived in turn.
 * Results are compared with literal tables and with the independent GametesByName. The remaining
 * tests fix what a call does to output arrays that already hold something.
 */
#include "genetics/gametes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/name_rule.h"
#include "genetics/position_lists.h"

namespace {

struct Lists {
  TGenotypes observed;
  TGenotypes pairs;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
};

// Positions in the lists count from 1, so the first symbol lands at position 1. With linkage 'X'
// the observed list holds males such as "A/-", while the pairs stay "A/A", "A/B" and so on.
Lists BuildLists(const std::vector<std::string>& symbols, char linkage) {
  Lists lists;
  BuildGenotypeLists(MakeList<TAlleles>(symbols), static_cast<int32_t>(symbols.size()), linkage,
                     lists.observed, lists.pairs, lists.observed_count, lists.pair_count);
  return lists;
}

struct DerivationCase {
  const char* name;
  std::vector<std::string> alleles;
  char linkage;
  std::vector<std::string> from_pairs;     // rows and columns of every square
  std::vector<std::string> from_observed;  // rows of the male square
};

// An X-linked observed list comes down to the single gamete "-", however many alleles it has. The
// last row shows that the order is that of entry, not of the alphabet.
const DerivationCase kDerivationCases[] = {
    {"OneAlleleAutosomal", {"A"}, 'N', {"A"}, {"A"}},
    {"OneAlleleXLinked", {"A"}, 'X', {"A"}, {"-"}},
    {"ThreeAllelesAutosomal", {"A", "B", "C"}, 'N', {"A", "B", "C"}, {"A", "B", "C"}},
    {"ThreeAllelesXLinked", {"A", "B", "C"}, 'X', {"A", "B", "C"}, {"-"}},
    {"FiveAllelesAutosomal",
     {"A", "B", "C", "D", "E"},
     'N',
     {"A", "B", "C", "D", "E"},
     {"A", "B", "C", "D", "E"}},
    {"FiveAllelesXLinked", {"A", "B", "C", "D", "E"}, 'X', {"A", "B", "C", "D", "E"}, {"-"}},
    {"EnteredBThenA", {"B", "A"}, 'N', {"B", "A"}, {"B", "A"}},
};

class DeriveGametesTest : public testing::TestWithParam<DerivationCase> {};

TEST_P(DeriveGametesTest, GivesTheAllelesInOrderOrTheMaleGamete) {
  const DerivationCase& c = GetParam();
  const Lists lists = BuildLists(c.alleles, c.linkage);
  TGametes gametes;
  // Starts at -1, which no row expects, so a count left unwritten fails the comparison.
  int32_t gamete_count = -1;

  DeriveGametes(lists.pairs, lists.pair_count, gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), c.from_pairs);

  // Reuses the same outputs on purpose: for three X-linked alleles the count must fall from 3 to 1
  // and position 1 change from "A" to "-".
  DeriveGametes(lists.observed, lists.observed_count, gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), c.from_observed);
}

INSTANTIATE_TEST_SUITE_P(Lists, DeriveGametesTest, testing::ValuesIn(kDerivationCases),
                         [](const testing::TestParamInfo<DerivationCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// From positions, the very gametes that the rule over names derives, for every accepted symbol.
TEST(DeriveGametesTest, AgreesWithTheNameRuleForEveryAcceptedSymbol) {
  for (const char linkage : {'N', 'X'}) {
    for (int alleles = 1; alleles <= MaxAlleles; ++alleles) {
      for (int first = 0; first < 256; ++first) {
        const TAlleles symbols = SymbolsFrom(first, alleles);
        Lists lists;
        BuildGenotypeLists(symbols, alleles, linkage, lists.observed, lists.pairs,
                           lists.observed_count, lists.pair_count);
        // The pairs hold pointers, so neither list is copied; `lists` outlives the loop.
        for (const auto& [list, count] : {std::pair{&lists.pairs, lists.pair_count},
                                          std::pair{&lists.observed, lists.observed_count}}) {
          TGametes by_name;
          const int by_name_count = GametesByName(*list, count, by_name);
          TGametes gametes;
          int32_t gamete_count = -1;
          DeriveGametes(*list, count, gametes, gamete_count);
          // The counts must agree first, because they set the lengths of the two vectors compared
          // next.
          ASSERT_EQ(gamete_count, by_name_count) << first << ", " << alleles << " alleles";
          EXPECT_EQ(Listed(gametes, gamete_count), Listed(by_name, by_name_count));
        }
      }
    }
  }
}

TEST(DeriveGametesTest, EmptyListGivesCountZeroAndLeavesTheGametes) {
  TGametes gametes;
  gametes.Fill("old");
  const TGametes before = gametes;
  // Any value but 0 would do: it shows that the count is written even when there is nothing to
  // derive.
  int32_t gamete_count = 4;
  DeriveGametes(TGenotypes(), 0, gametes, gamete_count);
  EXPECT_EQ(gamete_count, 0);
  EXPECT_EQ(gametes, before);
}

// Each call starts afresh: a list derived twice gives the same gametes (nothing is remembered
// from the first call), and a shorter list leaves the older gametes beyond its count.
TEST(DeriveGametesTest, EachCallStartsAfresh) {
  TGametes gametes;
  int32_t gamete_count = 0;
  const Lists five = BuildLists({"A", "B", "C", "D", "E"}, 'N');
  DeriveGametes(five.pairs, five.pair_count, gametes, gamete_count);

  const Lists two = BuildLists({"E", "F"}, 'N');
  DeriveGametes(two.pairs, two.pair_count, gametes, gamete_count);
  DeriveGametes(two.pairs, two.pair_count, gametes, gamete_count);

  EXPECT_EQ(gamete_count, 2);
  // Reads all positions, past the count of 2: "E" and "F" replaced "A" and "B", while "C", "D" and
  // "E" remain from the first list.
  EXPECT_EQ(Listed(gametes, MaxGametes), (std::vector<std::string>{"E", "F", "C", "D", "E"}));
}

}  // namespace
