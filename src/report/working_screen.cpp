/*
 * Turns the figures of a finished equilibrium test into numbered text pages. The builder functions
 * put one stage of the working each into a Block of rows; AutosomalWorkingPages and
 * XLinkedWorkingPages set the blocks in reading order, and Paginate packs them into screens with a
 * heading. The statistics arrive ready in the fit and the WorkedFit, and the code here formats
 * them and picks the wording, so both must come from the same counts. Alleles carries the alleles
 * that occur, and their p and q names, through the counting and expected-count builders. Nothing
 * is kept between calls.
 */
#include "report/working_screen.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genetics/pair_order.h"
#include "report/fit_screen.h"
#include "report/fit_text.h"
#include "stats/genotype_table.h"
#include "text/number_text.h"

namespace {

// Paginate does not measure widths, so the code that builds a row has to keep within this limit,
// by wrapping or by falling back to shorter words.
constexpr int kWidest = 79;
// Each page opens with its heading and an empty row.
constexpr int kPageRows = kFitBodyRows - 2;

// A part of the working: rows kept together on a page, or a table whose first `header_rows`
// rows repeat on the next page when it runs over.
struct Block {
  // Shown only when the block opens a page, or continues on one; a block placed below another
  // leaves the page under the earlier title.
  std::string title;
  std::vector<TextRow> rows;
  int header_rows = -1;  // -1: never split; a table is split only when longer than a page

  // Appends an empty row to fill in place. The reference points into `rows`, so it holds only
  // until another row is added.
  TextRow& Add() {
    rows.emplace_back();
    return rows.back();
  }
};

// The blocks on pages of kPageRows rows, an empty row between two blocks of a page, each page
// under "The working, page 2 of 4: <title of its first block>".
std::vector<ScreenText> Paginate(const std::vector<Block>& blocks) {
  struct Page {
    std::string title;
    std::vector<TextRow> rows;
  };
  // Pages are gathered first and made into screens afterwards, because each heading names the
  // total number of pages.
  std::vector<Page> pages;
  for (const Block& block : blocks) {
    // `next` is the first row of the block not yet placed. A block without rows never enters the
    // loop and leaves no trace.
    std::size_t next = 0;
    while (next < block.rows.size()) {
      // Rows still free once the empty separator row is counted: if a page held 20 rows and 12
      // were used, 20 - 12 - 1 = 7. A full page gives -1, and having no page yet gives 0, so both
      // lead to a new page.
      const int left =
          pages.empty() ? 0 : kPageRows - static_cast<int>(pages.back().rows.size()) - 1;
      const int remaining = static_cast<int>(block.rows.size() - next);
      const int header = next == 0 ? 0 : block.header_rows;
      // A split must leave room for the header rows and at least two rows after them, so a table
      // with one header row needs three free rows to start at the foot of a page.
      const bool fits = header + remaining <= left;
      // Only a table longer than a page runs over into the next.
      const bool splits = block.header_rows >= 0 &&
                          static_cast<int>(block.rows.size()) > kPageRows &&
                          left >= header + block.header_rows + 2;
      // Here the block starts or continues on a fresh page. A block of at most a page moves over
      // whole, rather than being cut at the foot of the current one.
      if (!fits && !splits) {
        pages.push_back({block.title, {}});
        // The first rows of the block already include its header, so it is copied only onto
        // continuation pages. With header_rows at -1 the loop does nothing, and an overlong block
        // simply runs on.
        if (next > 0) {
          for (int h = 0; h < block.header_rows; ++h) {
            pages.back().rows.push_back(block.rows[static_cast<std::size_t>(h)]);
          }
        }
        // The header must be shorter than a page: `next` advances by `take`, and with no room left
        // the loop would add pages without end.
        const int room = kPageRows - static_cast<int>(pages.back().rows.size());
        const int take = std::min(room, remaining);
        for (int i = 0; i < take; ++i) pages.back().rows.push_back(block.rows[next++]);
        continue;
      }
      // A page exists here, since an empty list gives `left` as 0, which neither fits nor splits a
      // block that has rows.
      Page& page = pages.back();
      page.rows.emplace_back();  // between two blocks
      for (int h = 0; h < header; ++h) {
        page.rows.push_back(block.rows[static_cast<std::size_t>(h)]);
      }
      // A table being split takes exactly the free rows. The page is then full, so the next pass
      // opens a new one for the rest.
      const int take = std::min(remaining, left - header);
      for (int i = 0; i < take; ++i) page.rows.push_back(block.rows[next++]);
    }
  }
  std::vector<ScreenText> screens;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    ScreenText screen;
    screen.AddRow()
        .Add("The working, page ")
        .Add(IntToText(static_cast<int64_t>(i + 1)))
        .Add(" of ")
        .Add(IntToText(static_cast<int64_t>(pages.size())))
        .Add(": ")
        .Add(pages[i].title);
    screen.AddEmptyRow();
    for (const TextRow& row : pages[i].rows) screen.AddRow(row);
    screens.push_back(std::move(screen));
  }
  return screens;
}

