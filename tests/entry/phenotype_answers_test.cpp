#include "entry/phenotype_answers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

struct AffectedCase {
  std::string_view answer;
  int64_t population_asked;  // the population question's answer, 0 for none
  // Accepted:
  double frequency;
  int64_t population;
  bool counted;
  int64_t count;
  bool dominant_given = false;
};

// Every form that a worksheet writes, with and without the population question before it.
const AffectedCase kAccepted[] = {
    // A count of its population.
    {"90 of 1000", 0, 0.09, 1000, true, 90},
    {"90 OF 1000", 0, 0.09, 1000, true, 90},
    {"  90   of\t1000  ", 0, 0.09, 1000, true, 90},
    {"90 out of 1000", 0, 0.09, 1000, true, 90},
    {"90 Out Of 1000", 0, 0.09, 1000, true, 90},
    {"0 of 1", 0, 0, 1, true, 0},
    {"2147483647 of 2147483647", 0, 1, 2147483647, true, 2147483647},
    // The answer's own population replaces the question's.
    {"90 of 1000", 500, 0.09, 1000, true, 90},
    // The population first, then the count: a whole number is a count of it, 1 included.
    {"90", 1000, 0.09, 1000, true, 90},
    {" 90 ", 1000, 0.09, 1000, true, 90},
    {"0", 1000, 0, 1000, true, 0},
    {"1", 1000, 0.001, 1000, true, 1},
    {"1000", 1000, 1, 1000, true, 1000},
    // A fraction, with or without a population for the expected counts.
    {"0.09", 0, 0.09, 0, false, 0},
    {".5", 0, 0.5, 0, false, 0},
    {"0", 0, 0, 0, false, 0},
    {"1", 0, 1, 0, false, 0},
    {"9e-2", 0, 0.09, 0, false, 0},
    {"0.09", 1000, 0.09, 1000, false, 0},
    // A number with a point is a fraction, whatever double it comes to: never a count.
    {"1.0", 1000, 1, 1000, false, 0},
    {"0.99999999999999999", 1000, 1, 1000, false, 0},
    // A percentage.
    {"9%", 0, 0.09, 0, false, 0},
    {"9 %", 0, 0.09, 0, false, 0},
    {"0.5%", 0, 0.005, 0, false, 0},
    {"100%", 0, 1, 0, false, 0},
    {"-0%", 0, 0, 0, false, 0},
    {"9%", 1000, 0.09, 1000, false, 0},
    // A rate.
    {"1 in 2500", 0, 0.0004, 0, false, 0},
    {"1 IN 2500", 0, 0.0004, 0, false, 0},
    {"1 in 12", 0, 1.0 / 12, 0, false, 0},
    {"3 in 4", 0, 0.75, 0, false, 0},
    {"1 in 1", 0, 1, 0, false, 0},
    {"1 in 25.5", 0, 1 / 25.5, 0, false, 0},
    {"1 in 2500", 1000, 0.0004, 1000, false, 0},
    {"1/2500", 0, 0.0004, 0, false, 0},
    {" 3/4 ", 0, 0.75, 0, false, 0},
    // The dominant phenotype: the recessive one is the rest.
    {"84% dominant", 0, 0.16, 0, false, 0, true},
    {"0.84 Dominant", 0, 1 - 0.84, 0, false, 0, true},
    {"840 dominant", 1000, 0.16, 1000, true, 160, true},
    {"840 of 1000 DOMINANT", 0, 0.16, 1000, true, 160, true},
    {"24 in 25 dominant", 0, 1 - 24.0 / 25, 0, false, 0, true},
};

TEST(PhenotypeAnswersTest, AcceptsEveryWorksheetForm) {
  for (const AffectedCase& c : kAccepted) {
    const Decision<PhenotypeFrequency> decision = DecideAffected(c.answer, c.population_asked);
    SCOPED_TRACE(std::string(c.answer) + " after " + std::to_string(c.population_asked));
    ASSERT_TRUE(decision.value.has_value()) << decision.message;
    EXPECT_EQ(decision.message, "");
    EXPECT_DOUBLE_EQ(decision.value->frequency, c.frequency);
    EXPECT_FALSE(std::signbit(decision.value->frequency));
    EXPECT_EQ(decision.value->population, c.population);
    EXPECT_EQ(decision.value->counted, c.counted);
    EXPECT_EQ(decision.value->count, c.count);
    EXPECT_EQ(decision.value->dominant_given, c.dominant_given);
  }
}

