// The rules of the questions, answer in and decision out, without a screen.
#include "entry/answer_rules.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

// A decision as one readable line: "taken 3", "refused", "refused: message", "taken 2; notice".
template <typename Value, typename Show>
std::string Describe(const Decision<Value>& decision, Show show) {
  // An empty optional must not be dereferenced, so show runs only when there is a value. Its
  // result is joined to a literal with +, so it has to be a std::string.
  std::string text = decision.value ? "taken " + show(*decision.value) : "refused";
  // The message is appended exactly as it stands. One that begins with two blanks therefore gives
  // three after the colon, as in "refused:   Please, ...". A plain "refused" in the tables thus
  // also asserts that the message is empty.
  if (!decision.message.empty()) text += (decision.value ? "; " : ": ") + decision.message;
  return text;
}

// A number in the shortest decimal form that reads back as it (36, 36.4, 9007199254740992).
std::string Number(double value) {
  // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters, so
  // 32 always suffice and the error code needs no check.
  char text[32];
  // to_chars writes no terminating null; the returned end pointer bounds the string instead.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(AnswerRulesTest, SpeciesAndTraitTakeEveryAnswerAsTyped) {
  // The default stands in for an empty answer alone. A single blank counts as an answer, and
  // surrounding blanks are kept.
  EXPECT_EQ(NameOrDefault("", "Sample species"), "Sample species");
  EXPECT_EQ(NameOrDefault(" ", "Sample species"), " ");
  EXPECT_EQ(NameOrDefault("  Drosophila ", "x"), "  Drosophila ");
}

TEST(AnswerRulesTest, AlleleCountIsOneToFive) {
  // Leading blanks are skipped, but a blank or control character after the digit refuses the
  // answer. The $ prefix marks a hexadecimal number.
  const struct {
    const char* answer;
    const char* decision;
  } cases[] = {
      {"1", "taken 1"}, {"5", "taken 5"},  {"  3", "taken 3"},   {"$4", "taken 4"},
      {"0", "refused"}, {"6", "refused"},  {"-1", "refused"},    {"two", "refused"},
      {"", "refused"},  {"3 ", "refused"}, {"2\x01", "refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(DecideAlleleCount(c.answer), [](int32_t v) { return std::to_string(v); }),
              c.decision)
        << "answer \"" << c.answer << "\"";
  }
}

// One rule for both y/n questions: only ENTER alone differs between them.
TEST(AnswerRulesTest, YesNoTakesOneLetterOrEnter) {
  const struct {
    const char* answer;
    const char* as_linkage;       // ENTER alone is no
    const char* as_confirmation;  // ENTER alone is yes
  } cases[] = {
      {"", "taken no", "taken yes"},   {"y", "taken yes", "taken yes"},
      {"Y", "taken yes", "taken yes"}, {"n", "taken no", "taken no"},
      {"N", "taken no", "taken no"},   {"yes", "refused", "refused"},
      {" y", "refused", "refused"},    {"y ", "refused", "refused"},
      {" ", "refused", "refused"},     {"x", "refused", "refused"},
      {"Yy", "refused", "refused"},
  };
  // The explicit std::string is needed: the conditional alone yields a const char*, which Describe
  // could not add to its literal.
  auto show = [](YesNo answer) { return std::string(answer == YesNo::kYes ? "yes" : "no"); };
  for (const auto& c : cases) {
    // The second argument is the answer that ENTER alone stands for; every other row must come out
    // the same in both calls.
    EXPECT_EQ(Describe(DecideYesNo(c.answer, YesNo::kNo), show), c.as_linkage)
        << "answer \"" << c.answer << "\"";
    EXPECT_EQ(Describe(DecideYesNo(c.answer, YesNo::kYes), show), c.as_confirmation)
        << "answer \"" << c.answer << "\"";
  }
}

