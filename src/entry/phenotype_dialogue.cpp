/*
 * Runs the questions of the phenotype dialogue in order, handing each answer's text to its rule
 * through Ask. EnterPhenotypeFrequencies shows the hint, asks for the population and then for the
 * frequency, unless the first answer already was one. It then branches: an autosomal trait goes on
 * to the inbreeding question, an X-linked one to the affected females.
 */
#include "entry/phenotype_dialogue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "entry/answer_rules.h"
#include "entry/ask.h"
#include "entry/phenotype_answers.h"

void EnterDominantAndRecessiveAlleles(Screen& screen, TAlleles& alleles) {
  // Emptied before the questions, since the rule is given the whole list: the second question sees
  // the dominant symbol just stored.
  alleles.Fill("");
  screen.Write("Alleles:");
  screen.LineEnd();
  screen.LineEnd();
  alleles[1] = Ask(screen, kDominantAllelePrompt,
                   [&](std::string_view answer) { return DecideAlleleSymbol(answer, alleles, 0); });
  alleles[2] = Ask(screen, kRecessiveAllelePrompt,
                   [&](std::string_view answer) { return DecideAlleleSymbol(answer, alleles, 1); });
}

std::optional<double> EnterInbreeding(Screen& screen) {
  screen.LineEnd();
  for (const char* line : kInbreedingHint) {
    screen.Write(line);
    screen.LineEnd();
  }
  return Ask(screen, PromptFor(PhenotypeQuestion::kInbreeding), DecideInbreeding);
}

PhenotypeAnswers EnterPhenotypeFrequencies(Screen& screen, Inheritance inheritance,
                                           const TGenotypes& pair_genotypes,
                                           const TGenotypes& observed_genotypes) {
  const bool x_linked = inheritance == Inheritance::kXLinked;
  // The two hints are arrays of different lengths, so both become spans to give the conditional a
  // single type.
  for (const char* line : x_linked ? std::span<const char* const>(kXLinkedHint)
                                   : std::span<const char* const>(kAutosomalHint)) {
    screen.Write(line);
    screen.LineEnd();
  }
  screen.LineEnd();

  // The answer to the population question may be the frequency itself.
  const PopulationOrFrequency first =
      Ask(screen, PromptFor(x_linked ? PhenotypeQuestion::kMales : PhenotypeQuestion::kPopulation),
          DecidePhenotypePopulation);
  // 0 stands for no population, as DecideAffected expects; a frequency given early carries any
  // population of its own.
  const int64_t population_size =
      first.frequency || first.population.enter_alone ? 0 : first.population.size;
  const auto decide_affected = [&](std::string_view answer) {
    return DecideAffected(answer, population_size);
  };

  PhenotypeAnswers answers;
  // The member that does not belong to the inheritance stays empty: `affected_females` here,
  // `inbreeding` for an X-linked trait.
  if (!x_linked) {
    answers.affected =
        first.frequency ? *first.frequency
                        : Ask(screen, PromptFor(PhenotypeQuestion::kRecessive, pair_genotypes[3]),
                              decide_affected);
    answers.inbreeding = EnterInbreeding(screen);
    return answers;
  }
  answers.affected =
      first.frequency
          ? *first.frequency
          : Ask(screen, PromptFor(PhenotypeQuestion::kAffectedMales, observed_genotypes[2]),
                decide_affected);
  answers.affected_females =
      Ask(screen, PromptFor(PhenotypeQuestion::kAffectedFemales, pair_genotypes[3]),
          DecideAffectedFemales);
  return answers;
}
