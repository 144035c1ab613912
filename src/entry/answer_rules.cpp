/*
 * Turns typed answers into decisions without touching the screen: a rule parses the text, checks
 * its range and returns either a value or a refusal, on which Ask puts the question again. The
 * numeric rules read error_position first, since a value counts only when it is 0. Genotype counts
 * are made whole with RoundHalfEven, while percentages keep their fractions. DeduceLastValue then
 * closes the list from the sum of the other entries, with a small tolerance for percentages.
 */
#include "entry/answer_rules.h"

#include <cmath>
#include <string>
#include <string_view>

#include "text/number_text.h"
#include "text/string_ops.h"

namespace {

constexpr char kTooLong[] = "  Please, use 1-character allele symbols!";
// "/" separates the halves of a genotype name and "-" marks the missing allele of a male
// genotype and the gamete without the trait's allele; as symbols they would make names that
// cannot be taken apart.
constexpr char kReservedSymbol[] = "  Please, do not use / or - as allele symbols!";
constexpr char kRoundedNotice[] = "  value rounded to ";

// Above 2^53 not every whole number is a double, and a sum of 14 such entries must still fit
// the 64-bit rounding.
constexpr double kLargestEntry = 9007199254740992.0;

// Serves twice: as the slack a percentage sum may have above the population size, and as the
// distance within which the last share snaps to a whole number.
constexpr double kPercentTolerance = 1e-9;

double AsWhole(double value) { return static_cast<double>(RoundHalfEven(value)); }

// Rounds through a 64-bit integer, so a value must be bounded before it comes here;
// DecideGenotypeEntry checks kLargestEntry first.
bool IsWhole(double value) { return value == AsWhole(value); }

}  // namespace

std::string NameOrDefault(std::string_view answer, std::string_view default_name) {
  return std::string(answer.empty() ? default_name : answer);
}

Decision<int32_t> DecideAlleleCount(std::string_view answer) {
  const ParsedInteger count = ParseInteger(answer);
  if (count.error_position != 0 || count.value < 1 || count.value > MaxAlleles) {
    return Decision<int32_t>::Refuse();
  }
  return Decision<int32_t>::Accept(count.value);
}

Decision<int32_t> DecidePhenotypeAlleleCount(std::string_view answer) {
  if (answer.empty()) return Decision<int32_t>::Accept(2);
  const Decision<int32_t> count = DecideAlleleCount(answer);
  // DecideAlleleCount accepts 1, which is too few here, and refuses silently; both cases get the
  // message. The presence test must come first, since an empty optional may not be read.
  if (!count.value || *count.value < 2) {
    return Decision<int32_t>::Refuse(kPhenotypeAlleleCountMessage);
  }
  return count;
}

Decision<YesNo> DecideYesNo(std::string_view answer, YesNo enter_means) {
  if (answer.empty()) return Decision<YesNo>::Accept(enter_means);
  if (answer == "Y" || answer == "y") return Decision<YesNo>::Accept(YesNo::kYes);
  if (answer == "N" || answer == "n") return Decision<YesNo>::Accept(YesNo::kNo);
  return Decision<YesNo>::Refuse();
}

Decision<std::string> DecideAlleleSymbol(std::string_view answer, const TAlleles& alleles,
                                         int32_t taken_count) {
  using Symbol = Decision<std::string>;
  if (answer.empty()) return Symbol::Refuse();
  if (answer.size() > 1) return Symbol::Refuse(kTooLong);
  if (answer == "/" || answer == "-") return Symbol::Refuse(kReservedSymbol);
  // With taken_count 0 the loop does not run, so the first symbol cannot clash. The comparison is
  // exact: "A" and "a" are two different symbols.
  for (int i = 1; i <= taken_count; ++i) {
    if (alleles[i] == answer) return Symbol::Refuse();
  }
  return Symbol::Accept(std::string(answer));
}

Decision<PopulationAnswer> DecidePopulationSize(std::string_view answer, int32_t smallest) {
  if (answer.empty()) return Decision<PopulationAnswer>::Accept({.enter_alone = true});
  const ParsedInteger size = ParseInteger(answer);
  if (size.error_position != 0 || size.value < smallest) {
    return Decision<PopulationAnswer>::Refuse();
  }
  return Decision<PopulationAnswer>::Accept({.size = size.value});
}

Decision<double> DecideGenotypeEntry(std::string_view answer, EntryUnit unit) {
  const ParsedReal entry = ParseReal(answer);
  // A NaN compares false with both bounds of the next check and would slip through it, so it has
  // to be refused here.
  if (entry.error_position != 0 || !std::isfinite(entry.value)) return Decision<double>::Refuse();
  if (entry.value < 0 || entry.value > kLargestEntry) return Decision<double>::Refuse();
  // Negative zero is not below 0 and passes the range check; it does equal 0, so this replaces it.
  const double value = entry.value == 0 ? 0.0 : entry.value;
  if (unit == EntryUnit::kPercentage || IsWhole(value)) return Decision<double>::Accept(value);
  // Half to even: 12.5 becomes 12 and 13.5 becomes 14.
  const double rounded = AsWhole(value);
  return Decision<double>::Accept(rounded, kRoundedNotice + FormatFixed(rounded, 0, 0));
}

Decision<DeducedValue> DeduceLastValue(double sum, int32_t population_size, EntryUnit unit) {
  const bool percent = unit == EntryUnit::kPercentage;
  const double population = static_cast<double>(population_size);
  const double allowed = percent ? population + kPercentTolerance : population;
  if (sum > allowed) {
    std::string message = "Invalid data: Sum of genotype counts (" + IntToText(RoundHalfEven(sum)) +
                          ") > " + IntToText(population_size) + "!";
    if (percent) message = ReplaceFirst(message, "counts", "percentages");
    return Decision<DeducedValue>::Refuse(message);
  }
  double last = population - sum;
  // The tolerance lets a percentage sum pass a hair above 100: the last share is then 0, never
  // a negative one (which would show as "-0.00" and feed negative frequencies).
  if (last < 0) last = 0;
  // With a sum of 99.9999999999 the rest is about 1e-10, which becomes 0 and is shown without
  // decimals. With a sum of 66.7 the rest stays a fraction and is shown as "33.30".
  if (percent && std::fabs(last - AsWhole(last)) < kPercentTolerance) last = AsWhole(last);
  const bool fraction_shown = percent && !IsWhole(last);
  if (!fraction_shown) last = AsWhole(last);
  return Decision<DeducedValue>::Accept({last, FormatFixed(last, fraction_shown ? 2 : 0, 0)});
}
