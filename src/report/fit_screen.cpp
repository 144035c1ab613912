#include "report/fit_screen.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/pair_order.h"
#include "report/fit_text.h"
#include "text/number_text.h"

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
// No figure's row is wider than this, so that none wraps in 80 columns.
constexpr int kWidestRow = 79;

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
  row.Add(StatisticText(test.statistic, test.p_value)).Add(" with ");
  row.Add(DegreesOfFreedomText(test.degrees_of_freedom)).Add(", ").Add(PValueText(test.p_value));
  return row;
}

// What an exact p of two alleles adds up, in a student's words: the heterozygote's name and the
// count observed. Without it (more alleles, or both sexes at once) the sentence speaks of counts.
struct ExactSubject {
  const std::string* heterozygote = nullptr;
  int64_t observed = 0;
};

TextRow ExactLine(const ExactTest& exact, const ExactSubject& subject) {
  TextRow row = Labelled("Exact test");
  row.Add(ExactPValueText(exact));
  if (exact.method == ExactMethod::kEnumerated) {
    // The chance of counts as unlikely as these or less, named as far as the row holds it: a
    // long heterozygote name or count leaves the general words.
    if (subject.heterozygote != nullptr) {
      TextRow named = row;
      named.Add(": chance of ").AddUser(*subject.heterozygote).Add(" counts no more likely than ");
      named.Add(IntToText(subject.observed));
      if (named.Cells() <= kWidestRow) return named;
    }
    TextRow general = row;
    general.Add(": chance of counts no more likely than these");
    if (general.Cells() <= kWidestRow) return general;
  } else if (exact.p_value == 0) {
    row.Add(": none of ").Add(IntToText(exact.tables)).Add(" random tables as extreme");
  } else if (exact.p_value == 1) {
    row.Add(": all of ").Add(IntToText(exact.tables)).Add(" random tables as extreme");
  } else {
    row.Add(" from ").Add(IntToText(exact.tables)).Add(" random tables, s.e. ");
    row.Add(SignificantText(exact.standard_error));
  }
  return row;
}

// A sampled p's convention, on a row of its own below the exact test where there is room.
TextRow SampledNote(const ExactTest& exact) {
  TextRow row = Labelled("");
  if (exact.p_value == 0) {
    row.Add("(the bound holds with 95% confidence)");
  } else {
    row.Add("(the share of them no more probable than the observed one)");
  }
  return row;
}

TextRow MidPLine(const ExactTest& exact) {
  TextRow row = Labelled("Exact mid-p");
  row.Add(MidPValueText(exact));
  // Lancaster's mid-p halves every table as probable as the observed one, not that table alone;
  // the words keep the row to 79 cells beside the longest p ("p = 1.234e-100").
  row.Add(", tables as probable as observed counted half");
  return row;
}

TextRow OneSidedLine(const OneSidedExact& one_sided) {
  TextRow row = Labelled("One-sided exact");
  row.Add("too few heterozygotes ").Add(PValueText(one_sided.deficit));
  row.Add(", too many ").Add(PValueText(one_sided.excess));
  return row;
}

TextRow SexesLine(const SexDifference& sexes) {
  TextRow row = Labelled("Sexes alike");
  row.Add("exact ").Add(ExactPValueText(sexes.exact));
  row.Add(", chi-square ").Add(PValueText(sexes.chi_square.p_value));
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

// The pair position of the heterozygote of the two alleles that occur: the one heterozygote
// that the equilibrium expects.
int HeterozygotePosition(const AutosomalCounts& counts, const AutosomalFit& fit) {
  int heterozygote = 0;
  ForEachPair(counts.allele_count, [&](int position, int i, int j) {
    if (i != j && fit.expected[position] > 0) heterozygote = position;
  });
  return heterozygote;
}

}  // namespace

