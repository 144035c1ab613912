// The questions of the phenotype dialogue that the study description does not ask: the two
// allele symbols, the dominant one first, and how often the recessive phenotype shows (for an
// X-linked trait the affected males, and the affected females when known). Each question is
// asked again until its rule (phenotype_answers.h) takes the answer.
#ifndef HW_ENTRY_PHENOTYPE_DIALOGUE_H_
#define HW_ENTRY_PHENOTYPE_DIALOGUE_H_

#include <optional>

#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "genetics/inheritance.h"
#include "genetics/recessive_phenotype.h"

// "Alleles:", an empty line, then the dominant allele into alleles[1] and the recessive one
// into alleles[2], by the rule of every allele symbol; the other positions are emptied.
void EnterDominantAndRecessiveAlleles(Screen& screen, TAlleles& alleles);

// The answers of the frequency questions.
struct PhenotypeAnswers {
  PhenotypeFrequency affected;  // the recessive phenotype, or the affected males
  std::optional<PhenotypeFrequency> affected_females;  // X-linked, when known
  std::optional<double> inbreeding;  // autosomal: F of the parents' mating, when given
};

// An empty line, the lines on what F is and its common values, and the question of F; ENTER
// alone gives std::nullopt.
std::optional<double> EnterInbreeding(Screen& screen);

// From the cursor's line: the lines on the forms an answer may take, an empty line, the
// population question (the males counted for an X-linked trait), whose answer may be the
// frequency itself, the frequency questions, and for an autosomal trait the inbreeding
// question.
// `pair_genotypes` and `observed_genotypes` are the lists of the two alleles (A/A, A/a, a/a
// and, X-linked, A/-, a/-), whose recessive genotypes the prompts name.
PhenotypeAnswers EnterPhenotypeFrequencies(Screen& screen, Inheritance inheritance,
                                           const TGenotypes& pair_genotypes,
                                           const TGenotypes& observed_genotypes);

#endif  // HW_ENTRY_PHENOTYPE_DIALOGUE_H_
