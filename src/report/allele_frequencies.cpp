#include "report/allele_frequencies.h"

#include "console/number_text.h"

ScreenText AlleleFrequencyText(const TAlleles& alleles, int32_t allele_count,
                               const TShortFrequencies& allele_freq) {
  ScreenText text;
  TextRow& line = text.AddRow();
  line.Add("Allele frequencies: ");
  for (int i = 1; i <= allele_count; ++i) {
    line.AddUser(alleles[i]).Add(": ").Add(FormatFixed(allele_freq[i], 5, 0));
    line.Add(i < allele_count ? ", " : ".");
  }
  return text;
}
