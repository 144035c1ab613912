// The rules of the answers to the questions of the forces, answer in and decision out.
#include "entry/evolution_answers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

// Turns a decision into one line, so that a single comparison checks both value and message:
// "taken 1", or "refused: " and the reason. A message that came with an accepted value would be
// appended too and fail the comparison.
template <typename Value>
std::string Describe(const Decision<Value>& decision) {
  std::string text = "refused";
  if (decision.value) {
    char digits[32];
    // std::to_chars writes the shortest digits that read back as the same value, whatever the
    // locale, but no terminating null; the string therefore ends at the returned pointer.
    text = "taken " +
           std::string(digits, std::to_chars(digits, digits + sizeof digits, *decision.value).ptr);
  }
  if (!decision.message.empty()) text += ": " + decision.message;
  return text;
}

// An answer as typed and the text that Describe must give for its decision.
struct Case {
  const char* answer;
  std::string decision;
};

const std::string kRate = std::string(": ") + kNoRateMessage;

TEST(EvolutionAnswers, FitnessIsZeroOrMoreAndSomeGenotypeKeepsAbove0) {
  // "-0" must come out as plain 0: std::to_chars would print a negative zero as "-0".
  const Case cases[] = {
      {"", "taken 1"},
      {"0.88", "taken 0.88"},
      {" 1.5 ", "taken 1.5"},
      {"0", "taken 0"},
      {"-0", "taken 0"},
      {"-0.1", std::string("refused: ") + kNoFitnessMessage},
      {"inf", std::string("refused: ") + kNoFitnessMessage},
      {"one", std::string("refused: ") + kNoFitnessMessage},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(DecideFitness(c.answer, false)), c.decision) << c.answer;
  // With true as the second argument, 0 is refused with a message of its own, while ENTER still
  // gives 1.
  EXPECT_EQ(Describe(DecideFitness("0", true)), std::string("refused: ") + kAllFitnessZeroMessage);
  EXPECT_EQ(Describe(DecideFitness("", true)), "taken 1");
}

TEST(EvolutionAnswers, RatesAreShares) {
  // 0.00001, 1e-5, 1/100000 and 0.001% are one rate, printed as 1e-05. A number above 1 is told
  // the range, a word gets the general message.
  const Case cases[] = {
      {"", "taken 0"},
      {"0.00001", "taken 1e-05"},
      {"1e-5", "taken 1e-05"},
      {"1/100000", "taken 1e-05"},
      {"0.001%", "taken 1e-05"},
      {"1", "taken 1"},
      {"1.5", "refused" + std::string(": ") +
                  "  Please, give a frequency from 0 to 1, or from 0% to 100%."},
      {"fast", "refused" + kRate},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(DecideRate(c.answer)), c.decision) << c.answer;
  // The second argument counts towards a total of 1: 0.3 + 0.6 = 0.9 passes, 0.5 + 0.6 = 1.1 does
  // not.
  EXPECT_EQ(Describe(DecideMigrantFrequency("0.3", 0.6)), "taken 0.3");
  EXPECT_EQ(Describe(DecideMigrantFrequency("0.5", 0.6)),
            std::string("refused: ") + kMigrantsAboveOneMessage);
}

TEST(EvolutionAnswers, FLiesInTheRangeTheseFrequenciesAllow) {
  const std::string range =
      "refused:   Please, give F from -0.25000 to 1 for these allele frequencies.";
  // The lower bound itself is accepted. Two alleles at 0.2 and 0.8 have this bound: the rarer
  // homozygote, 0.04 + 0.16F, reaches 0 at F = -0.25. Words get the range message as well.
  const Case cases[] = {
      {"", "taken 0"},          {"1/16", "taken 0.0625"}, {"0.0625", "taken 0.0625"},
      {"-0.25", "taken -0.25"}, {"- 0.1", "taken -0.1"},  {"-0.3", range},
      {"1.1", range},           {"cousins", range},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(DecideMatingF(c.answer, -0.25)), c.decision) << c.answer;
}

TEST(EvolutionAnswers, DriftAndTheGenerations) {
  // ENTER alone gives 0, yet a typed 0 is refused below.
  EXPECT_EQ(Describe(DecideDriftPopulation("")), "taken 0");
  EXPECT_EQ(Describe(DecideDriftPopulation("50")), "taken 50");
  // The digits in full also show that the value is an integer; a double would print as 1e+09.
  EXPECT_EQ(Describe(DecideDriftPopulation("1000000000")), "taken 1000000000");
  for (const char* bad : {"0", "1000000001", "-5", "many", "5.5"}) {
    EXPECT_EQ(Describe(DecideDriftPopulation(bad)),
              std::string("refused: ") + kNoPopulationSizeMessage)
        << bad;
  }
  EXPECT_EQ(Describe(DecideReplicates("")), "taken 10");
  EXPECT_EQ(Describe(DecideReplicates("1000")), "taken 1000");
  EXPECT_EQ(Describe(DecideReplicates("1001")), std::string("refused: ") + kNoReplicatesMessage);
  EXPECT_EQ(Describe(DecideReplicates("0")), std::string("refused: ") + kNoReplicatesMessage);
  EXPECT_EQ(Describe(DecideSeed("")), "taken 1");
  // A seed of 0 is valid, unlike 0 replicates or 0 generations.
  EXPECT_EQ(Describe(DecideSeed("0")), "taken 0");
  EXPECT_EQ(Describe(DecideSeed("-1")), std::string("refused: ") + kNoSeedMessage);
  EXPECT_EQ(Describe(DecideGenerations("")), "taken 100");
  EXPECT_EQ(Describe(DecideGenerations("100000")), "taken 100000");
  EXPECT_EQ(Describe(DecideGenerations("100001")),
            std::string("refused: ") + kNoGenerationsMessage);
  EXPECT_EQ(Describe(DecideGenerations("0")), std::string("refused: ") + kNoGenerationsMessage);
}

}  // namespace
