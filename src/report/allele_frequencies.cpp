#include "report/allele_frequencies.h"

#include "text/number_text.h"

namespace {

constexpr char kLabel[] = "Allele frequencies: ";
// Five alleles of one-cell symbols fill 79 cells; symbols shown in two cells would pass the
// window's edge: the entries go on below the label instead.
constexpr int kWidestRow = 79;

}  // namespace

ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq) {
  return AlleleFrequencyText(alleles, allele_count, allele_freq, kLabel);
}

ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq, std::string_view label) {
  ScreenText text;
  TextRow line;
  line.Add(label);
  for (int i = 1; i <= allele_count; ++i) {
    TextRow entry;
    entry.AddUser(alleles[i]).Add(": ").Add(FormatFixed(allele_freq[i], 5, 0));
    // The entry is followed by its "," or the final ".", which must fit the row as well.
    const bool first = i == 1;
    if (!first && line.Cells() + 2 + entry.Cells() + 1 > kWidestRow) {
      line.Add(",");
      text.AddRow(line);
      line = TextRow();
      line.Blanks(DisplayCells(label));
    } else if (!first) {
      line.Add(", ");
    }
    line.Append(entry);
  }
  line.Add(".");
  text.AddRow(line);
  return text;
}
