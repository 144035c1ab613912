// One analysis from the phenotype: the study questions, the dominant and the recessive allele,
// how often the recessive phenotype shows, then the screen of what that tells under the
// equilibrium and the Punnett squares of random mating from p and q.
#ifndef HW_DRIVER_PHENOTYPE_ANALYSIS_H_
#define HW_DRIVER_PHENOTYPE_ANALYSIS_H_

#include "console/screen.h"
#include "driver/study.h"

// One analysis on `screen`, on the fields of `study` that the Punnett screen reads (two
// alleles, the genotype and gamete lists, p and q as the allele frequencies); the key that
// ends it is left in study.LastKey.
void RunPhenotypeAnalysis(Screen& screen, Study& study);

#endif  // HW_DRIVER_PHENOTYPE_ANALYSIS_H_
