/*
 * Turns typed answers about how often a phenotype shows into decisions, each holding a value or a
 * refusal message. DecideFrequency is the common path: it tells percentages, fractions, counts and
 * rates apart by their shape and leaves the range checks on numbers and rates to small helpers.
 * DecideEitherPhenotype wraps it, strips a closing "dominant" and turns the result into its
 * complement. The public rules call one of the two, and some swap the refusal's message for one
 * that fits their question. A population passed as 0 means that there is none.
 */
#include "entry/phenotype_answers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "entry/answer_rules.h"
#include "genetics/recessive_phenotype.h"
#include "text/number_text.h"
#include "text/screen_text.h"

namespace {

// Every label is filled to this many cells, so that all answers start in one column.
constexpr int kLabelCells = 36;
constexpr char kPromptEnd[] = "? ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of an answer, split at blanks; at most `kMostWords` are kept and `count` tells
// how many there were.
constexpr int kMostWords = 4;
// The words are views into the answer's text and must not outlive it. `count` can exceed
// kMostWords, so it has to be checked before it serves as an index into `word`.
struct Words {
  std::string_view word[kMostWords];
  int count = 0;
};

Words SplitWords(std::string_view text) {
  Words words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Only blanks were left, so no empty word is added for them.
    if (i == begin) break;
    if (words.count < kMostWords) words.word[words.count] = text.substr(begin, i - begin);
    ++words.count;
  }
  return words;
}

// `word` is `upper_case` in any letter case (ASCII letters only).
bool IsKeyword(std::string_view word, std::string_view upper_case) {
  if (word.size() != upper_case.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper_case[i]) {
      return false;
    }
  }
  return true;
}

// A finite number, as the real-number parser reads it.
std::optional<double> Number(std::string_view word) {
  // An error position of 0 means that the whole word was read; the second test refuses infinities
  // and NaN, so the range checks further on compare finite numbers.
  const ParsedReal parsed = ParseReal(word);
  if (parsed.error_position != 0 || !std::isfinite(parsed.value)) return std::nullopt;
  return parsed.value;
}

// `value` is finite.
bool IsWhole(double value) { return value == std::floor(value); }