// A sum written out term by term, "2 x 298 + 489 = 1085", continued on an indented row where
// it would pass the window's edge.
void AddSum(Block& block, const TextRow& start, const std::vector<std::string>& terms,
            const std::string& result) {
  TextRow row = start;
  // Continuation rows start under the first term, so the indent is the width of the label passed
  // in `start`.
  const int indent = row.Cells();
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const std::string piece = (i == 0 ? "" : " + ") + terms[i];
    // The two cells held back are for the " +" that closes a broken row. At 74 cells, the piece "
    // + 489" would reach 80, past 77, so the row ends with " +" at 76 and 489 opens the next row
    // without a plus. The first term is exempt, as it has no row to break from.
    if (i > 0 && row.Cells() + static_cast<int>(piece.size()) > kWidest - 2) {
      row.Add(" +");
      block.rows.push_back(row);
      row = TextRow();
      row.Blanks(indent).Add(terms[i]);
      continue;
    }
    row.Add(piece);
  }
  const std::string tail = " = " + result;
  // The result needs no closing plus, so it may use the full width; if it still does not fit, it
  // goes alone on an indented row.
  if (row.Cells() + static_cast<int>(tail.size()) > kWidest) {
    block.rows.push_back(row);
    row = TextRow();
    row.Blanks(indent);
  }
  row.Add(tail);
  block.rows.push_back(row);
}

// The frequency's name in the formulas: p and q for two alleles, p(A) for more.
TextRow FrequencyName(const TAlleles& alleles, int allele, int present_index, int present) {
  TextRow name;
  // The letter follows the place among the alleles that occur, not the program position: with A, B
  // and C in the study and no copy of B, A is p and C is q.
  if (present == 2) {
    name.Add(present_index == 1 ? "p" : "q");
  } else {
    name.Add("p(").AddUser(alleles[allele]).Add(")");
  }
  return name;
}

// Five decimals are for display only; the expected counts printed beside these figures are not
// recomputed from them.
std::string Frequency(double value) { return FormatFixed(value, 5, 0); }
std::string Count(double value) { return FormatFixed(value, 2, 0); }

// The alleles that occur, with what is needed to name them. `symbols` and `worked` are references
// to the caller's objects, which must outlive this one.
struct Alleles {
  const TAlleles& symbols;
  const WorkedFit& worked;
  std::vector<int> present;  // program positions of the alleles that occur

