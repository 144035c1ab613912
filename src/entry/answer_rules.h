// The rules of the dialogue's questions, each a pure function from the typed answer to a
// decision: the value taken, or a refusal, silent or with the line that says why; a value may
// come with a notice. The stages only ask, and ask again while a rule refuses (ask.h).
#ifndef HW_ENTRY_ANSWER_RULES_H_
#define HW_ENTRY_ANSWER_RULES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "genetics/genetic_arrays.h"

template <typename Value>
struct Decision {
  std::optional<Value> value;  // the value taken; empty when the answer is refused
  std::string message;         // a line shown below the answer; empty: nothing is said

  static Decision Accept(Value taken, std::string notice = {}) {
    return {std::move(taken), std::move(notice)};
  }
  static Decision Refuse(std::string reason = {}) { return {std::nullopt, std::move(reason)}; }
};

// Species and trait: the answer as typed, not trimmed; ENTER alone gives `default_name`.
std::string NameOrDefault(std::string_view answer, std::string_view default_name);

// The number of alleles: a whole number from 1 to MaxAlleles, in any form ParseInteger reads.
Decision<int32_t> DecideAlleleCount(std::string_view answer);

// The number of alleles of a phenotype analysis: ENTER alone for two, else 2 to MaxAlleles;
// refused with the line that says so.
inline constexpr char kPhenotypeAlleleCountMessage[] =
    "  Please, give 2 to 5 alleles, or ENTER alone for 2.";
Decision<int32_t> DecidePhenotypeAlleleCount(std::string_view answer);

enum class YesNo { kYes, kNo };

// A y/n question: the whole answer "Y" or "y", "N" or "n"; ENTER alone is `enter_means` (no for
// the linkage, yes for the confirmation of the counts). Anything else is refused silently.
Decision<YesNo> DecideYesNo(std::string_view answer, YesNo enter_means);

// The symbol of the next allele: exactly one byte, neither "/" nor "-" (they separate and end
// genotype names), and none of the symbols at positions 1..taken_count of `alleles`. ENTER
// alone and a symbol taken already are refused silently, the others with a message.
Decision<std::string> DecideAlleleSymbol(std::string_view answer, const TAlleles& alleles,
                                         int32_t taken_count);

// A population size: ENTER alone, or a whole number of at least `smallest`. What ENTER alone
// means is the question's (percentages for the studied population, no female sample for the
// females).
struct PopulationAnswer {
  bool enter_alone = false;
  int32_t size = 0;  // without enter_alone
};
// The smallest population the report describes; the test of the equilibrium takes any sample,
// since its exact test is made for the small ones that classes and textbooks bring.
inline constexpr int32_t kSmallestPopulation = 100;
inline constexpr int32_t kSmallestTestedSample = 1;
Decision<PopulationAnswer> DecidePopulationSize(std::string_view answer, int32_t smallest);

// Whether the genotypes are entered as whole counts out of the population, or as percentages
// of 100 whose fractions are kept.
enum class EntryUnit { kCount, kPercentage };

// The value entered for one genotype: a finite number from 0 up to 2^53, as ParseReal reads
// it (a negative zero is plain 0). A count that is not whole is rounded half to even, with the
// notice "  value rounded to N".
Decision<double> DecideGenotypeEntry(std::string_view answer, EntryUnit unit);

// The last genotype, deduced from the population size and the sum of the others.
struct DeducedValue {
  double value = 0;  // a whole number, or with kPercentage a share that may hold a fraction
  std::string text;  // as the screen shows it: no decimals when whole, else 2
};
// Refused, with "Invalid data: Sum of genotype counts (S) > P!" ("percentages" with
// kPercentage), when the sum passes the population size. Percentages are binary fractions:
// entries that add up to 100 on paper may miss it by a hair, so a sum a hair above 100 passes,
// and a last share that close to a whole number is that number.
Decision<DeducedValue> DeduceLastValue(double sum, int32_t population_size, EntryUnit unit);

#endif  // HW_ENTRY_ANSWER_RULES_H_
