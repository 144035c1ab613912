// The female sample of an X-linked trait, asked under the test option so that the equilibrium
// can be tested with both sexes: the female population size (ENTER alone: no female sample),
// then the female genotype counts, in the dialogue of the male counts.
#ifndef HW_ENTRY_FEMALE_SAMPLE_H_
#define HW_ENTRY_FEMALE_SAMPLE_H_

#include <cstdint>
#include <optional>

#include "console/screen.h"
#include "entry/genotype_counts.h"
#include "genetics/genetic_arrays.h"

// Asks on the current line until the answer is ENTER alone (std::nullopt: no female sample)
// or a whole number of at least 1: the female sample is only asked for the test, which takes
// small samples.
std::optional<int32_t> EnterFemalePopulationSize(Screen& screen);

// Fills female_counts 1..pair_count for the pair genotypes, the last deduced from
// `female_population`; the screen band from row 6 down is redrawn for each attempt.
void EnterFemaleGenotypeCounts(Screen& screen, const TGenotypes& pair_genotypes, int32_t pair_count,
                               GenotypeEntries& female_counts, int32_t female_population);

#endif  // HW_ENTRY_FEMALE_SAMPLE_H_