ScreenText AutosomalFitText(const TGenotypes& genotypes, const AutosomalCounts& counts,
                            const AutosomalFit& fit) {
  const int genotype_count = counts.allele_count * (counts.allele_count + 1) / 2;
  assert(genotype_count >= 1 && genotype_count <= MaxGenotypes);
  ScreenText head;
  head.AddRow()
      .Add("Test of the equilibrium in the studied population of ")
      .Add(IntToText(fit.population))
      .Add(":");
  TableEntry entries[MaxGenotypes];
  for (int i = 1; i <= genotype_count; ++i) {
    entries[i - 1] = {&genotypes[i], counts.genotypes[i], fit.expected[i]};
  }
  ScreenText table;
  AddTable(table, entries, genotype_count);

  ScreenText text;
  if (!fit.testable) {
    text.Append(head).AddEmptyRow().Append(table).AddEmptyRow();
    text.AddRow().Add(kNothingToTest);
    return text;
  }
  // The rows every screen has, then those that the window's rows leave room for, in order of
  // their weight: the blank lines around the table, the sampled p's convention, the mid-p and
  // for two alleles the one-sided p. The working shows them all.
  const int fixed = static_cast<int>(head.rows().size() + table.rows().size()) + 4 +
                    (fit.small_expected ? 1 : 0) + 2;
  int room = kFitBodyRows - fixed;
  auto take = [&room] { return room-- > 0; };
  const bool caption_gap = take();
  const bool table_gap = take();
  std::vector<TextRow> extras;
  const bool sampled = fit.exact.method == ExactMethod::kSampled;
  if (sampled) extras.push_back(SampledNote(fit.exact));
  extras.push_back(MidPLine(fit.exact));
  if (fit.one_sided.known) extras.push_back(OneSidedLine(fit.one_sided));
  const int shown = std::clamp(room, 0, static_cast<int>(extras.size()));

  text.Append(head);
  if (caption_gap) text.AddEmptyRow();
  text.Append(table);
  if (table_gap) text.AddEmptyRow();
  text.AddRow(ChiSquareLine("Chi-square test", fit.chi_square));
  text.AddRow(ChiSquareLine("G test", fit.likelihood_ratio));
  ExactSubject subject;
  if (fit.one_sided.known) {
    const int heterozygote = HeterozygotePosition(counts, fit);
    subject = {&genotypes[heterozygote], counts.genotypes[heterozygote]};
  }
  text.AddRow(ExactLine(fit.exact, subject));
  for (int i = 0; i < shown; ++i) text.AddRow(extras[static_cast<std::size_t>(i)]);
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
  ScreenText head;
  head.AddRow()
      .Add("Test of the equilibrium with ")
      .Add(IntToText(fit.males))
      .Add(fit.males == 1 ? " male and " : " males and ")
      .Add(IntToText(fit.females))
      .Add(fit.females == 1 ? " female:" : " females:");
  ScreenText table;
  TableEntry entries[kMostEntries];
  int entry_count = 0;
  for (int i = 1; i <= k; ++i) {
    entries[entry_count++] = {&male_genotypes[i], counts.males[i], fit.expected_males[i]};
  }
  for (int i = 1; i <= pair_count; ++i) {
    entries[entry_count++] = {&female_genotypes[i], counts.females[i], fit.expected_females[i]};
  }
  AddTable(table, entries, entry_count);

  ScreenText text;
  if (!fit.testable) {
    text.Append(head).AddEmptyRow().Append(table).AddEmptyRow();
    text.AddRow().Add(kNothingToTest);
    return text;
  }
  TextRow females = Labelled("Females alone");
  if (fit.females_only.testable) {
    females.Add("exact ").Add(ExactPValueText(fit.females_only.exact));
    females.Add(", chi-square ").Add(PValueText(fit.females_only.chi_square.p_value));
  } else {
    females.Add("one allele only: nothing to test");
  }
  // The rows every screen has, then those the window leaves room for, by their weight: what
  // tells a joint test that fails apart from females that fit, the sampled p's convention,
  // the mid-p, and the blank lines around the table. The working shows them all.
  const int fixed = static_cast<int>(head.rows().size() + table.rows().size()) + 3 +
                    (fit.small_expected ? 1 : 0) + 2;
  int room = kFitBodyRows - fixed;
  auto take = [&room] { return room-- > 0; };
  const bool sexes = fit.sexes.testable && take();
  const bool note = fit.exact.method == ExactMethod::kSampled && take();
  const bool mid_p = take();
  const bool caption_gap = take();
  const bool table_gap = take();

  text.Append(head);
  if (caption_gap) text.AddEmptyRow();
  text.Append(table);
  if (table_gap) text.AddEmptyRow();
  text.AddRow(ChiSquareLine("Chi-square test", fit.chi_square));
  text.AddRow(ExactLine(fit.exact, {}));
  if (note) text.AddRow(SampledNote(fit.exact));
  if (mid_p) text.AddRow(MidPLine(fit.exact));
  text.AddRow(females);
  if (sexes) text.AddRow(SexesLine(fit.sexes));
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