struct RefusalCase {
  std::string_view answer;
  int64_t population_asked;
  std::string_view message;
};

const RefusalCase kRefused[] = {
    // No number, or no form the program reads.
    {"", 0, kNoFrequencyMessage},
    {"   ", 0, kNoFrequencyMessage},
    {"", 1000, kNoFrequencyMessage},
    {"abc", 0, kNoFrequencyMessage},
    {"ninety of 1000", 0, kNoFrequencyMessage},
    {"90 of", 0, kNoFrequencyMessage},
    {"of 1000", 0, kNoFrequencyMessage},
    {"90 from 1000", 0, kNoFrequencyMessage},
    {"1 in 2500 newborns", 0, kNoFrequencyMessage},
    {"1/", 0, kNoFrequencyMessage},
    {"dominant", 0, kNoFrequencyMessage},
    {"84% dominant dominant", 0, kNoFrequencyMessage},
    {"84%dominant", 0, kNoFrequencyMessage},
    {"120% dominant", 0, kOutsideRangeMessage},
    {"1/0", 0, kInZeroMessage},
    {"1in2500", 0, kNoFrequencyMessage},
    {"%", 0, kNoFrequencyMessage},
    {"9%%", 0, kNoFrequencyMessage},
    {"inf", 0, kNoFrequencyMessage},
    {"nan%", 0, kNoFrequencyMessage},
    {"1 in inf", 0, kNoFrequencyMessage},
    {"1e400", 0, kNoFrequencyMessage},
    // Commas: a thousands separator on one worksheet, a decimal comma on another.
    {"1 in 2,500", 0, kCommaMessage},
    {"0,09", 0, kCommaMessage},
    // A count larger than its population.
    {"1200 of 1000", 0, kCountAbovePopulationMessage},
    {"1200", 1000, kCountAbovePopulationMessage},
    {"1001", 1000, kCountAbovePopulationMessage},
    // A frequency outside 0..1.
    {"1.5", 0, kOutsideRangeMessage},
    {"-0.1", 0, kOutsideRangeMessage},
    {"-0.1", 1000, kOutsideRangeMessage},
    {"-5", 1000, kOutsideRangeMessage},
    {"-5 of 100", 0, kOutsideRangeMessage},
    {"101%", 0, kOutsideRangeMessage},
    {"-1%", 0, kOutsideRangeMessage},
    {"2 in 1", 0, kOutsideRangeMessage},
    {"-1 in 2500", 0, kOutsideRangeMessage},
    {"1 in -2500", 0, kOutsideRangeMessage},
    // A whole number alone, with no population to be a count of.
    {"90", 0, kCountNeedsPopulationMessage},
    // Counts and populations are whole.
    {"90.5", 1000, kNotWholeMessage},
    {"90.5 of 1000", 0, kNotWholeMessage},
    {"90.0", 1000, kNotWholeMessage},
    {"5.", 1000, kNotWholeMessage},
    {"1e2 of 1e3", 0, kNotWholeMessage},
    {"90 of 1000.5", 0, kNotWholeMessage},
    // Populations the program takes.
    {"0 of 0", 0, kPopulationTooSmallMessage},
    {"5 of -10", 0, kPopulationTooSmallMessage},
    {"1 of 2147483648", 0, kPopulationTooLargeMessage},
    // 1 in 0.
    {"1 in 0", 0, kInZeroMessage},
    {"0 in 0", 0, kInZeroMessage},
};

TEST(PhenotypeAnswersTest, RefusesWithAMessage) {
  for (const RefusalCase& c : kRefused) {
    const Decision<PhenotypeFrequency> decision = DecideAffected(c.answer, c.population_asked);
    EXPECT_FALSE(decision.value.has_value()) << c.answer;
    EXPECT_EQ(decision.message, c.message) << c.answer << " after " << c.population_asked;
  }
}

