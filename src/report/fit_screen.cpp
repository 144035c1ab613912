#include "report/fit_screen.h"

#include <cassert>
#include <string>
#include <string_view>

#include "console/number_text.h"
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

constexpr char kNothingToTest[] = "Only one allele occurs in the counts: there is nothing to test.";

void AddColumnHeader(TextRow& row) {
  const int start = row.Cells();
  row.Add("  ").Add("Genotype").PadTo(start + 2 + kNameCells);
  row.AddRight("Observed", kObservedWidth).AddRight("Expected", kExpectedWidth);
}

void AddTableEntry(TextRow& row, const std::string& genotype, int64_t observed, double expected) {
  row.Add("  ");
  // The name is the user's symbols: a symbol may show as a caret form or a stand-in of several
  // cells, so it is padded by the cells it shows.
  const int start = row.Cells();
  row.AddUser(genotype).PadTo(start + kNameCells);
  row.AddRight(IntToText(observed), kObservedWidth);
  row.AddRight(FormatFixed(expected, 2, 0), kExpectedWidth);
}

TextRow Labelled(std::string_view label) {
  TextRow row;
  row.Add("  ").Add(label).PadTo(kLabelWidth);
  return row;
}

TextRow ChiSquareLine(std::string_view label, const ChiSquare& test) {
  TextRow row = Labelled(label);
  row.Add(StatisticText(test.statistic)).Add(" with ");
  row.Add(DegreesOfFreedomText(test.degrees_of_freedom)).Add(", ").Add(PValueText(test.p_value));
  return row;
}

TextRow ExactLine(const ExactTest& exact) {
  TextRow row = Labelled("Exact test");
  row.Add(ExactPValueText(exact));
  if (exact.method == ExactMethod::kEnumerated) {
    row.Add(" over all ")
        .Add(IntToText(exact.tables))
        .Add(exact.tables == 1 ? " table" : " tables");
  } else {
    row.Add(" from ").Add(IntToText(exact.tables)).Add(" random tables, s.e. ");
    row.Add(SignificantText(exact.standard_error));
  }
  return row;
}

TextRow Reading(const ExactTest& exact) {
  TextRow row;
  row.Add("At the 5% level the counts ")
      .Add(exact.p_value < kSignificanceLevel ? "depart from" : "fit")
      .Add(" the equilibrium (exact ")
      .Add(ExactPValueText(exact))
      .Add(").");
  return row;
}

// One class of the table: its genotype, observed and expected counts.
struct TableEntry {
  const std::string* genotype;
  int64_t observed;
  double expected;
};

void AddTable(ScreenText& text, const TableEntry* entries, int entry_count) {
  const int columns = entry_count <= kOneColumnMost ? 1 : 2;
  const int rows = (entry_count + columns - 1) / columns;
  TextRow& header = text.AddRow();
  AddColumnHeader(header);
  if (columns == 2) {
    header.Add(kColumnGap);
    AddColumnHeader(header);
  }
  // Down the first column, then down the second: the list reads top to bottom.
  for (int row = 0; row < rows; ++row) {
    TextRow& line = text.AddRow();
    for (int column = 0; column < columns; ++column) {
      const int i = row + column * rows;
      if (i >= entry_count) break;
      if (column > 0) line.Add(kColumnGap);
      AddTableEntry(line, *entries[i].genotype, entries[i].observed, entries[i].expected);
    }
  }
}

TextRow HeterozygosityLine(const Heterozygosity& heterozygosity) {
  TextRow row = Labelled("Heterozygosity");
  row.Add("Ho = ").Add(FormatFixed(heterozygosity.observed, 5, 0));
  row.Add(", He = ").Add(FormatFixed(heterozygosity.expected, 5, 0));
  row.Add(", F = ").Add(FixationText(heterozygosity.f));
  return row;
}

TextRow SmallExpectedNotice() {
  TextRow row;
  row.Add("  Some expected counts are below 5: read the exact test, not the chi-square.");
  return row;
}

constexpr int kMostEntries = MaxAlleles + MaxGenotypes;

}  // namespace

