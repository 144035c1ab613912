// The equilibrium table of the report screen: a heading, an empty line and one line per
// genotype with its frequency to 5 decimals.
#ifndef HW_REPORT_EQUILIBRIUM_TABLE_H_
#define HW_REPORT_EQUILIBRIUM_TABLE_H_

#include <cstdint>

#include "console/screen.h"
#include "text/screen_text.h"
#include "genetics/genetic_arrays.h"
#include "report/headings.h"

// The table of `genotypes` 1..count (0 to MaxGenotypes) with their frequencies.
ScreenText EquilibriumTableText(Inheritance inheritance, const TGenotypes& genotypes,
                                const TLongFrequencies& frequencies, int32_t count, Sex sex);

// Writes the table; `linkage` 'X' and `sex` 'M' choose the heading.
void ShowEquilibriumTable(Screen& screen, char linkage, const TGenotypes& genotypes,
                          const TLongFrequencies& frequencies, int32_t count, char sex);

#endif  // HW_REPORT_EQUILIBRIUM_TABLE_H_