  // Gives the place in `present` counted from 1, so that 1 means p, and 0 for an allele that does
  // not occur.
  int IndexOf(int allele) const {
    for (std::size_t i = 0; i < present.size(); ++i) {
      if (present[i] == allele) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  TextRow Name(int allele) const {
    return FrequencyName(symbols, allele, IndexOf(allele), static_cast<int>(present.size()));
  }
};

// Collects the alleles with at least one copy, in ascending program position. That order decides
// which of two alleles is p and the order of the rows built from the list.
Alleles PresentAlleles(const TAlleles& symbols, const WorkedFit& worked) {
  Alleles alleles{symbols, worked, {}};
  for (int i = 1; i <= worked.allele_count; ++i) {
    if (worked.copies[i] > 0) alleles.present.push_back(i);
  }
  return alleles;
}

void AddFrequencies(Block& block, const Alleles& alleles, std::string_view denominator,
                    std::string_view source = "") {
  TextRow title;
  title.Add("Allele frequencies");
  if (!source.empty()) title.Add(" ").Add(source);
  title.Add(", copies / ").Add(denominator).Add(":");
  // The source is dropped when the title is too wide. "from 40 males and 50 females" over "the X
  // chromosomes" makes 76 cells and stays; 1000 of each makes 80, and the shorter title is used.
  if (title.Cells() > kWidest) {
    title = TextRow();
    title.Add("Allele frequencies, copies / ").Add(denominator).Add(":");
  }
  block.rows.push_back(title);
  for (const int i : alleles.present) {
    TextRow& row = block.Add();
    row.Add("  ").Append(alleles.Name(i)).Add(" = ").Add(IntToText(alleles.worked.copies[i]));
    row.Add(" / ").Add(IntToText(alleles.worked.chromosomes)).Add(" = ");
    row.Add(Frequency(alleles.worked.frequencies[i]));
  }
}

// Each allele's copies as a sum: its males (when `males` is given), twice its homozygotes and
// each of its heterozygotes.
void AddCopySums(Block& block, const Alleles& alleles, const TGenotypeTallies& pairs,
                 const TAlleleTallies* males) {
  const WorkedFit& worked = alleles.worked;
  const int k = worked.allele_count;
  for (const int i : alleles.present) {
    std::vector<std::string> terms;
    // Males come first and are not doubled, since each carries one X; a null `males` leaves the
    // term out for an autosomal trait.
    if (males != nullptr) terms.push_back(IntToText((*males)[i]) + " males");
    terms.push_back("2 x " + IntToText(pairs[PairPosition(i, i, k)]));
    for (int j = 1; j <= k; ++j) {
      // An allele without copies cannot occur in any pair, so its heterozygotes would only add
      // zeros to the sum.
      if (j == i || worked.copies[j] == 0) continue;
      // The smaller allele number goes first, because the pair classes are laid out for i <= j;
      // B's heterozygotes with A are thus read from the A/B class.
      terms.push_back(IntToText(pairs[PairPosition(std::min(i, j), std::max(i, j), k)]));
    }
    TextRow start;
    start.Add("  ").AddUser(alleles.symbols[i]).Add(": ");
    AddSum(block, start, terms, IntToText(worked.copies[i]));
  }
}

// Builds the copy sums, then the total 2n, then the frequencies, so that each numerator and the
// denominator are on show before they are divided.
Block AutosomalCounting(const Alleles& alleles, const AutosomalCounts& counts) {
  const WorkedFit& worked = alleles.worked;
  Block block{"the allele frequencies", {}, -1};
  block.Add().Add("Each homozygote carries two copies of its allele, each heterozygote one:");
  AddCopySums(block, alleles, counts.genotypes, nullptr);
  block.Add()
      .Add("  All alleles: 2n = 2 x ")
      .Add(IntToText(worked.individuals))
      .Add(" = ")
      .Add(IntToText(worked.chromosomes));
  AddFrequencies(block, alleles, "2n");
  return block;
}

// The X-linked counterpart counts chromosomes and not individuals: `individuals` holds the females
// here, so 40 males and 50 females give 40 + 2 x 50 = 140 X chromosomes.
Block XLinkedCounting(const Alleles& alleles, const XLinkedCounts& counts) {
  const WorkedFit& worked = alleles.worked;
  Block block{"the allele frequencies", {}, -1};
  block.Add().Add("Each male carries one X, each female two: a female homozygote two copies of");
  block.Add().Add("its allele, a heterozygote one.");
  AddCopySums(block, alleles, counts.females, &counts.males);
  block.Add()
      .Add("  All X chromosomes: n_m + 2 n_f = ")
      .Add(IntToText(worked.males))
      .Add(" + 2 x ")
      .Add(IntToText(worked.individuals))
      .Add(" = ")
      .Add(IntToText(worked.chromosomes));
  // The frequencies of both sexes together, which the report's (the males') and the diagram's
  // (the females') are not: named by their source where the row holds it.
  const std::string source =
      "from " + IntToText(worked.males) + (worked.males == 1 ? " male and " : " males and ") +
      IntToText(worked.individuals) + (worked.individuals == 1 ? " female" : " females");
  AddFrequencies(block, alleles, "the X chromosomes", source);
  return block;
}

// One expected count: the genotype, its formula, the formula filled in, the count.
struct ExpectedLine {
  TextRow genotype;
  TextRow formula;
  std::string filled;
  double expected;
};

// Aligns the equals signs by measuring every line first and padding afterwards. With genotypes 3
// cells wide and "2 n p q" (7) as the widest formula, formulas start after 4 + 3 = 7 cells, the
// first equals sign follows at 14 and the filled-in figures at 17.
void AddExpectedLines(Block& block, const std::vector<ExpectedLine>& lines) {
  int genotype_cells = 0;
  int formula_cells = 0;
  int filled_cells = 0;
  for (const ExpectedLine& line : lines) {
    genotype_cells = std::max(genotype_cells, line.genotype.Cells());
    formula_cells = std::max(formula_cells, line.formula.Cells());
    filled_cells = std::max(filled_cells, static_cast<int>(line.filled.size()));
  }
  for (const ExpectedLine& line : lines) {
    TextRow& row = block.Add();
    row.Add("  ").Append(line.genotype).PadTo(4 + genotype_cells);
    row.Append(line.formula).PadTo(4 + genotype_cells + formula_cells).Add(" = ");
    row.Add(line.filled).PadTo(7 + genotype_cells + formula_cells + filled_cells);
    row.Add(" = ").Add(Count(line.expected));
  }
}

// Writes n p^2 for a homozygote and 2 n p q for a heterozygote, first in names and then in
// numbers: with n = 100 and p = 0.6 these read "100 x 0.60000^2" and "2 x 100 x 0.60000 x
// 0.40000". The caller passes the name and size of the group, since X-linked females use n_f.
ExpectedLine PairLine(const Alleles& alleles, const TGenotypes& genotypes, const WorkedFit& worked,
                      const ClassWorking& line, std::string_view n_name, int64_t n) {
  const int k = worked.allele_count;
  int first = 0;
  int second = 0;
  // A class holds only its pair position, so the two alleles are found by trying each pair i <= j
  // until PairPosition gives that position.
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      if (PairPosition(i, j, k) == line.position) {
        first = i;
        second = j;
      }
    }
  }
  // The count comes from the class itself, so it may differ in its last digit from the product of
  // the rounded frequencies shown.
  ExpectedLine expected{{}, {}, {}, line.expected};
  expected.genotype.AddUser(genotypes[line.position]);
  const std::string p_first = Frequency(worked.frequencies[first]);
  if (first == second) {
    expected.formula.Add(n_name).Add(" ").Append(alleles.Name(first)).Add("^2");
    expected.filled = IntToText(n) + " x " + p_first + "^2";
  } else {
    expected.formula.Add("2 ").Add(n_name).Add(" ").Append(alleles.Name(first)).Add(" ");
    expected.formula.Append(alleles.Name(second));
    expected.filled =
        "2 x " + IntToText(n) + " x " + p_first + " x " + Frequency(worked.frequencies[second]);
  }
  return expected;
}

