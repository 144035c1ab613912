// The questions of the phenotype dialogue and the rules of their answers: an answer's text in,
// a decision out (the value accepted, a refusal with the message to show before the question
// comes again, or ENTER alone passing it by). Pure: the dialogue's loop asks, these decide.
#ifndef HW_ENTRY_PHENOTYPE_ANSWERS_H_
#define HW_ENTRY_PHENOTYPE_ANSWERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/recessive_phenotype.h"

// The allele symbols, asked below "Alleles:" as in the count dialogue: the first is the
// dominant allele, the second the recessive one.
inline constexpr char kDominantAllelePrompt[] = "  Dominant allele  ? ";
inline constexpr char kRecessiveAllelePrompt[] = "  Recessive allele ? ";

// The lines above the frequency questions, saying which forms an answer may take.
inline constexpr const char* kAutosomalHint[] = {
    "How often the recessive phenotype shows: a count (90 of 1000, or the population",
    "size, then 90), a fraction (0.09), a percentage (9%) or a rate (1 in 2500).",
};
inline constexpr const char* kXLinkedHint[] = {
    "How often the trait shows in males, and in females if known: a count (9 of 100,",
    "or the males counted, then 9), a fraction (0.09), a percentage (9%) or 1 in 12.",
};

enum class PhenotypeQuestion {
  kPopulation,       // autosomal: the size of the population, ENTER alone for none
  kMales,            // X-linked: the males counted, ENTER alone for none
  kRecessive,        // autosomal: how often the recessive phenotype shows
  kAffectedMales,    // X-linked: how often the males show the trait
  kAffectedFemales,  // X-linked: how often the females show it, ENTER alone for not known
};

// A question's prompt: its label, blanks up to the answer column that every question of the
// dialogue shares, and "? ". The labels that name the recessive genotype hold its name, text
// of the user's (the allele symbols), at `genotype_begin`; the blanks allow for the cells that
// the name takes on the screen.
struct PhenotypePrompt {
  std::string text;
  std::size_t genotype_begin = 0;
  std::size_t genotype_length = 0;  // 0: the prompt names no genotype
};

// `genotype` is the recessive genotype's name (a/a, or a/- for the affected males); the
// population questions take none.
PhenotypePrompt PromptFor(PhenotypeQuestion question, std::string_view genotype = {});

// The messages of refused answers, each shown on a line of its own.
inline constexpr char kNoFrequencyMessage[] =
    "  Please, type a frequency: 0.09, 9%, 1 in 2500 or 90 of 1000.";
inline constexpr char kCommaMessage[] = "  Please, type numbers without commas: 2500, 0.09.";
inline constexpr char kOutsideRangeMessage[] =
    "  Please, give a frequency from 0 to 1, or from 0% to 100%.";
inline constexpr char kCountNeedsPopulationMessage[] =
    "  Please, give the population too, as in 90 of 1000.";
inline constexpr char kCountAbovePopulationMessage[] =
    "  Please, give a count no larger than its population.";
inline constexpr char kNotWholeMessage[] =
    "  Please, give counts and populations as whole numbers.";
inline constexpr char kInZeroMessage[] =
    "  Please, give a number above 0 after in, as in 1 in 2500.";
inline constexpr char kPopulationTooSmallMessage[] = "  Please, give a population of at least 1.";
inline constexpr char kPopulationTooLargeMessage[] =
    "  Please, give a population of at most 2147483647.";
inline constexpr char kNoPopulationMessage[] =
    "  Please, type a whole number, or ENTER alone for none.";

// The largest population, as in the count dialogue.
inline constexpr int64_t kLargestPopulation = 2147483647;

enum class Verdict {
  kAccepted,
  kRefused,  // `message` says why; the question is asked again
  kSkipped,  // ENTER alone, where the question may be passed by
};

struct PopulationDecision {
  Verdict verdict = Verdict::kRefused;
  int64_t population = 0;    // with kAccepted: 1..kLargestPopulation
  std::string_view message;  // with kRefused
};

struct FrequencyDecision {
  Verdict verdict = Verdict::kRefused;
  PhenotypeFrequency value;  // with kAccepted
  std::string_view message;  // with kRefused
};

// The population size or the males counted: a whole number from 1 to kLargestPopulation;
// ENTER alone skips. Blanks around the number do not matter.
PopulationDecision DecidePopulation(std::string_view answer);

// How often the recessive phenotype (or the affected males) shows; `population` is the answer
// to the population question, 0 for none. Accepted, blanks around the words aside:
//   "90 of 1000", "90 out of 1000"  a count of its population, whole numbers (the answer's
//                                   population replaces that of the question);
//   "90"                            with a population, a whole number is a count of it;
//   "0.09"                          a fraction from 0 to 1;
//   "9%", "9 %"                     a percentage from 0 to 100;
//   "1 in 2500"                     a rate, any numbers whose quotient lies in 0..1.
// "of", "out" and "in" in any letter case. ENTER alone is refused.
FrequencyDecision DecideAffected(std::string_view answer, int64_t population);

// The affected females of an X-linked trait, in the same forms without a population question;
// ENTER alone skips.
FrequencyDecision DecideAffectedFemales(std::string_view answer);

#endif  // HW_ENTRY_PHENOTYPE_ANSWERS_H_
