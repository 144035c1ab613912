#include "entry/phenotype_answers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/number_text.h"
#include "text/screen_text.h"
#include "entry/answer_rules.h"
#include "genetics/recessive_phenotype.h"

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
  const ParsedReal parsed = ParseReal(word);
  if (parsed.error_position != 0 || !std::isfinite(parsed.value)) return std::nullopt;
  return parsed.value;
}

// `value` is finite.
bool IsWhole(double value) { return value == std::floor(value); }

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

FrequencyDecision AcceptedCount(int64_t count, int64_t population) {
  PhenotypeFrequency value;
  value.frequency = static_cast<double>(count) / static_cast<double>(population);
  value.population = population;
  value.counted = true;
  value.count = count;
  return FrequencyDecision::Accept(value);
}

// `count` of `population`, both as typed numbers.
FrequencyDecision DecideCount(double count, double population) {
  if (!IsWhole(count) || !IsWhole(population)) return Refused(kNotWholeMessage);
  if (population < 1) return Refused(kPopulationTooSmallMessage);
  if (population > static_cast<double>(kLargestPopulation)) {
    return Refused(kPopulationTooLargeMessage);
  }
  if (count < 0) return Refused(kOutsideRangeMessage);
  if (count > population) return Refused(kCountAbovePopulationMessage);
  return AcceptedCount(static_cast<int64_t>(count), static_cast<int64_t>(population));
}

// A single number: a count of the question's population when there is one and the number is
// whole, else a fraction.
FrequencyDecision DecideNumber(double value, int64_t population) {
  if (population > 0 && IsWhole(value)) {
    if (value < 0) return Refused(kOutsideRangeMessage);
    if (value > static_cast<double>(population)) return Refused(kCountAbovePopulationMessage);
    return AcceptedCount(static_cast<int64_t>(value), population);
  }
  if (value >= 0 && value <= 1) return Accepted(value, population);
  if (value > 1 && IsWhole(value)) return Refused(kCountNeedsPopulationMessage);
  if (value > 1 && population > 0) return Refused(kNotWholeMessage);
  return Refused(kOutsideRangeMessage);
}

FrequencyDecision DecideRate(double numerator, double denominator, int64_t population) {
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

  if (!text.empty() && text.back() == '%') {
    const std::optional<double> percentage = Number(Trimmed(text.substr(0, text.size() - 1)));
    if (!percentage) return Refused(kNoFrequencyMessage);
    if (*percentage < 0 || *percentage > 100) return Refused(kOutsideRangeMessage);
    return Accepted(*percentage / 100, population);
  }

  const Words words = SplitWords(text);
  if (words.count == 1) {
    const std::optional<double> value = Number(words.word[0]);
    if (!value) return Refused(kNoFrequencyMessage);
    return DecideNumber(*value, population);
  }
  const bool of = words.count == 3 && IsKeyword(words.word[1], "OF");
  const bool out_of =
      words.count == 4 && IsKeyword(words.word[1], "OUT") && IsKeyword(words.word[2], "OF");
  const bool in = words.count == 3 && IsKeyword(words.word[1], "IN");
  if (!of && !out_of && !in) return Refused(kNoFrequencyMessage);
  const std::optional<double> first = Number(words.word[0]);
  const std::optional<double> second = Number(words.word[words.count - 1]);
  if (!first || !second) return Refused(kNoFrequencyMessage);
  if (in) return DecideRate(*first, *second, population);
  return DecideCount(*first, *second);
}

}  // namespace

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

Decision<PopulationAnswer> DecidePhenotypePopulation(std::string_view answer) {
  using PopulationDecision = Decision<PopulationAnswer>;
  if (answer.empty()) return PopulationDecision::Accept({.enter_alone = true});
  if (answer.find(',') != std::string_view::npos) {
    return PopulationDecision::Refuse(kCommaMessage);
  }
  const std::string_view text = Trimmed(answer);
  const ParsedInteger size = ParseInteger(text);
  if (size.error_position == 0) {
    if (size.value < 1) return PopulationDecision::Refuse(kPopulationTooSmallMessage);
    return PopulationDecision::Accept({.size = size.value});
  }
  // Beyond 32 bits the integer parser stops at the digit that leaves the range.
  const std::optional<double> value = Number(text);
  const bool too_large =
      value && IsWhole(*value) && *value > static_cast<double>(kLargestPopulation);
  return PopulationDecision::Refuse(too_large ? kPopulationTooLargeMessage : kNoPopulationMessage);
}

Decision<PhenotypeFrequency> DecideAffected(std::string_view answer, int64_t population) {
  return DecideFrequency(answer, population);
}

Decision<std::optional<PhenotypeFrequency>> DecideAffectedFemales(std::string_view answer) {
  using FemalesDecision = Decision<std::optional<PhenotypeFrequency>>;
  if (answer.empty()) return FemalesDecision::Accept(std::nullopt);
  FrequencyDecision decision = DecideFrequency(answer, 0);
  if (!decision.value) return FemalesDecision::Refuse(std::move(decision.message));
  return FemalesDecision::Accept(*decision.value);
}