// One header row is set, so the caption with n is repeated when many genotypes carry the list over
// to another page.
Block AutosomalExpected(const Alleles& alleles, const TGenotypes& genotypes) {
  const WorkedFit& worked = alleles.worked;
  Block block{"the expected counts", {}, 1};
  block.Add()
      .Add("Expected counts under the equilibrium, with n = ")
      .Add(IntToText(worked.individuals))
      .Add(":");
  std::vector<ExpectedLine> lines;
  for (int c = 0; c < worked.class_count; ++c) {
    lines.push_back(
        PairLine(alleles, genotypes, worked, worked.classes[c], "n", worked.individuals));
  }
  AddExpectedLines(block, lines);
  return block;
}

Block XLinkedExpected(const Alleles& alleles, const TGenotypes& male_genotypes,
                      const TGenotypes& female_genotypes) {
  const WorkedFit& worked = alleles.worked;
  Block block{"the expected counts", {}, 1};
  block.Add()
      .Add("Expected counts, with n_m = ")
      .Add(IntToText(worked.males))
      .Add(" males and n_f = ")
      .Add(IntToText(worked.individuals))
      .Add(" females:");
  std::vector<ExpectedLine> lines;
  for (int c = 0; c < worked.class_count; ++c) {
    const ClassWorking& line = worked.classes[c];
    // `position` has two meanings: for a male class it is an allele number, which also indexes the
    // male genotypes and the frequencies; for a female class it is a pair position. Mixing them
    // would label a count with the wrong genotype.
    if (line.male) {
      ExpectedLine male{{}, {}, {}, line.expected};
      male.genotype.AddUser(male_genotypes[line.position]);
      male.formula.Add("n_m ").Append(alleles.Name(line.position));
      male.filled = IntToText(worked.males) + " x " + Frequency(worked.frequencies[line.position]);
      lines.push_back(male);
    } else {
      lines.push_back(PairLine(alleles, female_genotypes, worked, line, "n_f", worked.individuals));
    }
  }
  AddExpectedLines(block, lines);
  return block;
}

// The chi-square's table, one class a row, and the sum.
constexpr int kGenotypeCells = 10;
// With the indent, the columns take 2 + 10 + 12 + 14 + 13 + 17 = 68 cells. A widened column has to
// keep the total within kWidest.
constexpr int kObservedCells = 12;
constexpr int kExpectedCells = 14;
constexpr int kDifferenceCells = 13;
constexpr int kContributionCells = 17;