TEST(AnswerRulesTest, AlleleSymbolIsOneNewByte) {
  TAlleles alleles;
  alleles[1] = "A";
  alleles[2] = "b";
  alleles[3] = "Z";  // beyond the symbols taken so far: plays no part
  // Case matters: with A and b taken, a and B are still free. Length is counted in bytes, so \xff
  // passes while \xc3\xa9, a single character in UTF-8, is refused as two. In "taken  " the second
  // blank is the symbol itself.
  const struct {
    const char* answer;
    const char* decision;
  } cases[] = {
      {"a", "taken a"},
      {"B", "taken B"},
      {" ", "taken  "},
      {"Z", "taken Z"},
      {"\xff", "taken \xff"},
      {"", "refused"},
      {"A", "refused"},
      {"b", "refused"},
      {"AB", "refused:   Please, use 1-character allele symbols!"},
      {"a ", "refused:   Please, use 1-character allele symbols!"},
      {"\xc3\xa9", "refused:   Please, use 1-character allele symbols!"},
      {"/", "refused:   Please, do not use / or - as allele symbols!"},
      {"-", "refused:   Please, do not use / or - as allele symbols!"},
  };
  for (const auto& c : cases) {
    // The 2 is how many symbols are already taken. Positions 1 and 2 are compared with the answer,
    // which is why Z in position 3 does not block a new Z.
    EXPECT_EQ(Describe(DecideAlleleSymbol(c.answer, alleles, 2),
                       [](const std::string& symbol) { return symbol; }),
              c.decision)
        << "answer \"" << c.answer << "\"";
  }
}

// The report's rule of 100 or more, and the tested samples' rule of 1 or more.
TEST(AnswerRulesTest, PopulationSizeIsEnterAloneOrAtLeastTheSmallest) {
  // $64 is hexadecimal for 100, so it just meets the larger minimum. 2147483647 is the largest
  // int32_t, and one more is refused rather than wrapped.
  const struct {
    const char* answer;
    const char* at_least_100;
    const char* at_least_1;
  } cases[] = {
      {"", "taken ENTER", "taken ENTER"},   {"100", "taken 100", "taken 100"},
      {"  250", "taken 250", "taken 250"},  {"2147483647", "taken 2147483647", "taken 2147483647"},
      {"$64", "taken 100", "taken 100"},    {"99", "refused", "taken 99"},
      {"33", "refused", "taken 33"},        {"1", "refused", "taken 1"},
      {"0", "refused", "refused"},          {"-250", "refused", "refused"},
      {"-1", "refused", "refused"},         {"   ", "refused", "refused"},
      {"abc", "refused", "refused"},        {"12.5", "refused", "refused"},
      {"0.5", "refused", "refused"},        {"250 ", "refused", "refused"},
      {"2147483648", "refused", "refused"}, {"1e3", "refused", "refused"},
  };
  // The size is left out when ENTER alone was given, so these rows assert nothing about its value
  // in that case.
  auto show = [](const PopulationAnswer& answer) {
    return answer.enter_alone ? std::string("ENTER") : std::to_string(answer.size);
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(DecidePopulationSize(c.answer, kSmallestPopulation), show), c.at_least_100)
        << "answer \"" << c.answer << "\"";
    EXPECT_EQ(Describe(DecidePopulationSize(c.answer, kSmallestTestedSample), show), c.at_least_1)
        << "answer \"" << c.answer << "\"";
  }
}

