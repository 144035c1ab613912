#include "report/fit_screen.h"

#include <cassert>
#include <string>
#include <string_view>

#include "console/number_text.h"
#include "console/screen.h"
#include "report/fit_text.h"

namespace {

// A table column: the genotype padded to kNameCells cells, then the observed count and the
// expected count right-aligned in their widths. Two columns and the gap take 76 cells, so
// that nothing wraps in 80 columns; counts of a population up to 2^31 - 1 fit the widths.
constexpr int kNameCells = 8;
constexpr int kObservedWidth = 12;
constexpr int kExpectedWidth = 15;
constexpr char kColumnGap[] = "  ";
// Up to this many genotypes (three alleles) the table is one column; beyond it, two.
constexpr int kOneColumnMost = 6;
// The figures' labels are padded to one width, so that the figures start in one column.
constexpr int kLabelWidth = 20;

void WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) WriteAscii(" ");
}

void WriteRightAligned(const std::string& text, int width) {
  WriteBlanks(width - static_cast<int>(text.size()));
  WriteAscii(text);
}

void WriteColumnHeader() {
  WriteAscii("  ");
  WriteAscii("Genotype");
  WriteBlanks(kNameCells - 8);
  WriteRightAligned("Observed", kObservedWidth);
  WriteRightAligned("Expected", kExpectedWidth);
}

void WriteTableEntry(const std::string& genotype, int64_t observed, double expected) {
  WriteAscii("  ");
  // The name is the user's symbols: its cells are measured as written, since a symbol may show
  // as a caret form or a stand-in of several cells.
  const int start = CursorOffset();
  Write(genotype);
  WriteBlanks(kNameCells - (CursorOffset() - start));
  WriteRightAligned(IntToText(observed), kObservedWidth);
  WriteRightAligned(FormatFixed(expected, 2, 0), kExpectedWidth);
}

void WriteLabel(std::string_view label) {
  WriteAscii("  ");
  WriteAscii(label);
  WriteBlanks(kLabelWidth - 2 - static_cast<int>(label.size()));
}

void WriteChiSquareLine(std::string_view label, const ChiSquare& test) {
  WriteLabel(label);
  WriteAscii(StatisticText(test.statistic));
  WriteAscii(" with ");
  WriteAscii(DegreesOfFreedomText(test.degrees_of_freedom));
  WriteAscii(", ");
  WriteAscii(PValueText(test.p_value));
  WriteLineEnd();
}

void WriteExactLine(const ExactTest& exact) {
  WriteLabel("Exact test");
  WriteAscii(ExactPValueText(exact));
  if (exact.method == ExactMethod::kEnumerated) {
    WriteAscii(" over all ");
    WriteAscii(IntToText(exact.tables));
    WriteAscii(exact.tables == 1 ? " table" : " tables");
  } else {
    WriteAscii(" from ");
    WriteAscii(IntToText(exact.tables));
    WriteAscii(" random tables, s.e. ");
    WriteAscii(SignificantText(exact.standard_error));
  }
  WriteLineEnd();
}

void WriteReading(const ExactTest& exact) {
  WriteAscii("At the 5% level the counts ");
  WriteAscii(exact.p_value < kSignificanceLevel ? "depart from" : "fit");
  WriteAscii(" the equilibrium (exact ");
  WriteAscii(ExactPValueText(exact));
  WriteAscii(").");
  WriteLineEnd();
}

// One class of the table: its genotype, observed and expected counts.
struct TableEntry {
  const std::string* genotype;
  int64_t observed;
  double expected;
};

void WriteTable(const TableEntry* entries, int entry_count) {
  const int columns = entry_count <= kOneColumnMost ? 1 : 2;
  const int rows = (entry_count + columns - 1) / columns;
  WriteColumnHeader();
  if (columns == 2) {
    WriteAscii(kColumnGap);
    WriteColumnHeader();
  }
  WriteLineEnd();
  // Down the first column, then down the second: the list reads top to bottom.
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int i = row + column * rows;
      if (i >= entry_count) break;
      if (column > 0) WriteAscii(kColumnGap);
      WriteTableEntry(*entries[i].genotype, entries[i].observed, entries[i].expected);
    }
    WriteLineEnd();
  }
}

void WriteHeterozygosity(const Heterozygosity& heterozygosity) {
  WriteLabel("Heterozygosity");
  WriteAscii("Ho = ");
  WriteAscii(FormatFixed(heterozygosity.observed, 5, 0));
  WriteAscii(", He = ");
  WriteAscii(FormatFixed(heterozygosity.expected, 5, 0));
  WriteAscii(", F = ");
  WriteAscii(FixationText(heterozygosity.f));
  WriteLineEnd();
}

