// The inbreeding screen: the genotype frequencies among children of parents whose inbreeding
// coefficient is F beside those of random mating, and how much more often the recessive
// phenotype shows among them. Pure: rows composed from what genetics computed, at most
// kInbreedingTextRows rows of at most 79 cells below the title banner, whatever the symbols.
#ifndef HW_REPORT_INBREEDING_SCREEN_H_
#define HW_REPORT_INBREEDING_SCREEN_H_

#include "genetics/dominance.h"
#include "genetics/genetic_arrays.h"
#include "text/screen_text.h"

// The most rows that InbreedingText gives (five alleles: fifteen genotypes in two columns).
inline constexpr int kInbreedingTextRows = 16;

// `figures` of `system`, whose genotypes `pair_genotypes` names in pair order.
ScreenText InbreedingText(const PhenotypeSystem& system, const TGenotypes& pair_genotypes,
                          const InbreedingFigures& figures);

// "1/16 = 0.06250, as for first cousins" for the common values, else "0.03000".
std::string InbreedingCoefficientText(double f);

#endif  // HW_REPORT_INBREEDING_SCREEN_H_
