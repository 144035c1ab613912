// The questions of the phenotype dialogue and the rules of their answers: an answer's text in,
// a decision out (the value taken, ENTER alone passing a question by among them, or a refusal
// with the line that says why before the question comes again). Pure: the dialogue's loop
// asks (ask.h), these decide.
#ifndef HW_ENTRY_PHENOTYPE_ANSWERS_H_
#define HW_ENTRY_PHENOTYPE_ANSWERS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entry/answer_rules.h"
#include "genetics/recessive_phenotype.h"

// The allele symbols, asked below "Alleles:" as in the count dialogue: the first is the
// dominant allele, the second the recessive one.
inline constexpr char kDominantAllelePrompt[] = "  Dominant allele  ? ";
inline constexpr char kRecessiveAllelePrompt[] = "  Recessive allele ? ";

// The lines above the frequency questions, saying which forms an answer may take.
inline constexpr const char* kAutosomalHint[] = {
    "How often the recessive phenotype shows: a count (90 of 1000, or the population",
    "size, then 90), a fraction (0.09), a percentage (9%) or a rate (1 in 2500).",
    "For the dominant phenotype instead, add dominant: 84% dominant, 840 dominant.",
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
  kInbreeding,       // the inbreeding coefficient of the parents' mating, ENTER alone for none
};

// A question's prompt: its label, blanks up to the answer column that every question of the
// dialogue shares, and "? ". `genotype` is the recessive genotype's name (a/a, or a/- for the
// affected males), which the labels of the frequency questions hold in its printable form
// (PrintableForm, screen_text.h), so that the blanks can allow for the cells it takes; the
// population questions name none.
std::string PromptFor(PhenotypeQuestion question, std::string_view genotype = {});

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
    "  Please, type a whole number, a frequency such as 1 in 2500, or ENTER alone.";
inline constexpr char kNoInbreedingMessage[] =
    "  Please, type F as a fraction from 0 to 1: 1/16, 0.0625 or 6.25%.";

// The word after a share or count of the dominant phenotype, in any letter case.
inline constexpr char kDominantWord[] = "DOMINANT";

// The lines above the question of inbreeding: what F is, and its common values.
inline constexpr const char* kInbreedingHint[] = {
    "If the parents are related: the inbreeding coefficient F of their children,",
    "first cousins 1/16, second cousins 1/64, uncle and niece 1/8.",
};

// The largest population, as in the count dialogue.
inline constexpr int64_t kLargestPopulation = 2147483647;

// The population size or the males counted: a whole number from 1 to kLargestPopulation, or
// ENTER alone for none. Blanks around the number do not matter. An answer that the frequency
// question takes ("1 in 2500", "1/2500", "9%", "0.09") is taken as its answer, which the
// dialogue then does not ask.
struct PopulationOrFrequency {
  PopulationAnswer population;                  // without `frequency`
  std::optional<PhenotypeFrequency> frequency;  // the answer of the frequency question
};
Decision<PopulationOrFrequency> DecidePhenotypePopulation(std::string_view answer);

// How often the recessive phenotype (or the affected males) shows; `population` is the answer
// to the population question, 0 for none. Accepted, blanks around the words aside:
//   "90 of 1000", "90 out of 1000"  a count of its population, whole numbers (the answer's
//                                   population replaces that of the question);
//   "90"                            with a population, a number typed whole (digits alone)
//                                   is a count of it;
//   "0.09", "1.0"                   a fraction from 0 to 1;
//   "9%", "9 %"                     a percentage from 0 to 100;
//   "1 in 2500", "1/2500"           a rate, any numbers whose quotient lies in 0..1;
//   any of these, then "dominant"   how often the dominant phenotype shows: the recessive
//                                   phenotype is the rest (dominant_given).
// "of", "out", "in" and "dominant" in any letter case. ENTER alone is refused.
Decision<PhenotypeFrequency> DecideAffected(std::string_view answer, int64_t population);

// The affected females of an X-linked trait, in the same forms without a population question;
// ENTER alone takes std::nullopt: not known.
Decision<std::optional<PhenotypeFrequency>> DecideAffectedFemales(std::string_view answer);

// The inbreeding coefficient F: a fraction, a rate or a percentage from 0 to 1 ("1/16",
// "0.0625", "1 in 16", "6.25%"); ENTER alone takes std::nullopt: random mating.
Decision<std::optional<double>> DecideInbreeding(std::string_view answer);

#endif  // HW_ENTRY_PHENOTYPE_ANSWERS_H_
