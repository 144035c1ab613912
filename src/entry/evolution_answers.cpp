/*
 * Judges the typed answers about fitness, mutation, migration, mating, drift and the length of a
 * run. The rules trim the answer, give ENTER alone a default, and check the range of what was
 * parsed. They build on one another: DecideMigrantFrequency and DecideMatingF go through
 * DecideRate, while replicates, seed and generations share DecideWhole. Nothing is stored here, so
 * limits that depend on earlier answers come in as the arguments others_zero, sum_before and
 * lowest.
 */
#include "entry/evolution_answers.h"

#include <cmath>
#include <string>

#include "entry/phenotype_answers.h"
#include "evolution/generations.h"
#include "text/number_text.h"

namespace {

constexpr int32_t kDefaultReplicates = 10;
constexpr int32_t kDefaultGenerations = 100;

// The answer without the blanks and tabs around it.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // An answer of blanks alone counts as ENTER alone. Without this return, substr would get npos as
  // its start and throw.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number from `lowest` to `highest` in any form ParseInteger reads, blanks around it
// allowed; ENTER alone is `enter_means`.
Decision<int32_t> DecideWhole(std::string_view answer, int32_t enter_means, int32_t lowest,
                              int32_t highest, const char* message) {
  const std::string_view text = Trim(answer);
  if (text.empty()) return Decision<int32_t>::Accept(enter_means);
  const ParsedInteger parsed = ParseInteger(text);
  if (parsed.error_position != 0 || parsed.value < lowest || parsed.value > highest) {
    return Decision<int32_t>::Refuse(message);
  }
  return Decision<int32_t>::Accept(parsed.value);
}

}  // namespace

Decision<double> DecideFitness(std::string_view answer, bool others_zero) {
  const std::string_view text = Trim(answer);
  double fitness = 1;
  if (!text.empty()) {
    const ParsedReal parsed = ParseReal(text);
    if (parsed.error_position != 0 || !std::isfinite(parsed.value) || parsed.value < 0) {
      return Decision<double>::Refuse(kNoFitnessMessage);
    }
    fitness = parsed.value + 0.0;  // no negative zero
  }
  // Tested after the default is applied, so ENTER alone, which gives 1, is taken even when the
  // other genotypes all have fitness 0.
  if (fitness == 0 && others_zero) return Decision<double>::Refuse(kAllFitnessZeroMessage);
  return Decision<double>::Accept(fitness);
}

// The phenotype dialogue's reading of a share (0.0625, 1/16, 6.25%), whose messages speak of F:
// here, of a rate.
Decision<double> DecideRate(std::string_view answer) {
  // The result has two layers: no outer value is a refusal, while an outer value that holds
  // nothing inside is an accepted answer without a number, read below as rate 0.
  const Decision<std::optional<double>> share = DecideInbreeding(Trim(answer));
  if (!share.value) {
    return Decision<double>::Refuse(share.message == kOutsideRangeMessage ? share.message
                                                                          : kNoRateMessage);
  }
  return Decision<double>::Accept(share.value->value_or(0) + 0.0);
}

Decision<double> DecideMigrantFrequency(std::string_view answer, double sum_before) {
  // A refusal by DecideRate passes through with its own message. The sum is tested only for a rate
  // that was taken: 0.4 after a sum of 0.7 makes 1.1 and is refused.
  Decision<double> frequency = DecideRate(answer);
  // A hair above 1 is rounding: 0.1 + 0.2 + 0.7.
  if (frequency.value && sum_before + *frequency.value > 1 + 1e-9) {
    return Decision<double>::Refuse(kMigrantsAboveOneMessage);
  }
  return frequency;
}

Decision<double> DecideMatingF(std::string_view answer, double lowest) {
  std::string_view text = Trim(answer);
  const bool negative = text.starts_with('-');
  // The sign comes off first because DecideRate reads shares from 0 to 1; it is put back below.
  // The second trim also allows "- 0.2".
  if (negative) text = Trim(text.substr(1));
  const Decision<double> share = DecideRate(text);
  const std::string range =
      "  Please, give F from " + FormatFixed(lowest, 5, 0) + " to 1 for these allele frequencies.";
  // The reason that DecideRate gives is replaced, since it speaks of rates; both refusals here
  // show the range of F.
  if (!share.value) return Decision<double>::Refuse(range);
  const double f = negative ? -*share.value : *share.value;
  // The slack lets through an F typed at the bound itself when rounding puts it a hair below the
  // computed `lowest`.
  if (f < lowest - 1e-12) return Decision<double>::Refuse(range);
  return Decision<double>::Accept(f + 0.0);
}

Decision<int64_t> DecideDriftPopulation(std::string_view answer) {
  const std::string_view text = Trim(answer);
  // The 0 stands for an infinite population. It comes only from an empty or blank answer, since a
  // typed 0 falls below the lower limit of 1 and is refused.
  if (text.empty()) return Decision<int64_t>::Accept(0);
  const ParsedInteger parsed = ParseInteger(text);
  if (parsed.error_position != 0 || parsed.value < 1 || parsed.value > kLargestDriftPopulation) {
    return Decision<int64_t>::Refuse(kNoPopulationSizeMessage);
  }
  return Decision<int64_t>::Accept(parsed.value);
}

Decision<int32_t> DecideReplicates(std::string_view answer) {
  return DecideWhole(answer, kDefaultReplicates, 1, kMostReplicates, kNoReplicatesMessage);
}

Decision<int32_t> DecideSeed(std::string_view answer) {
  // The upper limit is the largest int32_t. A seed of 0 is valid, unlike 0 replicates or 0
  // generations.
  return DecideWhole(answer, 1, 0, 2147483647, kNoSeedMessage);
}

Decision<int32_t> DecideGenerations(std::string_view answer) {
  return DecideWhole(answer, kDefaultGenerations, 1, kMostGenerations, kNoGenerationsMessage);
}
