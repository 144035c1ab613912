// The questions of a phenotype analysis of three to five alleles with dominance: the kind of
// system (a dominance series in the order the alleles are typed, or ABO-like), said in words
// once chosen, the allele symbols, and the population and phenotype counts, the last deduced and
// the list confirmed as in the count dialogue. Each question is asked again until its rule
// takes the answer; a refusal says why.
#ifndef HW_ENTRY_DOMINANCE_DIALOGUE_H_
#define HW_ENTRY_DOMINANCE_DIALOGUE_H_

#include <string>
#include <string_view>

#include "console/screen.h"
#include "entry/answer_rules.h"
#include "genetics/dominance.h"
#include "genetics/genetic_arrays.h"

// The lines above the question of the kind, and the question.
inline constexpr const char* kDominanceKindHint[] = {
    "  1: a dominance series, each allele dominant over those typed after it",
    "  2: ABO-like, the first two codominant, both dominant over the others",
};
inline constexpr char kDominanceKindPrompt[] = "Kind of system (1/2)   ? ";
inline constexpr char kDominanceKindMessage[] = "  Please, type 1 or 2.";

// 1 for a series, 2 for ABO-like; blanks around the digit do not matter.
Decision<DominanceKind> DecideDominanceKind(std::string_view answer);

// The system in words, with the alleles' numbers before their symbols are typed ("ABO-like:
// alleles 1 and 2 codominant, both dominant over 3.") or with the symbols after ("A dominance
// series: C > h > m > c, each dominant over those after it.").
std::string SystemInWords(const PhenotypeSystem& system, const TAlleles& alleles = {});

// The lines on the kinds, the question of the kind, an empty line, the system in words, an
// empty line, then each allele's symbol ("  Allele 1 ? "). Fills alleles 1..alleles.
PhenotypeSystem EnterDominanceSystem(Screen& screen, int alleles, TAlleles& symbols);

// The label of phenotype m at its question: its name and its genotypes, "A (A/A, A/O)".
std::string PhenotypeLabel(const PhenotypeSystem& system, const TGenotypes& pair_genotypes,
                           const TAlleles& alleles, int m);

// The phenotype values as the user confirmed them: whole counts of the population, or
// percentages of 100.
struct PhenotypeEntries {
  bool percent_mode = false;
  int32_t population_size = 0;  // 100 in percentage mode
  TPhenotypeValues values;      // 1..PhenotypeCount(system)
};

// From the cursor's row (row 4 under the banner): the population size (ENTER alone for
// percentages), then the phenotypes' values from row 6 with the last deduced.
PhenotypeEntries EnterPhenotypeCounts(Screen& screen, const PhenotypeSystem& system,
                                      const TGenotypes& pair_genotypes, const TAlleles& alleles);

#endif  // HW_ENTRY_DOMINANCE_DIALOGUE_H_
