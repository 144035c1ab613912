// The phenotype dialogue's questions on a scripted console: a refused answer is followed by the
// line that says why and by the same question; the population asked first makes a whole number
// a count of it; ENTER alone passes the population and the affected females by.
#include "entry/phenotype_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/phenotype_answers.h"
#include "genetics/genotypes.h"
#include "support/scripted_console.h"

namespace {

struct Lists {
  TGenotypes pairs;     // A/A, A/a, a/a
  TGenotypes observed;  // A/-, a/- for an X-linked trait
};

Lists ListsOf(char linkage) {
  TAlleles alleles;
  alleles[1] = "A";
  alleles[2] = "a";
  Lists lists;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
  BuildGenotypeLists(alleles, 2, linkage, lists.observed, lists.pairs, observed_count, pair_count);
  return lists;
}

PhenotypeAnswers Enter(hwtest::ScriptedConsole& console, Inheritance inheritance) {
  Screen screen(console);
  const Lists lists = ListsOf(inheritance == Inheritance::kXLinked ? 'X' : 'N');
  return EnterPhenotypeFrequencies(screen, inheritance, lists.pairs, lists.observed);
}

// An empty symbol is refused silently, two characters and the marks of the genotype names with
// a message, the dominant symbol again silently for the recessive one.
TEST(PhenotypeDialogueTest, AllelesDominantThenRecessive) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  console.Type("\nAB\n/\nA\nA\na\n");
  TAlleles alleles;
  alleles.Fill("old");
  EnterDominantAndRecessiveAlleles(screen, alleles);
  EXPECT_EQ(alleles[1], "A");
  EXPECT_EQ(alleles[2], "a");
  for (int i = 3; i <= MaxAlleles; ++i) EXPECT_EQ(alleles[i], "") << i;
  EXPECT_EQ(console.output(),
            "Alleles:\n\n"
            "  Dominant allele  ? \n"
            "  Dominant allele  ? AB\n"
            "  Please, use 1-character allele symbols!\n"
            "  Dominant allele  ? /\n"
            "  Please, do not use / or - as allele symbols!\n"
            "  Dominant allele  ? A\n"
            "  Recessive allele ? A\n"
            "  Recessive allele ? a\n");
}

// Without a population: a whole number alone, text that is no number and 1 in 0 are refused,
// each with its line, until a rate is typed.
TEST(PhenotypeDialogueTest, RefusalsAreAskedAgainWithTheirReason) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  console.Type("\n90\nninety\n1 in 0\n\n1 in 2500\n\n");
  const PhenotypeAnswers answers = Enter(console, Inheritance::kAutosomal);
  EXPECT_DOUBLE_EQ(answers.affected.frequency, 0.0004);
  EXPECT_EQ(answers.affected.population, 0);
  EXPECT_FALSE(answers.affected.counted);
  EXPECT_FALSE(answers.affected_females.has_value());
  EXPECT_FALSE(answers.inbreeding.has_value());
  EXPECT_EQ(console.output(),
            "How often the recessive phenotype shows: a count (90 of 1000, or the population\n"
            "size, then 90), a fraction (0.09), a percentage (9%) or a rate (1 in 2500).\n"
            "For the dominant phenotype instead, add dominant: 84% dominant, 840 dominant.\n"
            "\n"
            "Population size (ENTER = none)      ? \n"
            "Recessive phenotype a/a             ? 90\n"
            "  Please, give the population too, as in 90 of 1000.\n"
            "Recessive phenotype a/a             ? ninety\n"
            "  Please, type a frequency: 0.09, 9%, 1 in 2500 or 90 of 1000.\n"
            "Recessive phenotype a/a             ? 1 in 0\n"
            "  Please, give a number above 0 after in, as in 1 in 2500.\n"
            "Recessive phenotype a/a             ? \n"
            "  Please, type a frequency: 0.09, 9%, 1 in 2500 or 90 of 1000.\n"
            "Recessive phenotype a/a             ? 1 in 2500\n"
            "\n"
            "If the parents are related: the inbreeding coefficient F of their children,\n"
            "first cousins 1/16, second cousins 1/64, uncle and niece 1/8.\n"
            "Inbreeding F (ENTER = none)         ? \n");
}