ScreenText AutosomalFitText(const TGenotypes& genotypes, const AutosomalCounts& counts,
                            const AutosomalFit& fit) {
  const int genotype_count = counts.allele_count * (counts.allele_count + 1) / 2;
  assert(genotype_count >= 1 && genotype_count <= MaxGenotypes);
  ScreenText text;
  text.AddRow()
      .Add("Test of the equilibrium in the studied population of ")
      .Add(IntToText(fit.population))
      .Add(":");
  text.AddEmptyRow();
  TableEntry entries[MaxGenotypes];
  for (int i = 1; i <= genotype_count; ++i) {
    entries[i - 1] = {&genotypes[i], counts.genotypes[i], fit.expected[i]};
  }
  AddTable(text, entries, genotype_count);
  text.AddEmptyRow();

  if (!fit.testable) {
    text.AddRow().Add(kNothingToTest);
    return text;
  }
  text.AddRow(ChiSquareLine("Chi-square test", fit.chi_square));
  text.AddRow(ChiSquareLine("G test", fit.likelihood_ratio));
  text.AddRow(ExactLine(fit.exact));
  text.AddRow(HeterozygosityLine(fit.heterozygosity));
  if (fit.small_expected) text.AddRow(SmallExpectedNotice());
  text.AddEmptyRow();
  text.AddRow(Reading(fit.exact));
  return text;
}

ScreenText XLinkedFitText(const TGenotypes& male_genotypes, const TGenotypes& female_genotypes,
                          const XLinkedCounts& counts, const XLinkedFit& fit) {
  const int k = counts.allele_count;
  const int pair_count = k * (k + 1) / 2;
  assert(k >= 1 && k <= MaxAlleles);
  ScreenText text;
  // With five alleles the twenty classes take ten rows: the table follows the caption at once
  // so that the screen keeps to 25 rows.
  text.AddRow()
      .Add("Test of the equilibrium with ")
      .Add(IntToText(fit.males))
      .Add(fit.males == 1 ? " male and " : " males and ")
      .Add(IntToText(fit.females))
      .Add(fit.females == 1 ? " female:" : " females:");
  TableEntry entries[kMostEntries];
  int entry_count = 0;
  for (int i = 1; i <= k; ++i) {
    entries[entry_count++] = {&male_genotypes[i], counts.males[i], fit.expected_males[i]};
  }
  for (int i = 1; i <= pair_count; ++i) {
    entries[entry_count++] = {&female_genotypes[i], counts.females[i], fit.expected_females[i]};
  }
  AddTable(text, entries, entry_count);
  text.AddEmptyRow();

  if (!fit.testable) {
    text.AddRow().Add(kNothingToTest);
    return text;
  }
  text.AddRow(ChiSquareLine("Chi-square test", fit.chi_square));
  text.AddRow(ExactLine(fit.exact));
  TextRow females = Labelled("Females alone");
  if (fit.females_only.testable) {
    females.Add("exact ").Add(ExactPValueText(fit.females_only.exact));
    females.Add(", chi-square ").Add(PValueText(fit.females_only.chi_square.p_value));
  } else {
    females.Add("one allele only: nothing to test");
  }
  text.AddRow(females);
  if (fit.small_expected) text.AddRow(SmallExpectedNotice());
  text.AddEmptyRow();
  text.AddRow(Reading(fit.exact));
  return text;
}

ScreenText FitNeedsCountsText() {
  ScreenText text;
  text.AddRow().Add(
      "A test of the equilibrium needs the genotype counts: give the population size");
  text.AddRow().Add("instead of ENTER at \"Population size (ENTER = 100%) ?\".");
  return text;
}

ScreenText MaleCountsAloneText() {
  ScreenText text;
  text.AddRow().Add(
      "Each male shows his one allele: the male counts give the allele frequencies and");
  text.AddRow().Add(
      "fit them exactly, so they cannot depart from the equilibrium. A test needs the");
  text.AddRow().Add("female counts too: give the female population size instead of ENTER.");
  return text;
}
