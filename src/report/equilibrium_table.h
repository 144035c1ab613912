// The equilibrium table of the report screen: a heading, an empty line and one line per
// genotype with its frequency to 5 decimals.
#ifndef HW_REPORT_EQUILIBRIUM_TABLE_H_
#define HW_REPORT_EQUILIBRIUM_TABLE_H_

#include <cstdint>

#include "genetics/genetic_arrays.h"

void ShowEquilibriumTable(char linkage, const TGenotypes& genotypes,
                          const TLongFrequencies& frequencies, int32_t count, char sex);

#endif  // HW_REPORT_EQUILIBRIUM_TABLE_H_