// `male_genotypes` may be null when no class is male, as in an autosomal fit; it is read only for
// classes marked male.
Block ChiSquareTable(const WorkedFit& worked, const TGenotypes& pair_genotypes,
                     const TGenotypes* male_genotypes, const ChiSquare& chi_square) {
  Block block{"the chi-square", {}, 1};
  TextRow& header = block.Add();
  header.Add("  Genotype").PadTo(2 + kGenotypeCells).AddRight("Observed O", kObservedCells);
  header.AddRight("Expected E", kExpectedCells).AddRight("O - E", kDifferenceCells);
  header.AddRight("(O - E)^2 / E", kContributionCells);
  for (int c = 0; c < worked.class_count; ++c) {
    const ClassWorking& line = worked.classes[c];
    TextRow& row = block.Add();
    row.Add("  ").AddUser(line.male ? (*male_genotypes)[line.position]
                                    : pair_genotypes[line.position]);
    row.PadTo(2 + kGenotypeCells).AddRight(FormatFixed(line.observed, 0, 0), kObservedCells);
    row.AddRight(Count(line.expected), kExpectedCells);
    // A small negative difference such as -0.001 rounds to "-0.00", which is shown without its
    // sign.
    row.AddRight(Count(line.difference) == "-0.00" ? "0.00" : Count(line.difference),
                 kDifferenceCells);
    row.AddRight(StatisticText(line.contribution), kContributionCells);
  }
  TextRow& sum = block.Add();
  // Each term is worked from E unrounded, which the rounded E and O - E of the rows only show.
  sum.Add("  Chi-square: the sum, each from E unrounded");
  // The label takes 44 cells and runs across the middle columns, which are empty in this row;
  // padding to 51 puts the sum under the contributions.
  sum.PadTo(2 + kGenotypeCells + kObservedCells + kExpectedCells + kDifferenceCells);
  sum.AddRight(StatisticText(chi_square.statistic, chi_square.p_value), kContributionCells);
  return block;
}

// Spells out the degrees of freedom, then compares the statistic with the critical values. Three
// classes, one fixed total and two alleles print 3 - 1 - 1 = 1; an X-linked test with two alleles
// and both totals fixed has 5 - 2 - 1 = 2.
Block Verdict(const WorkedFit& worked, const ChiSquare& chi_square, bool small_expected) {
  Block block{"the degrees of freedom", {}, -1};
  const int df = worked.degrees_of_freedom;
  TextRow& rule = block.Add();
  rule.Add("Degrees of freedom: genotype classes - ")
      .Add(IntToText(worked.fixed_totals))
      .Add(" - (alleles - 1) = ")
      .Add(IntToText(worked.class_count))
      .Add(" - ")
      .Add(IntToText(worked.fixed_totals))
      .Add(" - ")
      .Add(IntToText(worked.alleles_present - 1))
      .Add(" = ")
      .Add(IntToText(df))
      .Add(":");
  // Two fixed totals mean that males and females were each held to their own number; otherwise the
  // wording for a single total applies, even to an X-linked fit.
  if (worked.x_linked && worked.fixed_totals == 2) {
    block.Add().Add("  the male and the female counts each add up to their total, and");
  } else {
    block.Add().Add("  the counts add up to the population, and");
  }
  block.Add()
      .Add("  ")
      .Add(IntToText(worked.alleles_present - 1))
      .Add(worked.alleles_present == 2 ? " allele frequency is" : " allele frequencies are")
      .Add(" estimated from them (the last is the rest).");
  // On one row where the values are short enough, as for the few degrees of freedom of most
  // samples.
  TextRow values;
  values.Add(FormatFixed(worked.critical_5, 3, 0))
      .Add(" at the 5% level, ")
      .Add(FormatFixed(worked.critical_1, 3, 0))
      .Add(" at the 1% level.");
  TextRow critical;
  critical.Add("The chi-square's critical values: ").Append(values);
  // One degree of freedom, with 3.841 and 6.635, fills exactly 79 cells. Three degrees, with 7.815
  // and 11.345, would need 80 and go on two rows, where the degrees are named as well.
  if (critical.Cells() <= kWidest) {
    block.rows.push_back(critical);
  } else {
    block.Add()
        .Add("Critical values of the chi-square with ")
        .Add(DegreesOfFreedomText(df))
        .Add(":");
    block.Add().Add("  ").Append(values);
  }
  const std::string statistic = StatisticText(chi_square.statistic, chi_square.p_value);
  TextRow& comparison = block.Add();
  comparison.Add("The chi-square ").Add(statistic);
  TextRow& reading = block.Add();
  reading.Add("  ");
  // The tests run from the lower critical value up, and a statistic equal to one takes the milder
  // reading. With one degree of freedom, 5.2 lies between 3.841 and 6.635 and so departs at the 5%
  // level only.
  if (chi_square.statistic <= worked.critical_5) {
    comparison.Add(" is below ").Add(FormatFixed(worked.critical_5, 3, 0)).Add(":");
    reading.Add("at the 5% level the counts fit the equilibrium (");
  } else if (chi_square.statistic <= worked.critical_1) {
    comparison.Add(" is above ").Add(FormatFixed(worked.critical_5, 3, 0));
    comparison.Add(" but below ").Add(FormatFixed(worked.critical_1, 3, 0)).Add(":");
    reading.Add("the counts depart at the 5% level, not at the 1% level (");
  } else {
    comparison.Add(" is above ").Add(FormatFixed(worked.critical_1, 3, 0)).Add(":");
    reading.Add("the counts depart from the equilibrium even at the 1% level (");
  }
  reading.Add(PValueText(chi_square.p_value)).Add(").");
  // Only a fit needs the warning: a departure is what it says.
  if (chi_square.statistic <= worked.critical_5) {
    block.Add().Add("Not rejecting is no proof of equilibrium: a small sample may fit by chance");
    block.Add().Add("  and still hide a real departure.");
  }
  if (small_expected) {
    block.Add().Add("Some expected counts are below 5, where the chi-square is a poor");
    block.Add().Add("  approximation: read the exact test, which counts the tables themselves.");
  } else {
    block.Add().Add("The chi-square is an approximation, poor when expected counts are small;");
    block.Add().Add("  the exact test counts the tables themselves.");
  }
  return block;
}

