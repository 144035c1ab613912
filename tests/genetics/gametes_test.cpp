#include "genetics/gametes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/position_lists.h"

namespace {

struct Lists {
  TGenotypes observed;
  TGenotypes pairs;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
};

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
  int32_t gamete_count = -1;

  DeriveGametes(lists.pairs, lists.pair_count, gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), c.from_pairs);

  DeriveGametes(lists.observed, lists.observed_count, gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), c.from_observed);
}

INSTANTIATE_TEST_SUITE_P(Lists, DeriveGametesTest, testing::ValuesIn(kDerivationCases),
                         [](const testing::TestParamInfo<DerivationCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

struct HandMadeCase {
  const char* name;
  std::vector<std::string> genotypes;
  std::vector<std::string> gametes;
};

const HandMadeCase kHandMadeCases[] = {
    // Only a repeat of the gamete just taken is dropped.
    {"RepeatAfterAnotherGameteIsTakenAgain", {"A/A", "B/B", "A/B"}, {"A", "B", "A"}},
    // A male genotype sets the list back to "-" and leaves the remembered gamete as it was.
    {"MaleGenotypeResetsTheList", {"A/A", "B/B", "C/-"}, {"-"}},
    // After B/- the remembered gamete is still A, so A/B is passed over.
    {"MaleGenotypeKeepsTheRememberedGamete", {"A/A", "B/-", "A/B", "B/B"}, {"-", "B"}},
    {"PairAfterMaleGenotypeAddsToIt", {"A/-", "A/A"}, {"-", "A"}},
    // Six different left halves: the list keeps its first five gametes.
    {"StopsAtTheLastPosition",
     {"A/A", "B/B", "C/C", "D/D", "E/E", "F/F", "G/G"},
     {"A", "B", "C", "D", "E"}},
};

class DeriveGametesHandMadeTest : public testing::TestWithParam<HandMadeCase> {};

TEST_P(DeriveGametesHandMadeTest, FollowsTheLastGameteTaken) {
  const HandMadeCase& c = GetParam();
  TGametes gametes;
  int32_t gamete_count = -1;
  DeriveGametes(MakeList<TGenotypes>(c.genotypes), static_cast<int32_t>(c.genotypes.size()),
                gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), c.gametes);
}

INSTANTIATE_TEST_SUITE_P(Lists, DeriveGametesHandMadeTest, testing::ValuesIn(kHandMadeCases),
                         [](const testing::TestParamInfo<HandMadeCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// With "-" as the first of five alleles the pair list would derive six gametes: "-" from -/-,
// "-" again from -/A, then A to D. The list must end at its fifth position.
TEST(DeriveGametesTest, DashAsFirstOfFiveAllelesStaysWithinTheList) {
  const Lists lists = BuildLists({"-", "A", "B", "C", "D"}, 'N');
  TGametes gametes;
  int32_t gamete_count = 0;
  DeriveGametes(lists.pairs, lists.pair_count, gametes, gamete_count);
  EXPECT_EQ(Listed(gametes, gamete_count), (std::vector<std::string>{"-", "-", "A", "B", "C"}));
}

TEST(DeriveGametesTest, EmptyListGivesCountZeroAndLeavesTheGametes) {
  TGametes gametes;
  gametes.Fill("old");
  const TGametes before = gametes;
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
  EXPECT_EQ(Listed(gametes, MaxGametes), (std::vector<std::string>{"E", "F", "C", "D", "E"}));
}

}  // namespace