// The affected females take the same forms; ENTER alone passes them by, and there is no
// population question before them for a whole number to be a count of.
TEST(PhenotypeAnswersTest, AffectedFemales) {
  const auto none = DecideAffectedFemales("");
  ASSERT_TRUE(none.value.has_value());
  EXPECT_FALSE(none.value->has_value());
  EXPECT_EQ(none.message, "");

  const auto counted = DecideAffectedFemales("2 of 300");
  ASSERT_TRUE(counted.value.has_value() && counted.value->has_value());
  const PhenotypeFrequency& two = **counted.value;
  EXPECT_TRUE(two.counted);
  EXPECT_EQ(two.count, 2);
  EXPECT_EQ(two.population, 300);

  const auto rate = DecideAffectedFemales("1 in 144");
  ASSERT_TRUE(rate.value.has_value() && rate.value->has_value());
  EXPECT_DOUBLE_EQ((*rate.value)->frequency, 1.0 / 144);
  EXPECT_FALSE((*rate.value)->counted);

  for (const auto& [answer, message] : {
           std::pair{"   ", kNoFrequencyMessage},  // blanks are no ENTER
           std::pair{"2", kCountNeedsPopulationMessage},
           std::pair{"400 of 300", kCountAbovePopulationMessage},
           std::pair{"1 in 0", kInZeroMessage},
       }) {
    const auto refused = DecideAffectedFemales(answer);
    EXPECT_FALSE(refused.value.has_value()) << answer;
    EXPECT_EQ(refused.message, message) << answer;
  }
}

TEST(PhenotypeAnswersTest, PopulationSize) {
  struct Case {
    std::string_view answer;
    bool accepted;
    bool enter_alone;
    int32_t size;
    std::string_view message;
  };
  const Case cases[] = {
      {"", true, true, 0, ""},
      {"1000", true, false, 1000, ""},
      {"  1000  ", true, false, 1000, ""},
      {"1", true, false, 1, ""},
      {"2147483647", true, false, 2147483647, ""},
      {"$64", true, false, 100, ""},  // the other bases of the program's whole numbers
      {"0", false, false, 0, kPopulationTooSmallMessage},
      {"-5", false, false, 0, kPopulationTooSmallMessage},
      {"2147483648", false, false, 0, kPopulationTooLargeMessage},
      {"1e12", false, false, 0, kPopulationTooLargeMessage},
      {"12.5", false, false, 0, kNoPopulationMessage},
      {"5.", false, false, 0, kNoPopulationMessage},
      {"abc", false, false, 0, kNoPopulationMessage},
      {"   ", false, false, 0, kNoPopulationMessage},
      {"1,000", false, false, 0, kCommaMessage},
      // The words of a frequency gone wrong: what the frequency question would say.
      {"1 in 0", false, false, 0, kInZeroMessage},
      {"120%", false, false, 0, kOutsideRangeMessage},
      {"-0.5", false, false, 0, kOutsideRangeMessage},
  };
  for (const Case& c : cases) {
    const Decision<PopulationOrFrequency> decision = DecidePhenotypePopulation(c.answer);
    EXPECT_EQ(decision.message, c.message) << c.answer;
    ASSERT_EQ(decision.value.has_value(), c.accepted) << c.answer;
    if (!c.accepted) continue;
    EXPECT_FALSE(decision.value->frequency.has_value()) << c.answer;
    EXPECT_EQ(decision.value->population.enter_alone, c.enter_alone) << c.answer;
    if (!c.enter_alone) {
      EXPECT_EQ(decision.value->population.size, c.size) << c.answer;
    }
  }
}

// A frequency typed at the population question is the answer of the frequency question.
TEST(PhenotypeAnswersTest, PopulationQuestionTakesTheFrequency) {
  struct Case {
    std::string_view answer;
    double frequency;
    bool dominant_given;
  };
  for (const Case& c :
       {Case{"1 in 2500", 0.0004, false}, Case{"1/2500", 0.0004, false}, Case{"0.09", 0.09, false},
        Case{"1.0", 1, false}, Case{"9%", 0.09, false}, Case{"84% dominant", 0.16, true}}) {
    const Decision<PopulationOrFrequency> decision = DecidePhenotypePopulation(c.answer);
    ASSERT_TRUE(decision.value && decision.value->frequency) << c.answer << decision.message;
    EXPECT_DOUBLE_EQ(decision.value->frequency->frequency, c.frequency) << c.answer;
    EXPECT_EQ(decision.value->frequency->dominant_given, c.dominant_given) << c.answer;
    EXPECT_EQ(decision.value->frequency->population, 0) << c.answer;
  }
  // A count with its population is a frequency too.
  const auto counted = DecidePhenotypePopulation("90 of 1000");
  ASSERT_TRUE(counted.value && counted.value->frequency);
  EXPECT_TRUE(counted.value->frequency->counted);
  EXPECT_EQ(counted.value->frequency->population, 1000);
}