// Draws the exact test's chart for a sample with two alleles. `females` switches the copies, the
// title and the introduction to the females alone, whose test leaves the males out.
Block Chart(const WorkedFit& worked, const TAlleles& symbols, const TGenotypes& pair_genotypes,
            const ExactTest& exact, bool females, ChartStyle style) {
  Block block{females ? "the females' exact test" : "the exact test", {}, -1};
  const int k = worked.allele_count;
  // The two alleles are found by their copies, as others in the study may be absent: if only the
  // first and third of three occur, the heterozygote is the class of pair (1, 3). The chart's
  // first and second copies are printed beside these symbols, so they must follow the same order.
  int first = 0;
  int second = 0;
  for (int i = 1; i <= k; ++i) {
    const int64_t copies = females ? worked.female_copies[i] : worked.copies[i];
    if (copies == 0) continue;
    (first == 0 ? first : second) = i;
  }
  const std::string& heterozygote = pair_genotypes[PairPosition(first, second, k)];
  // The copies as far as the row holds them: copies of a sample of thousands of millions and
  // the females named pass 79 cells; the page's title says whose test it is.
  auto intro_of = [&](bool with_copies, bool named) {
    TextRow intro;
    if (with_copies) {
      intro.Add("Given ")
          .Add(IntToText(worked.chart.first_copies))
          .Add(" ")
          .AddUser(symbols[first]);
      intro.Add(" and ").Add(IntToText(worked.chart.second_copies)).Add(" ");
      intro.AddUser(symbols[second]).Add(named ? " in the females" : "");
    } else {
      intro.Add("Given the allele copies");
    }
    intro.Add(", each count of ").AddUser(heterozygote).Add(" has its probability:");
    return intro;
  };
  // Wordings are tried from the fullest to the shortest: the females are dropped first, then the
  // copies. The last one is used without measuring it.
  TextRow intro = intro_of(true, females);
  if (intro.Cells() > kWidest) intro = intro_of(true, false);
  if (intro.Cells() > kWidest) intro = intro_of(false, false);
  block.rows.push_back(intro);
  const ScreenText chart =
      HeterozygoteChartText(worked.chart, heterozygote, ExactPValueText(exact), style);
  for (const TextRow& row : chart.rows()) block.rows.push_back(row);
  return block;
}

// One named p: its label, its value and what it adds up; in the `shorter` words where the
// figures of the largest samples would take the row past 79 cells.
void AddP(Block& block, std::string_view label, const std::string& value,
          const std::string& meaning, const std::string& shorter = "") {
  // The value starts at cell 20 and the meaning at 35, which leaves 44 cells for it.
  TextRow& row = block.Add();
  row.Add("  ").Add(label).PadTo(20).Add(value).PadTo(35);
  // "tables with at most 489 heterozygotes" takes 37 cells and stays whole. Without a shorter
  // wording the meaning is added whatever its width, so callers must keep it within the space.
  row.Add(shorter.empty() || row.Cells() + static_cast<int>(meaning.size()) <= kWidest ? meaning
                                                                                       : shorter);
}

