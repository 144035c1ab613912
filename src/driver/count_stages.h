// The count dialogue's stages up to the genotypes, which the analysis of genotype counts and
// the one of generations (--evolve) share: the study's description, the allele symbols and
// their genotype lists, the population size and the genotype counts or percentages.
#ifndef HW_DRIVER_COUNT_STAGES_H_
#define HW_DRIVER_COUNT_STAGES_H_

#include <cstdint>

#include "console/screen.h"
#include "driver/study.h"

// Fills the study from its description to its genotype entries; a population below
// `smallest_population` is refused.
void EnterStudyAndGenotypes(Screen& screen, Study& study, int32_t smallest_population);

#endif  // HW_DRIVER_COUNT_STAGES_H_
