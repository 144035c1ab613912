/*
 * Builds the table as text and then shows it, so the rows can be composed without a screen; the
 * showing function turns its two character codes into enums and passes everything else on.
 */
#include "report/equilibrium_table.h"

#include <cassert>

#include "text/number_text.h"

ScreenText EquilibriumTableText(Inheritance inheritance, const TGenotypes& genotypes,
                                const TLongFrequencies& frequencies, int32_t count, Sex sex) {
  // Count 0 is allowed and leaves the heading and the empty line.
  assert(count >= 0 && count <= MaxGenotypes);
  ScreenText table;
  table.AddRow().Add(EquilibriumHeading(inheritance, sex));
  table.AddEmptyRow();
  for (int i = 1; i <= count; ++i) {
    table.AddRow()
        .Add("  Genotype ")
        .AddUser(genotypes[i])
        .Add("  ")
        .Add(FormatFixed(frequencies[i], 5, 0));
  }
  return table;
}

void ShowEquilibriumTable(Screen& screen, char linkage, const TGenotypes& genotypes,
                          const TLongFrequencies& frequencies, int32_t count, char sex) {
  screen.Show(
      EquilibriumTableText(InheritanceOf(linkage), genotypes, frequencies, count, SexOf(sex)));
}