// Lancaster's mid-p halves every table as probable as the observed one, not that table alone;
// the words end the row at 78 cells.
constexpr char kMidPMeaning[] = "tables as probable as observed counted half";

// Says what the exact p adds up: all tables when they were enumerated, or a share of random tables
// with its standard error. A sampled p of 0 gets its own words, because no hit among the random
// tables does not show that p is zero.
std::string ExactMeaning(const ExactTest& exact) {
  if (exact.method == ExactMethod::kEnumerated) return "tables no more probable than observed";
  if (exact.p_value == 0) return "none of " + IntToText(exact.tables) + " random tables";
  return "of " + IntToText(exact.tables) + " random tables (s.e. " +
         SignificantText(exact.standard_error, 2) + ")";
}

// Adds nothing for an enumerated test. When no random table was as extreme, it gives an upper
// bound in place of the zero: by the rule of three, 95% confidence over 10000 tables puts it near
// 3 / 10000 = 0.0003.
void AddExactNote(Block& block, const ExactTest& exact) {
  if (exact.method != ExactMethod::kSampled) return;
  if (exact.p_value == 0) {
    block.Add()
        .Add("    was as extreme as the observed one: with 95% confidence p < ")
        .Add(SignificantText(UpperBoundOfNone(exact.tables), 2));
  } else {
    block.Add().Add("    the share of random tables no more probable than the observed one");
  }
}

// Lists the p-values one under another, each with the tables or the statistic it refers to. A null
// `likelihood` leaves out the G test; the one-sided and Yates-corrected rows depend on
// `one_sided.known`.
Block EveryP(const WorkedFit& worked, const ChiSquare& chi_square, const ChiSquare* likelihood,
             const ExactTest& exact, const OneSidedExact& one_sided) {
  Block block{"every p, and what it adds up", {}, -1};
  block.Add().Add("Every p of the test asks how likely counts this far from the equilibrium are:");
  AddP(block, "Chi-square", PValueText(chi_square.p_value),
       "a chi-square of " + StatisticText(chi_square.statistic, chi_square.p_value) + " or more");
  if (likelihood != nullptr) {
    AddP(block, "G test", PValueText(likelihood->p_value), "the same for the likelihood ratio G");
  }
  AddP(block, "Exact test", ExactPValueText(exact), ExactMeaning(exact));
  AddExactNote(block, exact);
  AddP(block, "Exact mid-p", MidPValueText(exact), kMidPMeaning);
  if (one_sided.known) {
    // Both one-sided sums include the observed table, hence "at most" and "at least": with 12
    // heterozygotes observed, the table with 12 counts in each.
    const int64_t observed = worked.chart.observed;
    const std::string heterozygotes = observed == 1 ? " heterozygote" : " heterozygotes";
    const std::string most = "at most " + IntToText(observed) + heterozygotes;
    const std::string least = "at least " + IntToText(observed) + heterozygotes;
    AddP(block, "Too few", PValueText(one_sided.deficit), "tables with " + most, most);
    AddP(block, "Too many", PValueText(one_sided.excess), "tables with " + least, least);
    const std::string corrected =
        "chi-square " + StatisticText(worked.corrected.statistic, worked.corrected.p_value);
    // The shorter wording can drop how the correction works, because the two rows below explain
    // it. A difference of 2.3 with E = 10 counts as 1.8^2 / 10 = 0.324 instead of 0.529.
    AddP(block, "Yates-corrected", PValueText(worked.corrected.p_value),
         corrected + ", each |O - E| less 0.5", corrected);
    block.Add().Add("    (each |O - E| - 1/2, floored at 0, squared and divided by E: a smaller");
    block.Add().Add("    chi-square, so a larger p)");
  }
  if (one_sided.known) {
    block.Add().Add("The mid-p suits samples with a rare allele, where the exact p is cautious;");
    block.Add().Add(
        "  one-sided p asks only about too few, or only about too many, heterozygotes.");
  } else {
    block.Add().Add("The mid-p suits samples with a rare allele, where the exact p is cautious.");
  }
  return block;
}

