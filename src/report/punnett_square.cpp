#include "report/punnett_square.h"

#include <cassert>
#include <string>

#include "text/number_text.h"

namespace {

// Each column is 12 cells wide: 11 for its text, centred, and its bar. The row labels stand in
// a column of 3 cells; the rule also spans it and both edges. Symbols may show in a printable
// form of two cells (^A, ^I), so every text is centred by the cells it shows.
constexpr int kCellText = 11;
constexpr int kLabelText = 3;

int RuleLength(int32_t column_count) { return 12 * column_count + 5; }

TextRow Shown(const std::string& gamete) {
  TextRow text;
  text.AddUser(gamete);
  return text;
}

TextRow Rule(int32_t column_count) {
  TextRow rule;
  rule.Add("  ").Add(std::string(static_cast<std::size_t>(RuleLength(column_count)), '-'));
  return rule;
}

// The genotype that row gamete r and column gamete c form. In the male square the mother's
// gamete (the column) comes first, as in a/-; otherwise the gamete of the lower position comes
// first, so that both cells of a heterozygote carry its name in the pair list.
TextRow CellGenotype(const TGametes& column_gametes, const TGametes& row_gametes, int row,
                     int column, Sex sex) {
  const bool column_first = sex == Sex::kMale || column <= row;
  const std::string& first = column_first ? column_gametes[column] : row_gametes[row];
  const std::string& second = column_first ? row_gametes[row] : column_gametes[column];
  TextRow genotype;
  genotype.AddUser(first).Add("/").AddUser(second);
  return genotype;
}

// Gamete position k is allele k. A son's frequency is his mother's gamete alone, since the
// row gamete carries no allele of the trait.
double CellFrequency(const TShortFrequencies& allele_freq, int row, int column, Sex sex) {
  if (sex == Sex::kMale) return allele_freq[column];
  return allele_freq[row] * allele_freq[column];
}

}  // namespace

ScreenText PunnettSquareText(Inheritance inheritance, const TShortFrequencies& allele_freq,
                             const TGametes& column_gametes, const TGametes& row_gametes,
                             int32_t column_count, int32_t row_count, Sex sex) {
  assert(column_count >= 0 && column_count <= MaxGametes);
  assert(row_count >= 0 && row_count <= MaxGametes);
  ScreenText square;
  square.AddRow().Add(EquilibriumHeading(inheritance, sex));
  square.AddEmptyRow();

  square.AddRow(Rule(column_count));
  TextRow& header = square.AddRow();
  header.Add("  |   |");
  for (int c = 1; c <= column_count; ++c) {
    header.AddCentred(Shown(column_gametes[c]), kCellText).Add("|");
  }
  square.AddRow(Rule(column_count));

  for (int r = 1; r <= row_count; ++r) {
    TextRow& genotypes = square.AddRow();
    genotypes.Add("  |").AddCentred(Shown(row_gametes[r]), kLabelText).Add("|");
    for (int c = 1; c <= column_count; ++c) {
      genotypes.AddCentred(CellGenotype(column_gametes, row_gametes, r, c, sex), kCellText)
          .Add("|");
    }
    TextRow& frequencies = square.AddRow();
    frequencies.Add("  |   |");
    for (int c = 1; c <= column_count; ++c) {
      frequencies.Add(" ").Add(FormatFixed(CellFrequency(allele_freq, r, c, sex), 5, 8)).Add("  |");
    }
    square.AddRow(Rule(column_count));
  }
  return square;
}

void DrawPunnettSquare(Screen& screen, char linkage, const TShortFrequencies& allele_freq,
                       const TGametes& column_gametes, const TGametes& row_gametes,
                       int32_t column_count, int32_t row_count, char sex) {
  screen.Show(PunnettSquareText(InheritanceOf(linkage), allele_freq, column_gametes, row_gametes,
                                column_count, row_count, SexOf(sex)));
}