void WriteSmallExpectedNotice() {
  WriteAscii("  Some expected counts are below 5: read the exact test, not the chi-square.");
  WriteLineEnd();
}

constexpr int kMostEntries = MaxAlleles + MaxGenotypes;

}  // namespace

void ShowAutosomalFit(const TGenotypes& genotypes, const AutosomalCounts& counts,
                      const AutosomalFit& fit) {
  const int genotype_count = counts.allele_count * (counts.allele_count + 1) / 2;
  assert(genotype_count >= 1 && genotype_count <= MaxGenotypes);
  WriteAscii("Test of the equilibrium in the studied population of ");
  WriteAscii(IntToText(fit.population));
  WriteAscii(":");
  WriteLineEnd();
  WriteLineEnd();
  TableEntry entries[MaxGenotypes];
  for (int i = 1; i <= genotype_count; ++i) {
    entries[i - 1] = {&genotypes[i], counts.genotypes[i], fit.expected[i]};
  }
  WriteTable(entries, genotype_count);
  WriteLineEnd();

  if (!fit.testable) {
    WriteAscii("Only one allele occurs in the counts: there is nothing to test.");
    WriteLineEnd();
    return;
  }
  WriteChiSquareLine("Chi-square test", fit.chi_square);
  WriteChiSquareLine("G test", fit.likelihood_ratio);
  WriteExactLine(fit.exact);
  WriteHeterozygosity(fit.heterozygosity);
  if (fit.small_expected) WriteSmallExpectedNotice();
  WriteLineEnd();
  WriteReading(fit.exact);
}

void ShowXLinkedFit(const TGenotypes& male_genotypes, const TGenotypes& female_genotypes,
                    const XLinkedCounts& counts, const XLinkedFit& fit) {
  const int k = counts.allele_count;
  const int pair_count = k * (k + 1) / 2;
  assert(k >= 1 && k <= MaxAlleles);
  // With five alleles the twenty classes take ten rows: the table follows the caption at once
  // so that the screen keeps to 25 rows.
  WriteAscii("Test of the equilibrium with ");
  WriteAscii(IntToText(fit.males));
  WriteAscii(fit.males == 1 ? " male and " : " males and ");
  WriteAscii(IntToText(fit.females));
  WriteAscii(fit.females == 1 ? " female:" : " females:");
  WriteLineEnd();
  TableEntry entries[kMostEntries];
  int entry_count = 0;
  for (int i = 1; i <= k; ++i) {
    entries[entry_count++] = {&male_genotypes[i], counts.males[i], fit.expected_males[i]};
  }
  for (int i = 1; i <= pair_count; ++i) {
    entries[entry_count++] = {&female_genotypes[i], counts.females[i], fit.expected_females[i]};
  }
  WriteTable(entries, entry_count);
  WriteLineEnd();

  if (!fit.testable) {
    WriteAscii("Only one allele occurs in the counts: there is nothing to test.");
    WriteLineEnd();
    return;
  }
  WriteChiSquareLine("Chi-square test", fit.chi_square);
  WriteExactLine(fit.exact);
  WriteLabel("Females alone");
  if (fit.females_only.testable) {
    WriteAscii("exact ");
    WriteAscii(ExactPValueText(fit.females_only.exact));
    WriteAscii(", chi-square ");
    WriteAscii(PValueText(fit.females_only.chi_square.p_value));
  } else {
    WriteAscii("one allele only: nothing to test");
  }
  WriteLineEnd();
  if (fit.small_expected) WriteSmallExpectedNotice();
  WriteLineEnd();
  WriteReading(fit.exact);
}

void ShowFitNeedsCounts() {
  WriteAscii("A test of the equilibrium needs the genotype counts: give the population size");
  WriteLineEnd();
  WriteAscii("instead of ENTER at \"Population size (ENTER = 100%) ?\".");
  WriteLineEnd();
}

void ShowMaleCountsAlone() {
  WriteAscii("Each male shows his one allele: the male counts give the allele frequencies and");
  WriteLineEnd();
  WriteAscii("fit them exactly, so they cannot depart from the equilibrium. A test needs the");
  WriteLineEnd();
  WriteAscii("female counts too: give the female population size instead of ENTER.");
  WriteLineEnd();
}