// A count is typed as one: digits alone, perhaps after a sign. "1.0", "5." and
// "0.99999999999999999" are fractions, whatever double they come to.
bool TypedWhole(std::string_view word) {
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

using FrequencyDecision = Decision<PhenotypeFrequency>;

FrequencyDecision Refused(std::string_view message) {
  return FrequencyDecision::Refuse(std::string(message));
}

FrequencyDecision Accepted(double frequency, int64_t population) {
  PhenotypeFrequency value;
  value.frequency = frequency == 0 ? 0.0 : frequency;  // "-0%" is no negative zero
  value.population = population;
  return FrequencyDecision::Accept(value);
}

// `population` must be at least 1, since it divides. Both callers make sure of that, and that the
// count lies in 0..population.
FrequencyDecision AcceptedCount(int64_t count, int64_t population) {
  PhenotypeFrequency value;
  value.frequency = static_cast<double>(count) / static_cast<double>(population);
  value.population = population;
  value.counted = true;
  value.count = count;
  return FrequencyDecision::Accept(value);
}

// `count` of `population`, both as typed numbers; `whole` when both were typed as whole numbers.
FrequencyDecision DecideCount(double count, double population, bool whole) {
  // Typed form comes first, then the population, then the count against it. By the time of the
  // casts both numbers are whole and within 0..kLargestPopulation, so the conversion to int64_t is
  // exact.
  if (!whole) return Refused(kNotWholeMessage);
  if (population < 1) return Refused(kPopulationTooSmallMessage);
  if (population > static_cast<double>(kLargestPopulation)) {
    return Refused(kPopulationTooLargeMessage);
  }
  if (count < 0) return Refused(kOutsideRangeMessage);
  if (count > population) return Refused(kCountAbovePopulationMessage);
  return AcceptedCount(static_cast<int64_t>(count), static_cast<int64_t>(population));
}

// A single number: a count of the question's population when there is one and the number is
// typed whole (`whole`), else a fraction.
FrequencyDecision DecideNumber(double value, bool whole, int64_t population) {
  // The typed form decides, not the value: with a population of 1000, "1" is one person (0.001)
  // while "1.0" is everybody. Without a population "1" falls through and is the fraction 1.
  if (population > 0 && whole) {
    if (value < 0) return Refused(kOutsideRangeMessage);
    if (value > static_cast<double>(population)) return Refused(kCountAbovePopulationMessage);
    return AcceptedCount(static_cast<int64_t>(value), population);
  }
  if (value >= 0 && value <= 1) return Accepted(value, population);
  // Above 1 the message depends on what is missing: "2.5" with a population should have been
  // whole, "90" without one lacks its population, and "2.5" without one is merely out of range.
  if (value > 1 && population > 0) return Refused(kNotWholeMessage);
  if (value > 1 && IsWhole(value)) return Refused(kCountNeedsPopulationMessage);
  return Refused(kOutsideRangeMessage);
}

FrequencyDecision DecideRate(double numerator, double denominator, int64_t population) {
  // Zero is refused before the division. Signs are tested apart from the quotient, because -1 in
  // -2 would otherwise come out as an acceptable 0.5.
  if (denominator == 0) return Refused(kInZeroMessage);
  if (numerator < 0 || denominator < 0) return Refused(kOutsideRangeMessage);
  const double frequency = numerator / denominator;
  if (frequency > 1) return Refused(kOutsideRangeMessage);
  return Accepted(frequency, population);
}

FrequencyDecision DecideFrequency(std::string_view answer, int64_t population) {
  if (answer.empty()) return Refused(kNoFrequencyMessage);
  // "2,500" is two thousand five hundred on one worksheet and two and a half on another.
  if (answer.find(',') != std::string_view::npos) return Refused(kCommaMessage);
  const std::string_view text = Trimmed(answer);

  // Tested before the split into words, so that "9 %" is read like "9%": the sign is cut off, the
  // rest trimmed, and 9 becomes 0.09.
  if (!text.empty() && text.back() == '%') {
    const std::optional<double> percentage = Number(Trimmed(text.substr(0, text.size() - 1)));
    if (!percentage) return Refused(kNoFrequencyMessage);
    if (*percentage < 0 || *percentage > 100) return Refused(kOutsideRangeMessage);
    return Accepted(*percentage / 100, population);
  }

  const Words words = SplitWords(text);
  if (words.count == 1) {
    const std::string_view word = words.word[0];
    // "1/2500", a rate written as a fraction.
    const std::size_t slash = word.find('/');
    // Only a fraction written without blanks comes here; "1 / 2500" is three words and is refused
    // below, as "/" is none of the linking words.
    if (slash != std::string_view::npos) {
      const std::optional<double> numerator = Number(word.substr(0, slash));
      const std::optional<double> denominator = Number(word.substr(slash + 1));
      if (!numerator || !denominator) return Refused(kNoFrequencyMessage);
      return DecideRate(*numerator, *denominator, population);
    }
    const std::optional<double> value = Number(word);
    if (!value) return Refused(kNoFrequencyMessage);
    return DecideNumber(*value, TypedWhole(word), population);
  }
  // The count is tested first in each condition, so a word that was not filled is never compared.
  // An answer of five words or more matches none of the three forms.
  const bool of = words.count == 3 && IsKeyword(words.word[1], "OF");
  const bool out_of =
      words.count == 4 && IsKeyword(words.word[1], "OUT") && IsKeyword(words.word[2], "OF");
  const bool in = words.count == 3 && IsKeyword(words.word[1], "IN");
  if (!of && !out_of && !in) return Refused(kNoFrequencyMessage);
  const std::optional<double> first = Number(words.word[0]);
  const std::optional<double> second = Number(words.word[words.count - 1]);
  if (!first || !second) return Refused(kNoFrequencyMessage);
  // A rate may have fractional terms and keeps the question's population, whereas a count below
  // needs whole numbers and brings its own population.
  if (in) return DecideRate(*first, *second, population);
  return DecideCount(*first, *second,
                     TypedWhole(words.word[0]) && TypedWhole(words.word[words.count - 1]));
}

// The dominant phenotype's answer: the same forms followed by "dominant", turned into the
// recessive phenotype's.
FrequencyDecision DecideEitherPhenotype(std::string_view answer, int64_t population) {
  const std::string_view text = Trimmed(answer);
  const std::size_t last_blank = text.find_last_of(" \t");
  if (last_blank == std::string_view::npos ||
      !IsKeyword(text.substr(last_blank + 1), kDominantWord)) {
    return DecideFrequency(answer, population);
  }
  // The word "dominant" is cut off before the usual rules see the answer, so each form and each
  // refusal is the same for both phenotypes.
  FrequencyDecision decision = DecideFrequency(text.substr(0, last_blank), population);
  if (!decision.value) return decision;
  PhenotypeFrequency& value = *decision.value;
  value.dominant_given = true;
  if (value.counted) {
    // The count is turned first and the share computed from it: 840 dominant of 1000 leaves 160,
    // hence 0.16. Taking 1 minus the old share instead could differ from 160/1000 in its last
    // digits.
    value.count = value.population - value.count;
    value.frequency = static_cast<double>(value.count) / static_cast<double>(value.population);
  } else {
    value.frequency = 1 - value.frequency;
  }
  return decision;
}

}  // namespace