// A frequency at the population question is the phenotype's answer: the next question is F,
// which takes a fraction; the dominant phenotype leaves the rest to the recessive one.
TEST(PhenotypeDialogueTest, AFrequencyForThePopulationAnswersThePhenotype) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  console.Type("1 in 2500\n16\n1/16\n");
  const PhenotypeAnswers answers = Enter(console, Inheritance::kAutosomal);
  EXPECT_DOUBLE_EQ(answers.affected.frequency, 0.0004);
  ASSERT_TRUE(answers.inbreeding.has_value());
  EXPECT_DOUBLE_EQ(*answers.inbreeding, 1.0 / 16);
  const std::string& out = console.output();
  EXPECT_EQ(out.find("Recessive phenotype"), std::string::npos) << out;
  EXPECT_NE(out.find("Population size (ENTER = none)      ? 1 in 2500\n"
                     "\n"
                     "If the parents are related"),
            std::string::npos)
      << out;
  EXPECT_NE(
      out.find("Inbreeding F (ENTER = none)         ? 16\n" + std::string(kNoInbreedingMessage) +
               "\n"
               "Inbreeding F (ENTER = none)         ? 1/16\n"),
      std::string::npos)
      << out;

  hwtest::ScriptedConsole dominant(hwtest::kPipes);
  dominant.Type("1000\n840 dominant\n\n");
  const PhenotypeAnswers counted = Enter(dominant, Inheritance::kAutosomal);
  EXPECT_TRUE(counted.affected.dominant_given);
  EXPECT_EQ(counted.affected.count, 160);
  EXPECT_DOUBLE_EQ(counted.affected.frequency, 0.16);
}

// The population first, as the count dialogue asks it: a refused size is asked again, and then
// a whole number is a count of the population, never larger than it.
TEST(PhenotypeDialogueTest, PopulationFirstThenTheCount) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  console.Type("1,000\n0\n1000\n1200\n90\n\n");
  const PhenotypeAnswers answers = Enter(console, Inheritance::kAutosomal);
  EXPECT_TRUE(answers.affected.counted);
  EXPECT_EQ(answers.affected.count, 90);
  EXPECT_EQ(answers.affected.population, 1000);
  EXPECT_DOUBLE_EQ(answers.affected.frequency, 0.09);
  const std::string& out = console.output();
  EXPECT_NE(out.find("Population size (ENTER = none)      ? 1,000\n"
                     "  Please, type numbers without commas: 2500, 0.09.\n"
                     "Population size (ENTER = none)      ? 0\n"
                     "  Please, give a population of at least 1.\n"
                     "Population size (ENTER = none)      ? 1000\n"
                     "Recessive phenotype a/a             ? 1200\n"
                     "  Please, give a count no larger than its population.\n"
                     "Recessive phenotype a/a             ? 90\n"),
            std::string::npos)
      << out;
}

// X-linked: the males counted, the affected males a/-, then the affected females a/a, whose
// ENTER alone means not known and whose own count stands apart from the males'.
TEST(PhenotypeDialogueTest, XLinkedAsksTheMalesThenTheFemales) {
  {
    hwtest::ScriptedConsole console(hwtest::kPipes);
    console.Type("\n1 in 12\n\n");
    const PhenotypeAnswers answers = Enter(console, Inheritance::kXLinked);
    EXPECT_DOUBLE_EQ(answers.affected.frequency, 1.0 / 12);
    EXPECT_FALSE(answers.affected_females.has_value());
    EXPECT_EQ(console.output(),
              "How often the trait shows in males, and in females if known: a count (9 of 100,\n"
              "or the males counted, then 9), a fraction (0.09), a percentage (9%) or 1 in 12.\n"
              "\n"
              "Males counted (ENTER = none)        ? \n"
              "Affected males a/-                  ? 1 in 12\n"
              "Affected females a/a (ENTER = none) ? \n");
  }
  {
    hwtest::ScriptedConsole console(hwtest::kPipes);
    console.Type("360\n30\n2\n2 of 288\n");
    const PhenotypeAnswers answers = Enter(console, Inheritance::kXLinked);
    EXPECT_EQ(answers.affected.count, 30);
    EXPECT_EQ(answers.affected.population, 360);
    ASSERT_TRUE(answers.affected_females.has_value());
    EXPECT_TRUE(answers.affected_females->counted);
    EXPECT_EQ(answers.affected_females->count, 2);
    EXPECT_EQ(answers.affected_females->population, 288);
    // The males counted are no population of the females: 2 alone is no count of them.
    EXPECT_NE(console.output().find("Affected females a/a (ENTER = none) ? 2\n"
                                    "  Please, give the population too, as in 90 of 1000.\n"),
              std::string::npos)
        << console.output();
  }
}

}  // namespace