TEST(PhenotypeAnswersTest, InbreedingCoefficient) {
  const auto none = DecideInbreeding("");
  ASSERT_TRUE(none.value.has_value());
  EXPECT_FALSE(none.value->has_value());
  for (const auto& [answer, f] :
       {std::pair{"1/16", 1.0 / 16}, std::pair{"0.0625", 0.0625}, std::pair{"1 in 64", 1.0 / 64},
        std::pair{"12.5%", 0.125}, std::pair{"0", 0.0}, std::pair{"1", 1.0}}) {
    const auto decision = DecideInbreeding(answer);
    ASSERT_TRUE(decision.value && decision.value->has_value()) << answer << decision.message;
    EXPECT_DOUBLE_EQ(**decision.value, f) << answer;
  }
  for (const auto& [answer, message] :
       {std::pair{"abc", kNoInbreedingMessage}, std::pair{"16", kNoInbreedingMessage},
        std::pair{"1 of 16", kNoInbreedingMessage}, std::pair{"2/1", kOutsideRangeMessage},
        std::pair{"-0.1", kOutsideRangeMessage}, std::pair{"1/0", kInZeroMessage},
        std::pair{"0,5", kCommaMessage}}) {
    const auto decision = DecideInbreeding(answer);
    EXPECT_FALSE(decision.value.has_value()) << answer;
    EXPECT_EQ(decision.message, message) << answer;
  }
}

// Every answer starts in one column, a genotype whose symbols show as caret forms included.
TEST(PhenotypeAnswersTest, PromptsShareTheirAnswerColumn) {
  struct Case {
    PhenotypeQuestion question;
    std::string_view genotype;
    std::string_view prompt;
  };
  const Case cases[] = {
      {PhenotypeQuestion::kPopulation, "", "Population size (ENTER = none)      ? "},
      {PhenotypeQuestion::kMales, "", "Males counted (ENTER = none)        ? "},
      {PhenotypeQuestion::kRecessive, "a/a", "Recessive phenotype a/a             ? "},
      {PhenotypeQuestion::kAffectedMales, "a/-", "Affected males a/-                  ? "},
      {PhenotypeQuestion::kAffectedFemales, "a/a", "Affected females a/a (ENTER = none) ? "},
      {PhenotypeQuestion::kInbreeding, "", "Inbreeding F (ENTER = none)         ? "},
      // A control character shows in caret form: ^A/^A takes five cells, two blanks fewer; a
      // tab too, so that it cannot move the answer's column.
      {PhenotypeQuestion::kRecessive, "\x01/\x01", "Recessive phenotype ^A/^A           ? "},
      {PhenotypeQuestion::kAffectedMales, "\t/-", "Affected males ^I/-                 ? "},
  };
  for (const Case& c : cases) EXPECT_EQ(PromptFor(c.question, c.genotype), c.prompt);
}

TEST(PhenotypeAnswersTest, HintsAndMessagesFitTheLine) {
  for (const char* line : kAutosomalHint) EXPECT_LE(std::string_view(line).size(), 79u) << line;
  for (const char* line : kXLinkedHint) EXPECT_LE(std::string_view(line).size(), 79u) << line;
  for (const char* line : kInbreedingHint) EXPECT_LE(std::string_view(line).size(), 79u) << line;
  for (std::string_view message :
       {kNoFrequencyMessage, kCommaMessage, kOutsideRangeMessage, kCountNeedsPopulationMessage,
        kCountAbovePopulationMessage, kNotWholeMessage, kInZeroMessage, kPopulationTooSmallMessage,
        kPopulationTooLargeMessage, kNoPopulationMessage, kNoInbreedingMessage}) {
    EXPECT_LE(message.size(), 79u) << message;
  }
}

}  // namespace
