#include "report/equilibrium_table.h"

#include <cassert>
#include <cstdint>

#include "console/line_builder.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "report/report_heading.h"

void ShowEquilibriumTable(char linkage, const TGenotypes& genotypes,
                          const TLongFrequencies& frequencies, int32_t count, char sex) {
  assert(count >= 0 && count <= MaxGenotypes);
  LineBuilder line;
  line.Append(EquilibriumHeading(linkage, sex)).WriteLine();
  WriteLineEnd();
  for (int i = 1; i <= count; ++i) {
    line.Append("  Genotype ").AppendUserText(genotypes[i]).Append("  ");
    line.Append(FormatFixed(frequencies[i], 5, 0)).WriteLine();
  }
}
