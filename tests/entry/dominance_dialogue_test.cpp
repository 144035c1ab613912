// The questions of three to five alleles with dominance: the number of alleles and the kind of
// system, the system in words, the phenotypes' labels, and the counts' dialogue, which says why
// it refuses.
#include "entry/dominance_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/answer_rules.h"
#include "genetics/genotypes.h"
#include "support/scripted_console.h"

namespace {

// Fills the list from slot 1, one character to an allele: "ABO" puts "A" in alleles[1] and "O" in
// alleles[3]. Nothing checks the length, so the string must not hold more symbols than TAlleles
// has slots.
TAlleles Symbols(const char* symbols) {
  TAlleles alleles;
  for (int m = 1; symbols[m - 1] != '\0'; ++m) alleles[m] = std::string(1, symbols[m - 1]);
  return alleles;
}

// BuildGenotypeLists fills two lists and their counts through its reference arguments. The labels
// and the counts' dialogue need just the pairs, so the rest is dropped.
TGenotypes PairsOf(const TAlleles& alleles, int k) {
  TGenotypes males;
  TGenotypes pairs;
  int32_t male_count = 0;
  int32_t pair_count = 0;
  BuildGenotypeLists(alleles, k, 'N', males, pairs, male_count, pair_count);
  return pairs;
}

TEST(DominanceDialogueTest, AlleleCountAndKind) {
  EXPECT_EQ(DecidePhenotypeAlleleCount("").value, 2);
  EXPECT_EQ(DecidePhenotypeAlleleCount("3").value, 3);
  EXPECT_EQ(DecidePhenotypeAlleleCount("5").value, 5);
  // 1 and 6 lie just outside the range, and a blank is refused although ENTER alone means 2.
  for (const char* refused : {"1", "6", "0", "x", " "}) {
    const Decision<int32_t> decision = DecidePhenotypeAlleleCount(refused);
    EXPECT_FALSE(decision.value.has_value()) << refused;
    EXPECT_EQ(decision.message, kPhenotypeAlleleCountMessage) << refused;
  }
  EXPECT_EQ(DecideDominanceKind("1").value, DominanceKind::kSeries);
  EXPECT_EQ(DecideDominanceKind(" 2 ").value, DominanceKind::kAboLike);
  // The kind has no default: an empty answer is refused here, unlike at the number of alleles.
  for (const char* refused : {"", "3", "12", "a"}) {
    EXPECT_EQ(DecideDominanceKind(refused).message, kDominanceKindMessage) << refused;
  }
}

TEST(DominanceDialogueTest, SystemInWordsAndPhenotypeLabels) {
  const PhenotypeSystem series{DominanceKind::kSeries, 4};
  EXPECT_EQ(SystemInWords(series),
            "Dominance series: alleles 1 > 2 > 3 > 4, each dominant over those after it.");
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  // Given symbols, the sentence names the alleles by them; without symbols, as above and below, it
  // numbers them.
  EXPECT_EQ(SystemInWords(abo, Symbols("ABO")),
            "ABO-like: A and B codominant, both dominant over O.");
  EXPECT_EQ(SystemInWords({DominanceKind::kAboLike, 5}),
            "ABO-like: alleles 1 and 2 codominant, both dominant over 3 > 4 > 5.");
  // Only the kind is taken from each system; five alleles make the longest sentence, which must
  // stay within 79 columns.
  for (const PhenotypeSystem& system : {series, abo}) {
    EXPECT_LE(SystemInWords({system.kind, 5}).size(), 79u);
  }
  const TAlleles blood = Symbols("ABO");
  const TGenotypes pairs = PairsOf(blood, 3);
  // Phenotypes count from 1 in the order A, B, AB, O, so 3 is AB. The brackets list every genotype
  // that shows the phenotype.
  EXPECT_EQ(PhenotypeLabel(abo, pairs, blood, 1), "A (A/A, A/O)");
  EXPECT_EQ(PhenotypeLabel(abo, pairs, blood, 3), "AB (A/B)");
  EXPECT_EQ(PhenotypeLabel(abo, pairs, blood, 4), "O (O/O)");
}

// The kind refused until 1 or 2, then said in words; the symbols by the rule of every symbol.
TEST(DominanceDialogueTest, KindThenSymbols) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  // 3 is no kind and is asked again. The second B repeats allele 2, so allele 3 is asked once more
  // and takes O.
  console.Type("3\n2\nA\nB\nB\nO\n");
  TAlleles alleles;
  const PhenotypeSystem system = EnterDominanceSystem(screen, 3, alleles);
  EXPECT_EQ(system.kind, DominanceKind::kAboLike);
  EXPECT_EQ(system.alleles, 3);
  EXPECT_EQ(alleles[3], "O");
  // Comparing the whole output also fixes what is not said: the repeated symbol brings the
  // question back without a message.
  EXPECT_EQ(console.output(),
            "  1: a dominance series, each allele dominant over those typed after it\n"
            "  2: ABO-like, the first two codominant, both dominant over the others\n"
            "Kind of system (1/2)   ? 3\n"
            "  Please, type 1 or 2.\n"
            "Kind of system (1/2)   ? 2\n"
            "\n"
            "ABO-like: alleles 1 and 2 codominant, both dominant over 3.\n"
            "\n"
            "  Allele 1 ? A\n"
            "  Allele 2 ? B\n"
            "  Allele 3 ? B\n"
            "  Allele 3 ? O\n");
}

// A negative count is refused with its reason, a sum above the population names phenotypes,
// and AB = 0 is a count like any other; the last is deduced.
TEST(DominanceDialogueTest, CountsWithTheLastDeduced) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  // After the population of 100, the first round gives 60 + 50 + 1 = 111 and is refused. The empty
  // line stands between the rounds. In the second, -1 is refused at A, then A = 40, B = 30 and AB
  // = 0 are taken, and y confirms them.
  console.Type("100\n60\n50\n1\n\n-1\n40\n30\n0\ny\n");
  const TAlleles blood = Symbols("ABO");
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  const PhenotypeEntries entries = EnterPhenotypeCounts(screen, abo, PairsOf(blood, 3), blood);
  EXPECT_FALSE(entries.percent_mode);
  EXPECT_EQ(entries.population_size, 100);
  EXPECT_DOUBLE_EQ(entries.values[1], 40);
  EXPECT_DOUBLE_EQ(entries.values[3], 0);
  // O is never typed: 100 - 40 - 30 - 0 = 30.
  EXPECT_DOUBLE_EQ(entries.values[4], 30);
  const std::string& out = console.output();
  EXPECT_NE(out.find("Invalid data: Sum of phenotype counts (111) > 100!"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  A (A/A, A/O) ? -1\n  Please, type a number of 0 or more.\n"),
            std::string::npos)
      << out;
  // The equals sign in place of a question mark shows that the last count was deduced, not asked.
  EXPECT_NE(out.find("  AB (A/B) ? 0\n  O (O/O) = 30\n"), std::string::npos) << out;
}

}  // namespace