// Builds the label first, with the genotype's printable form where the question names one, and
// then fills it up. "Population size (ENTER = none)" takes 30 cells and gets 6 blanks before "? ";
// a label of 36 cells or more gets none.
std::string PromptFor(PhenotypeQuestion question, std::string_view genotype) {
  std::string_view before;
  std::string_view after;
  bool names_genotype = true;
  switch (question) {
    case PhenotypeQuestion::kPopulation:
      before = "Population size (ENTER = none)";
      names_genotype = false;
      break;
    case PhenotypeQuestion::kMales:
      before = "Males counted (ENTER = none)";
      names_genotype = false;
      break;
    case PhenotypeQuestion::kRecessive:
      before = "Recessive phenotype ";
      break;
    case PhenotypeQuestion::kAffectedMales:
      before = "Affected males ";
      break;
    case PhenotypeQuestion::kAffectedFemales:
      before = "Affected females ";
      after = " (ENTER = none)";
      break;
    case PhenotypeQuestion::kInbreeding:
      before = "Inbreeding F (ENTER = none)";
      names_genotype = false;
      break;
  }
  std::string prompt(before);
  if (names_genotype) {
    prompt += PrintableForm(genotype);
    prompt += after;
  }
  // The label is printable text by now: its cells are those of its glyphs.
  for (int cells = DisplayCells(prompt); cells < kLabelCells; ++cells) prompt += ' ';
  prompt += kPromptEnd;
  return prompt;
}

Decision<PopulationOrFrequency> DecidePhenotypePopulation(std::string_view answer) {
  using PopulationDecision = Decision<PopulationOrFrequency>;
  if (answer.empty()) {
    return PopulationDecision::Accept({.population = {.enter_alone = true}, .frequency = {}});
  }
  if (answer.find(',') != std::string_view::npos) {
    return PopulationDecision::Refuse(kCommaMessage);
  }
  const std::string_view text = Trimmed(answer);
  const ParsedInteger size = ParseInteger(text);
  // Integers are tried before frequencies, so "1" is a population of one and "0" is refused as too
  // small, while "1.0" goes on to be read as a frequency.
  if (size.error_position == 0) {
    if (size.value < 1) return PopulationDecision::Refuse(kPopulationTooSmallMessage);
    return PopulationDecision::Accept({.population = {.size = size.value}, .frequency = {}});
  }
  // Anything else that the next question takes ("1 in 2500", "9%", "0.09") is its answer.
  FrequencyDecision frequency = DecideEitherPhenotype(answer, 0);
  // A count such as "90 of 1000" is taken here too, its population travelling inside the frequency
  // while the `population` member stays at its default.
  if (frequency.value) {
    return PopulationDecision::Accept({.population = {}, .frequency = *frequency.value});
  }
  // A number above 1 was meant as a population; beyond 32 bits the integer parser stops at the
  // digit that leaves the range.
  const std::optional<double> value = Number(text);
  // "3000000000" fails as an integer and is reported as too large; "2.5" gets the general message
  // instead.
  if (value && *value > 1) {
    const bool too_large = IsWhole(*value) && *value > static_cast<double>(kLargestPopulation);
    return PopulationDecision::Refuse(too_large ? kPopulationTooLargeMessage
                                                : kNoPopulationMessage);
  }
  // A frequency's words with something wrong in them: what the frequency question says of it.
  const bool says_frequency = value || SplitWords(text).count > 1 ||
                              (!text.empty() && text.back() == '%') ||
                              text.find('/') != std::string_view::npos;
  return PopulationDecision::Refuse(says_frequency ? std::move(frequency.message)
                                                   : std::string(kNoPopulationMessage));
}

Decision<PhenotypeFrequency> DecideAffected(std::string_view answer, int64_t population) {
  return DecideEitherPhenotype(answer, population);
}

Decision<std::optional<double>> DecideInbreeding(std::string_view answer) {
  using InbreedingDecision = Decision<std::optional<double>>;
  if (answer.empty()) return InbreedingDecision::Accept(std::nullopt);
  // Calls DecideFrequency directly, so a closing "dominant" has no meaning here and is refused.
  const FrequencyDecision decision = DecideFrequency(answer, 0);
  if (!decision.value) {
    // These three messages also make sense for F. The others speak of counts, populations or
    // phenotype frequencies, so the question's own message replaces them.
    if (decision.message == kOutsideRangeMessage || decision.message == kCommaMessage ||
        decision.message == kInZeroMessage) {
      return InbreedingDecision::Refuse(decision.message);
    }
    return InbreedingDecision::Refuse(kNoInbreedingMessage);
  }
  // "1 in 16" is a rate and gives 0.0625, but "1 of 16" is a count of people and is no
  // coefficient, though its share is the same.
  if (decision.value->counted) return InbreedingDecision::Refuse(kNoInbreedingMessage);
  return InbreedingDecision::Accept(decision.value->frequency);
}

Decision<std::optional<PhenotypeFrequency>> DecideAffectedFemales(std::string_view answer) {
  using FemalesDecision = Decision<std::optional<PhenotypeFrequency>>;
  if (answer.empty()) return FemalesDecision::Accept(std::nullopt);
  // The males' population does not apply to the females, so 0 is passed: "9" alone is refused for
  // want of a population, while "9 of 100" brings its own.
  FrequencyDecision decision = DecideEitherPhenotype(answer, 0);
  if (!decision.value) return FemalesDecision::Refuse(std::move(decision.message));
  return FemalesDecision::Accept(*decision.value);
}
