#include "report/punnett_square.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_builder.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "report/report_heading.h"

namespace {

// Each column is 12 characters wide; the rule also spans the row-label column and both edges.
// The widest rule (MaxGametes columns) is written from a constant, the others from its start.
constexpr std::string_view kWidestRule =
    "-----------------------------------------------------------------";
static_assert(kWidestRule.size() == 12 * MaxGametes + 5);

void WriteRule(int32_t column_count) {
  assert(column_count >= 0 && column_count <= MaxGametes);
  LineBuilder line;
  line.Append("  ").Append(kWidestRule.substr(0, static_cast<std::size_t>(12 * column_count + 5)));
  line.WriteLine();
}

// Adds the genotype that row gamete r and column gamete c form. In the male square the mother's
// gamete (the column) comes first, as in a/-; otherwise the gamete of the lower position comes
// first, so that both cells of a heterozygote carry its name in the pair list.
void AppendCellGenotype(LineBuilder& line, const TGametes& column_gametes,
                        const TGametes& row_gametes, int row, int column, char sex) {
  const bool column_first = sex == 'M' || column <= row;
  const std::string& first = column_first ? column_gametes[column] : row_gametes[row];
  const std::string& second = column_first ? row_gametes[row] : column_gametes[column];
  line.AppendUserText(first).Append("/").AppendUserText(second);
}

// Gamete position k is allele k. A son's frequency is his mother's gamete alone, since the
// row gamete carries no allele of the trait.
double CellFrequency(const TShortFrequencies& allele_freq, int row, int column, char sex) {
  if (sex == 'M') {
    return allele_freq[column];
  }
  return allele_freq[row] * allele_freq[column];
}

}  // namespace

void DrawPunnettSquare(char linkage, const TShortFrequencies& allele_freq,
                       const TGametes& column_gametes, const TGametes& row_gametes,
                       int32_t column_count, int32_t row_count, char sex) {
  assert(column_count >= 0 && column_count <= MaxGametes);
  assert(row_count >= 0 && row_count <= MaxGametes);
  LineBuilder line;
  line.Append(EquilibriumHeading(linkage, sex)).WriteLine();
  WriteLineEnd();

  WriteRule(column_count);
  line.Append("  |   |");
  for (int c = 1; c <= column_count; ++c) {
    line.Append("     ").AppendUserText(column_gametes[c]).Append("     |");
  }
  line.WriteLine();
  WriteRule(column_count);

  for (int r = 1; r <= row_count; ++r) {
    line.Append("  | ").AppendUserText(row_gametes[r]).Append(" |");
    for (int c = 1; c <= column_count; ++c) {
      line.Append("    ");
      AppendCellGenotype(line, column_gametes, row_gametes, r, c, sex);
      line.Append("    |");
    }
    line.WriteLine();

    line.Append("  |   |");
    for (int c = 1; c <= column_count; ++c) {
      line.Append(" ")
          .Append(FormatFixed(CellFrequency(allele_freq, r, c, sex), 5, 8))
          .Append("  |");
    }
    line.WriteLine();
    WriteRule(column_count);
  }
}
