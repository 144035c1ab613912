/*
 * Asks for the two allele symbols and then for the frequencies of the recessive phenotype, each
 * question going through Ask with a rule that turns the text into a value. The population answer
 * is kept for the rule of the next question, which can then read a bare count against it. The
 * genotype lists must already hold the names of the two alleles, since the prompts take them from
 * fixed positions.
 */
#include "entry/phenotype_dialogue.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "entry/answer_rules.h"
#include "entry/ask.h"
#include "entry/phenotype_answers.h"

void EnterDominantAndRecessiveAlleles(Screen& screen, TAlleles& alleles) {
  alleles.Fill("");
  screen.Write("Alleles:");
  screen.LineEnd();
  screen.LineEnd();
  alleles[1] = Ask(screen, kDominantAllelePrompt,
                   [&](std::string_view answer) { return DecideAlleleSymbol(answer, alleles, 0); });
  // The lambda holds alleles by reference, so this rule sees the symbol just stored in alleles[1].
  alleles[2] = Ask(screen, kRecessiveAllelePrompt,
                   [&](std::string_view answer) { return DecideAlleleSymbol(answer, alleles, 1); });
}

PhenotypeAnswers EnterPhenotypeFrequencies(Screen& screen, Inheritance inheritance,
                                           const TGenotypes& pair_genotypes,
                                           const TGenotypes& observed_genotypes) {
  const bool x_linked = inheritance == Inheritance::kXLinked;
  for (const char* line : x_linked ? kXLinkedHint : kAutosomalHint) {
    screen.Write(line);
    screen.LineEnd();
  }
  screen.LineEnd();

  const PopulationAnswer population =
      Ask(screen, PromptFor(x_linked ? PhenotypeQuestion::kMales : PhenotypeQuestion::kPopulation),
          DecidePhenotypePopulation);
  const int64_t population_size = population.enter_alone ? 0 : population.size;

  PhenotypeAnswers answers;
  if (!x_linked) {
    answers.affected =
        Ask(screen, PromptFor(PhenotypeQuestion::kRecessive, pair_genotypes[3]),
            [&](std::string_view answer) { return DecideAffected(answer, population_size); });
    return answers;
  }
  // The males' list runs A/-, a/-, which puts the recessive genotype at position 2, not 3 as among
  // the pairs.
  answers.affected =
      Ask(screen, PromptFor(PhenotypeQuestion::kAffectedMales, observed_genotypes[2]),
          [&](std::string_view answer) { return DecideAffected(answer, population_size); });
  // population_size counts males here, so it is not passed on to the females' rule.
  answers.affected_females =
      Ask(screen, PromptFor(PhenotypeQuestion::kAffectedFemales, pair_genotypes[3]),
          DecideAffectedFemales);
  return answers;
}
