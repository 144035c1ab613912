// One analysis from the phenotype: the study questions, the dominant and the recessive allele,
// how often the recessive phenotype shows, then the screen of what that tells under the
// equilibrium and the Punnett squares of random mating from p and q.
#ifndef HW_DRIVER_PHENOTYPE_ANALYSIS_H_
#define HW_DRIVER_PHENOTYPE_ANALYSIS_H_

#include <optional>

#include "console/screen.h"
#include "driver/study.h"
#include "genetics/dominance.h"

// One analysis on `screen`, on the fields of `study` that the Punnett screen reads (two
// alleles, the genotype and gamete lists, p and q as the allele frequencies); the key that
// ends it is left in study.LastKey.
void RunPhenotypeAnalysis(Screen& screen, Study& study);

// From the end of a phenotype report: with `inbreeding`, its prompt and the inbreeding screen of
// F from study.AlleleFreq; then the Punnett prompt and the squares to the final key.
void ShowInbreedingThenSquares(Screen& screen, Study& study, const PhenotypeSystem& system,
                               std::optional<double> inbreeding);

#endif  // HW_DRIVER_PHENOTYPE_ANALYSIS_H_