TEST(AnswerRulesTest, GenotypeEntryIsAUsableNumberAndCountsAreWhole) {
  // Halves go to the even neighbour: 2.5 becomes 2, but 3.5 becomes 4. The sign is judged before
  // rounding, so -0.4 is refused and not turned into 0. The limit is 2^53; the refused number is 2
  // higher because a double cannot hold 2^53 + 1.
  const struct {
    const char* answer;
    const char* as_count;
    const char* as_percentage;
  } cases[] = {
      {"36", "taken 36", "taken 36"},
      {"7.0", "taken 7", "taken 7"},
      {"36.4", "taken 36;   value rounded to 36", "taken 36.4"},
      {"2.5", "taken 2;   value rounded to 2", "taken 2.5"},
      {"3.5", "taken 4;   value rounded to 4", "taken 3.5"},
      {"0.4", "taken 0;   value rounded to 0", "taken 0.4"},
      {"99.5", "taken 100;   value rounded to 100", "taken 99.5"},
      {"-0", "taken 0", "taken 0"},
      {"9007199254740992", "taken 9007199254740992", "taken 9007199254740992"},
      {"9007199254740994", "refused", "refused"},
      {"-1", "refused", "refused"},
      {"-0.4", "refused", "refused"},
      {"", "refused", "refused"},
      {"inf", "refused", "refused"},
      {"nan", "refused", "refused"},
      {"1e300", "refused", "refused"},
      {"1,5", "refused", "refused"},
      {"5 ", "refused", "refused"},
  };
  for (const auto& c : cases) {
    // The notice appears when rounding changed the value, so 7.0 gives none.
    EXPECT_EQ(Describe(DecideGenotypeEntry(c.answer, EntryUnit::kCount), Number), c.as_count)
        << "answer \"" << c.answer << "\"";
    // A percentage keeps its fraction and is not capped at 100 here: 2^53 is taken too.
    EXPECT_EQ(Describe(DecideGenotypeEntry(c.answer, EntryUnit::kPercentage), Number),
              c.as_percentage)
        << "answer \"" << c.answer << "\"";
  }
  // A negative zero is stored as plain 0, so that no screen shows its sign.
  EXPECT_FALSE(std::signbit(*DecideGenotypeEntry("-0", EntryUnit::kPercentage).value));
}

TEST(AnswerRulesTest, LastValueIsDeducedOrTheSumRefused) {
  // The last value is what the sum leaves of the whole: 100 - 84 = 16, and a sum of -5 leaves 105.
  // Percentages get a small tolerance above 100, so 100.000000001 passes and leaves 0, while 100.4
  // is refused although its message shows 100.
  const struct {
    double sum;
    int32_t population;
    EntryUnit unit;
    const char* decision;
  } cases[] = {
      {84, 100, EntryUnit::kCount, "taken 16 as 16"},
      {100, 100, EntryUnit::kCount, "taken 0 as 0"},
      {-5, 100, EntryUnit::kCount, "taken 105 as 105"},
      {110, 100, EntryUnit::kCount, "refused: Invalid data: Sum of genotype counts (110) > 100!"},
      {101, 100, EntryUnit::kCount, "refused: Invalid data: Sum of genotype counts (101) > 100!"},
      {33.3 + 33.3, 100, EntryUnit::kPercentage, "taken 33.400000000000006 as 33.40"},
      {50, 100, EntryUnit::kPercentage, "taken 50 as 50"},
      // The rounded sum is shown; the exact sum is checked.
      {100.4, 100, EntryUnit::kPercentage,
       "refused: Invalid data: Sum of genotype percentages (100) > 100!"},
      // Percentages that add up to 100 on paper pass, and leave 0, never a negative share.
      {0.1 + 64.1 + 35.8, 100, EntryUnit::kPercentage, "taken 0 as 0"},
      {100.000000001, 100, EntryUnit::kPercentage, "taken 0 as 0"},
      {0.7 + 83.4, 100, EntryUnit::kPercentage, "taken 15.899999999999991 as 15.90"},
  };
  for (const auto& c : cases) {
    const Decision<DeducedValue> last = DeduceLastValue(c.sum, c.population, c.unit);
    // Both forms are compared: the value keeps full precision, while the text of a percentage with
    // a fraction has two decimals, as in 15.899999999999991 and 15.90.
    EXPECT_EQ(
        Describe(last, [](const DeducedValue& v) { return Number(v.value) + " as " + v.text; }),
        c.decision)
        << "sum " << c.sum;
    // A refused sum has no value to inspect. For the others the sign bit is tested because -0.0 ==
    // 0.0 holds, so an ordinary comparison would miss a negative zero.
    if (last.value) {
      EXPECT_FALSE(std::signbit(last.value->value)) << "sum " << c.sum;
    }
  }
}

}  // namespace