// Splits the joint X-linked test into its two questions, each with an exact p and a chi-square.
// Either may lack a test: the females then get a row saying so, while the comparison of the sexes
// is left out.
Block XLinkedExtras(const XLinkedFit& fit) {
  Block block{"the sexes apart", {}, -1};
  block.Add().Add("The joint test asks two things at once: that the females are in");
  block.Add().Add("  Hardy-Weinberg proportions, and that males and females carry the same");
  block.Add().Add("  allele frequencies. Each of them alone:");
  if (fit.females_only.testable) {
    const ExactTest& females = fit.females_only.exact;
    AddP(block, "Females alone", ExactPValueText(females),
         females.method == ExactMethod::kEnumerated ? "their own exact test"
                                                    : ExactMeaning(females));
    AddExactNote(block, females);
    AddP(block, "  mid-p", MidPValueText(females), kMidPMeaning);
    AddP(block, "  chi-square", PValueText(fit.females_only.chi_square.p_value),
         StatisticText(fit.females_only.chi_square.statistic, fit.females_only.chi_square.p_value) +
             " with " + DegreesOfFreedomText(fit.females_only.chi_square.degrees_of_freedom));
  } else {
    // The spaces put the words at cell 20, in line with the values that AddP writes.
    block.Add().Add("  Females alone     one allele only: nothing to test");
  }
  if (fit.sexes.testable) {
    const SexDifference& sexes = fit.sexes;
    AddP(block, "Sexes alike", ExactPValueText(sexes.exact), ExactMeaning(sexes.exact));
    AddExactNote(block, sexes.exact);
    AddP(block, "  chi-square", PValueText(sexes.chi_square.p_value),
         StatisticText(sexes.chi_square.statistic, sexes.chi_square.p_value) + " with " +
             DegreesOfFreedomText(sexes.chi_square.degrees_of_freedom));
    block.Add().Add("    (male alleles against female ones: the same frequencies in both sexes?)");
    // Females without a test of their own do not count as fitting, so the closing sentence cannot
    // appear for them; a p equal to the level does count as a fit.
    const bool females_fit =
        fit.females_only.testable && fit.females_only.exact.p_value >= kSignificanceLevel;
    if (females_fit && sexes.exact.p_value < kSignificanceLevel) {
      block.Add().Add("The females fit, but the sexes differ: that is why the joint test fails.");
    }
  }
  return block;
}

}  // namespace

// The order of the blocks is the order of the argument, from counting to the p-values, and it also
// decides which titles head the pages. The chart comes before the list of p-values, since it shows
// the tables that the exact p adds up.
std::vector<ScreenText> AutosomalWorkingPages(const TAlleles& alleles, const TGenotypes& genotypes,
                                              const AutosomalCounts& counts,
                                              const AutosomalFit& fit, const WorkedFit& worked,
                                              ChartStyle style) {
  const Alleles present = PresentAlleles(alleles, worked);
  std::vector<Block> blocks = {AutosomalCounting(present, counts),
                               AutosomalExpected(present, genotypes),
                               ChiSquareTable(worked, genotypes, nullptr, fit.chi_square),
                               Verdict(worked, fit.chi_square, fit.small_expected)};
  if (worked.two_alleles) {
    blocks.push_back(Chart(worked, alleles, genotypes, fit.exact, false, style));
  }
  blocks.push_back(EveryP(worked, fit.chi_square, &fit.likelihood_ratio, fit.exact, fit.one_sided));
  return Paginate(blocks);
}

std::vector<ScreenText> XLinkedWorkingPages(const TAlleles& alleles,
                                            const TGenotypes& male_genotypes,
                                            const TGenotypes& female_genotypes,
                                            const XLinkedCounts& counts, const XLinkedFit& fit,
                                            const WorkedFit& worked, ChartStyle style) {
  const Alleles present = PresentAlleles(alleles, worked);
  std::vector<Block> blocks = {
      XLinkedCounting(present, counts), XLinkedExpected(present, male_genotypes, female_genotypes),
      ChiSquareTable(worked, female_genotypes, &male_genotypes, fit.chi_square),
      Verdict(worked, fit.chi_square, fit.small_expected)};
  // The null pointer leaves out the G test row, which only the autosomal pages show.
  blocks.push_back(EveryP(worked, fit.chi_square, nullptr, fit.exact, {}));
  blocks.push_back(XLinkedExtras(fit));
  // The chart comes last, after the block on the sexes apart, because it draws the females' exact
  // test and not the joint one.
  if (worked.two_alleles) {
    blocks.push_back(Chart(worked, alleles, female_genotypes, fit.females_only.exact, true, style));
  }
  return Paginate(blocks);
}
