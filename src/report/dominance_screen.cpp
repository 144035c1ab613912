#include "report/dominance_screen.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "genetics/frequencies.h"
#include "genetics/pair_order.h"
#include "report/fit_text.h"
#include "text/frequency_text.h"
#include "text/number_text.h"

namespace {

constexpr int kTextCells = 79;
// The columns of the tables: the cells at which each column's figures end. A name takes at most
// four cells (two symbols in caret form), a genotype five.
constexpr int kFirstEnd = 22;
constexpr int kSecondEnd = 36;
constexpr int kThirdEnd = 52;
// The genotypes beside a phenotype, from this cell.
constexpr int kGenotypesFrom = 39;
// A series' columns of cumulative frequencies and of their square roots.
constexpr int kCumulativeEnd = 34;
constexpr int kRootEnd = 44;
// Genotype frequencies in rows of at most this many, each in a cell of at least this many.
constexpr int kGenotypesPerRow = 4;
constexpr int kGenotypeCell = 18;

// An observed value as it was entered: a whole count, or a percentage with its fraction.
std::string Observed(const DominanceReport& report, double value) {
  return report.percent_mode ? FormatFixed(value, 2, 0) : IntToText(RoundHalfEven(value));
}

std::string PhenotypeOf(const DominanceReport& report, int m) {
  return PhenotypeName(report.system, report.alleles, m);
}

// "1 round", "12 rounds".
std::string RoundsText(int rounds) {
  return IntToText(rounds) + (rounds == 1 ? " round" : " rounds");
}

// The alleles that gene counting held at 0, "A and O" or "A, B and O".
TextRow HeldAlleles(const DominanceReport& report) {
  const GeneCounting& counting = report.fit.estimate;
  std::vector<int> held;
  for (int m = 1; m <= report.system.alleles; ++m) {
    if (!(counting.start[m] > 0)) held.push_back(m);
  }
  TextRow row;
  for (std::size_t n = 0; n < held.size(); ++n) {
    if (n > 0) row.Add(n + 1 == held.size() ? " and " : ", ");
    row.AddUser(report.alleles[held[n]]);
  }
  return row;
}

// Where Bernstein's correction leaves 0..1, which way, and why, in the working's words.
constexpr const char* kBernsteinFails[] = {"Bernstein's correction", "fails here: the square",
                                           "roots sum far from 1."};
// The note's first cell, to the right of the allele table.
constexpr int kNoteFrom = kThirdEnd + 3;

// "Dominance series: C > h > m > c, ..." or "ABO-like: A and B codominant, ...".
TextRow SystemRow(const DominanceReport& report) {
  const PhenotypeSystem& system = report.system;
  TextRow row;
  if (system.kind == DominanceKind::kSeries) {
    row.Add("Dominance series: ");
    for (int m = 1; m <= system.alleles; ++m) {
      if (m > 1) row.Add(" > ");
      row.AddUser(report.alleles[m]);
    }
    return row.Add(", each dominant over those after it.");
  }
  row.Add("ABO-like: ").AddUser(report.alleles[1]).Add(" and ").AddUser(report.alleles[2]);
  row.Add(" codominant, both dominant over ").AddUser(report.alleles[kFirstRecessiveAllele]);
  for (int m = kFirstRecessiveAllele + 1; m <= system.alleles; ++m) {
    row.Add(" > ").AddUser(report.alleles[m]);
  }
  return row.Add(".");
}

// The genotype frequencies that the estimates imply, kGenotypesPerRow to a row.
void GenotypeRows(ScreenText& text, const DominanceReport& report, const TShortFrequencies& p) {
  const int k = report.system.alleles;
  const TLongFrequencies genotypes = EquilibriumFrequencies(GenotypeKind::kPairs, k, p);
  // Cells wide enough for the longest, as many to a row as fit.
  int cell = kGenotypeCell;
  ForEachPair(k, [&](int position, int, int) {
    const int cells = DisplayCells(report.pair_genotypes[position]) + 1 +
                      static_cast<int>(FrequencyText(genotypes[position]).size()) + 2;
    if (cells > cell) cell = cells;
  });
  const int per_row = std::min(kGenotypesPerRow, (kTextCells - 2 + 2) / cell);
  TextRow row;
  int in_row = 0;
  ForEachPair(k, [&](int position, int, int) {
    row.PadTo(2 + in_row * cell).AddUser(report.pair_genotypes[position]).Add(" ");
    row.Add(FrequencyText(genotypes[position]));
    if (++in_row == per_row) {
      text.AddRow(std::move(row));
      row = TextRow();
      in_row = 0;
    }
  });
  if (in_row > 0) text.AddRow(std::move(row));
}

// The test's two rows, or the one row that says why there is none.
void TestRows(ScreenText& text, const DominanceReport& report) {
  const PhenotypeFit& fit = report.fit;
  const int phenotypes = PhenotypeCount(report.system);
  if (fit.degrees_of_freedom < 1) {
    const int estimated = fit.alleles_present - 1;
    text.AddRow()
        .Add("Nothing left to test: ")
        .Add(IntToText(fit.phenotypes_shown))
        .Add(fit.phenotypes_shown == 1 ? " phenotype can show, " : " phenotypes can show, ")
        .Add(IntToText(estimated))
        .Add(estimated == 1 ? " frequency estimated." : " frequencies estimated.");
    return;
  }
  if (!fit.testable) {
    text.AddRow().Add("The test needs counts: with a population size, chi-square would test");
    text.AddRow()
        .Add("the fit of the expected phenotypes, with ")
        .Add(DegreesOfFreedomText(fit.degrees_of_freedom))
        .Add(".");
    return;
  }
  const std::string chi_square = StatisticText(fit.chi_square.statistic, fit.chi_square.p_value);
  const std::string g = StatisticText(fit.likelihood_ratio.statistic, fit.likelihood_ratio.p_value);
  const std::string degrees = DegreesOfFreedomText(fit.degrees_of_freedom);
  TextRow test;
  test.Add("Chi-square ").Add(chi_square).Add(", ").Add(degrees).Add(", ");
  test.Add(PValueText(fit.chi_square.p_value)).Add("; G ").Add(g).Add(", ");
  test.Add(PValueText(fit.likelihood_ratio.p_value)).Add(".");
  if (test.Cells() > kTextCells) {
    // Statistics of many digits: the degrees of freedom in short.
    test = TextRow();
    test.Add("Chi-square ").Add(chi_square).Add(", ").Add(PValueText(fit.chi_square.p_value));
    test.Add("; G ").Add(g).Add(", ").Add(PValueText(fit.likelihood_ratio.p_value));
    test.Add("; ").Add(IntToText(fit.degrees_of_freedom)).Add(" d.f.");
  }
  text.AddRow(std::move(test));
  TextRow& why = text.AddRow();
  const std::string shown = IntToText(fit.phenotypes_shown);
  const std::string estimated = IntToText(fit.alleles_present - 1);
  const std::string result = " = " + IntToText(fit.degrees_of_freedom);
  if (fit.small_expected) {
    why.Add("d.f. = ").Add(shown).Add(" - 1 - ").Add(estimated).Add(" estimated").Add(result);
    why.Add("; expected counts below 5 make p rough.");
  } else if (fit.phenotypes_shown < phenotypes) {
    why.Add("Degrees of freedom: ").Add(shown).Add(" phenotypes that can show - 1 - ");
    why.Add(estimated).Add(" estimated").Add(result).Add(".");
  } else {
    why.Add("Degrees of freedom: ").Add(shown).Add(" phenotypes - 1 - ").Add(estimated);
    why.Add(" frequencies estimated").Add(result).Add(".");
  }
}

// The text above, preceded by the system in words when the rows allow.
ScreenText WithSystemRow(const DominanceReport& report, const ScreenText& body) {
  if (static_cast<int>(body.rows().size()) + 2 > kDominanceTextRows) return body;
  ScreenText text;
  text.AddRow(SystemRow(report));
  text.AddEmptyRow();
  return text.Append(body);
}

}  // namespace

ScreenText AboText(const DominanceReport& report) {
  const int k = report.system.alleles;
  const PhenotypeFit& fit = report.fit;
  const TShortFrequencies& p = fit.estimate.alleles;
  ScreenText text;
  TextRow& heading = text.AddRow().Add("Allele");
  heading.AddEndingAt("Square root", kFirstEnd);
  heading.AddEndingAt("Bernstein", kSecondEnd);
  heading.AddEndingAt("Gene counting", kThirdEnd);
  const std::optional<TShortFrequencies>& bernstein = report.square_roots.bernstein;
  for (int m = 1; m <= k; ++m) {
    TextRow& row = text.AddRow().Add("  ").AddUser(report.alleles[m]);
    row.AddEndingAt(FrequencyText(report.square_roots.alleles[m]), kFirstEnd);
    // A correction that fails gives no estimate; the note beside the rows says why.
    row.AddEndingAt(bernstein ? FrequencyText((*bernstein)[m]) : "-", kSecondEnd);
    row.AddEndingAt(FrequencyText(p[m]), kThirdEnd);
    if (!bernstein && m <= static_cast<int>(std::size(kBernsteinFails))) {
      row.PadTo(kNoteFrom).Add(kBernsteinFails[m - 1]);
    }
  }
  TextRow& deficit = text.AddRow().Add("  D = 1 - their sum = ");
  deficit.Add(FormatFixed(report.square_roots.deficit, 5, 0)).Add("; gene counting ");
  if (fit.estimate.settled) {
    deficit.Add("settled in ").Add(RoundsText(fit.estimate.rounds)).Add(".");
  } else {
    deficit.Add("still moving after ").Add(RoundsText(fit.estimate.rounds)).Add(".");
  }
  text.AddEmptyRow();

  TextRow& table = text.AddRow().Add("Phenotype");
  table.AddEndingAt(report.percent_mode ? "Observed %" : "Observed", kFirstEnd);
  table.AddEndingAt("Expected", kSecondEnd);
  // Three alleles leave room for the genotypes of each phenotype beside it.
  const bool genotypes_beside = k == 3;
  if (genotypes_beside) table.PadTo(kGenotypesFrom).Add("Genotypes implied");
  const TLongFrequencies genotypes = EquilibriumFrequencies(GenotypeKind::kPairs, k, p);
  for (int m = 1; m <= PhenotypeCount(report.system); ++m) {
    TextRow& row = text.AddRow().Add("  ").AddUser(PhenotypeOf(report, m));
    row.AddEndingAt(Observed(report, report.observed[m]), kFirstEnd);
    row.AddEndingAt(FormatFixed(fit.expected[m], 2, 0), kSecondEnd);
    if (!genotypes_beside) continue;
    row.PadTo(kGenotypesFrom);
    bool first = true;
    ForEachPair(k, [&](int position, int i, int j) {
      if (::PhenotypeOf(report.system, i, j) != m) return;
      if (!first) row.Add("  ");
      row.AddUser(report.pair_genotypes[position]).Add(" ").Add(FrequencyText(genotypes[position]));
      first = false;
    });
  }
  if (genotypes_beside) {
    // The share of each codominant allele's phenotype that carries the recessive allele:
    // 2pr / (p^2 + 2pr) = 2r / (p + 2r).
    // Only of the phenotypes that can show.
    TextRow carriers;
    for (int m = 1; m <= 2; ++m) {
      if (!(p[m] > 0)) continue;
      const double share = 2 * p[3] / (p[m] + 2 * p[3]);
      const bool first = carriers.empty();
      carriers.Add(first ? "Of the " : ", of the ").AddUser(report.alleles[m]);
      carriers.Add(first ? " phenotypes " : " ").Add(FormatFixed(100 * share, 1, 0));
      carriers.Add("% are ").AddUser(report.pair_genotypes[PairPosition(m, 3, 3)]);
    }
    if (!carriers.empty()) text.AddRow(std::move(carriers.Add(".")));
  }
  text.AddEmptyRow();
  TestRows(text, report);
  return WithSystemRow(report, text);
}

ScreenText SeriesText(const DominanceReport& report) {
  const int k = report.system.alleles;
  const SeriesEstimate& series = report.series;
  ScreenText text;
  TextRow& heading = text.AddRow().Add("Phenotype");
  heading.AddEndingAt(report.percent_mode ? "Observed %" : "Observed", kFirstEnd);
  heading.AddEndingAt("Cumulative", kCumulativeEnd);
  heading.AddEndingAt("sqrt", kRootEnd);
  heading.Add("   Allele frequency");
  for (int m = 1; m <= k; ++m) {
    TextRow& row = text.AddRow().Add("  ").AddUser(report.alleles[m]);
    row.AddEndingAt(Observed(report, report.observed[m]), kFirstEnd);
    row.AddEndingAt(FrequencyText(series.cumulative[m]), kCumulativeEnd);
    row.AddEndingAt(FrequencyText(series.roots[m]), kRootEnd);
    row.Add("   ").AddUser(report.alleles[m]).Add(": ");
    const std::string allele = FrequencyText(series.alleles[m]);
    if (m == k) {
      row.Add(allele);
      continue;
    }
    const std::string difference =
        FrequencyText(series.roots[m]) + " - " + FrequencyText(series.roots[m + 1]) + " = ";
    // Rare alleles' digits may leave no room for the difference.
    if (row.Cells() + static_cast<int>(difference.size() + allele.size()) <= kTextCells) {
      row.Add(difference);
    }
    row.Add(allele);
  }
  text.AddRow().Add("Cumulative: a phenotype's share with those after it, (their alleles' sum)^2.");
  text.AddRow()
      .Add("Fits exactly, nothing left to test: ")
      .Add(IntToText(k))
      .Add(" phenotypes, ")
      .Add(IntToText(k - 1))
      .Add(" frequencies estimated.");
  text.AddEmptyRow();
  text.AddRow().Add("Genotype frequencies:");
  GenotypeRows(text, report, series.alleles);
  return WithSystemRow(report, text);
}

ScreenText AboWorkingText(const DominanceReport& report) {
  const int k = report.system.alleles;
  const SquareRootEstimate& roots = report.square_roots;
  const GeneCounting& counting = report.fit.estimate;
  const TAlleles& a = report.alleles;
  const double total = report.fit.population;
  // The phenotypes' shares, and the recessive ones' together (O of blood groups).
  double recessive = 0;
  for (int m = kCodominantPairPhenotype + 1; m <= PhenotypeCount(report.system); ++m) {
    recessive += report.observed[m] / total;
  }
  double r = 0;
  for (int m = kFirstRecessiveAllele; m <= k; ++m) r += roots.alleles[m];
  const std::string o_name = k == 3 ? PhenotypeOf(report, 4) : "recessive";

  ScreenText text;
  text.AddRow().Add("Square roots, each allele from the phenotypes that lack it:");
  text.AddRow()
      .Add("  r = sqrt(")
      .AddUser(o_name)
      .Add(") = sqrt(")
      .Add(FrequencyText(recessive))
      .Add(") = ")
      .Add(FrequencyText(r));
  for (int m = 1; m <= 2; ++m) {
    const int other = 3 - m;
    const double share = report.observed[other] / total + recessive;
    text.AddRow()
        .Add(m == 1 ? "  p = 1 - sqrt(" : "  q = 1 - sqrt(")
        .AddUser(PhenotypeOf(report, other))
        .Add(" + ")
        .AddUser(o_name)
        .Add(") = 1 - sqrt(")
        .Add(FrequencyText(share))
        .Add(") = ")
        .Add(FrequencyText(roots.alleles[m]));
  }
  text.AddRow()
      .Add("  D = 1 - p - q - r = ")
      .Add(FormatFixed(roots.deficit, 5, 0))
      .Add(k > 3 ? "; within r the alleles as a series of their own" : "");
  text.AddRow()
      .Add("Bernstein's correction, 1 + D/2 = ")
      .Add(FormatFixed(1 + roots.deficit / 2, 5, 0))
      .Add(":");
  TextRow& corrected = text.AddRow().Add("  p(1 + D/2) = ").Add(FrequencyText(roots.corrected_p));
  corrected.Add(", q(1 + D/2) = ").Add(FrequencyText(roots.corrected_q));
  corrected.Add(", (r + D/2)(1 + D/2) = ").Add(FrequencyText(roots.corrected_r));
  if (!roots.bernstein) {
    // The formulas' values as they are, and in words why they are no estimates.
    const bool below = roots.corrected_p < 0 || roots.corrected_q < 0 || roots.corrected_r < 0;
    text.AddRow()
        .Add(below ? "  Below 0: " : "  Above 1: ")
        .Add("the correction fails here, the roots summing to ")
        .Add(FrequencyText(1 - roots.deficit))
        .Add(", far from 1.");
  }

  constexpr int kRoundCells = 7;
  constexpr int kFrequencyCells = 10;
  const int pairs[][2] = {{1, 1}, {1, 3}, {2, 2}, {2, 3}};
  // Three alleles show each round's shared counts, when their digits leave room; more alleles,
  // the new frequencies alone.
  int share_cells = 9;
  for (const GeneCountingRound& round : counting.first_rounds) {
    for (const auto& pair : pairs) {
      const int cells =
          1 + static_cast<int>(
                  FormatFixed(round.genotypes[PairPosition(pair[0], pair[1], 3)], 2, 0).size());
      if (k == 3 && cells > share_cells) share_cells = cells;
    }
  }
  const bool shares_shown =
      k == 3 && kRoundCells + 4 * share_cells + k * kFrequencyCells <= kTextCells;
  const TextRow held = HeldAlleles(report);
  int counted = 0;
  for (int m = 1; m <= k; ++m) {
    if (counting.start[m] > 0) ++counted;
  }
  TextRow& counting_row = text.AddRow().Add("Gene counting from ");
  if (!held.empty()) {
    // On the edge: the counted alleles from equal shares, the others at 0 throughout.
    if (counted == 1) {
      for (int m = 1; m <= k; ++m) {
        if (counting.start[m] > 0) counting_row.AddUser(a[m]).Add(" alone, ");
      }
    } else {
      counting_row.Add("1/").Add(IntToText(counted)).Add(" each, ");
    }
    counting_row.Append(held).Add(" held at 0");
    TextRow where = counting_row;
    where.Add(" where the likelihood is highest:");
    if (counting.settled && where.Cells() <= kTextCells) {
      counting_row = std::move(where);
    } else {
      counting_row.Add(":");
    }
  } else if (k == 3) {
    counting_row.Add("1/").Add(IntToText(k));
    counting_row.Add(" each; a round shares ").AddUser(PhenotypeOf(report, 1)).Add(" as ");
    counting_row.AddUser(report.pair_genotypes[PairPosition(1, 1, k)]).Add(" and ");
    counting_row.AddUser(report.pair_genotypes[PairPosition(1, k, k)]).Add(", ");
    counting_row.AddUser(PhenotypeOf(report, 2)).Add(" alike:");
  } else {
    counting_row.Add("1/").Add(IntToText(k));
    counting_row.Add(" each, a round sharing phenotypes among their genotypes:");
  }
  TextRow& heading = text.AddRow().Add("  Round");
  if (shares_shown) {
    for (const auto& pair : pairs) {
      const std::string& genotype = report.pair_genotypes[PairPosition(pair[0], pair[1], k)];
      heading.Blanks(share_cells - DisplayCells(genotype)).AddUser(genotype);
    }
  }
  for (int m = 1; m <= k; ++m) heading.Blanks(kFrequencyCells - DisplayCells(a[m])).AddUser(a[m]);
  int number = 0;
  for (const GeneCountingRound& round : counting.first_rounds) {
    TextRow& row = text.AddRow().AddRight(IntToText(++number), kRoundCells);
    if (shares_shown) {
      for (const auto& pair : pairs) {
        row.AddRight(FormatFixed(round.genotypes[PairPosition(pair[0], pair[1], k)], 2, 0),
                     share_cells);
      }
    }
    for (int m = 1; m <= k; ++m) row.AddRight(FrequencyText(round.alleles[m]), kFrequencyCells);
  }
  TextRow& settled = text.AddRow().Add("  ");
  if (counting.settled) {
    settled.Add("Settled in ").Add(RoundsText(counting.rounds));
    settled.Add(": no frequency changed by 1e-10 in the last.");
  } else {
    settled.Add("Still moving after ").Add(RoundsText(counting.rounds)).Add(".");
  }
  if (!held.empty() && counting.settled) {
    // The first-order condition that makes the edge the maximum, with each held allele's slope.
    TextRow& edge =
        text.AddRow().Add("  At 0 the first-order test holds, (1/2n) d ln L/dp at most 1");
    TextRow slopes = edge;
    bool first = true;
    for (int m = 1; m <= k; ++m) {
      if (counting.start[m] > 0) continue;
      slopes.Add(first ? ": " : ", ").AddUser(a[m]).Add(" ").Add(FrequencyText(counting.slopes[m]));
      first = false;
    }
    slopes.Add(".");
    if (slopes.Cells() <= kTextCells) {
      edge = std::move(slopes);
    } else {
      edge.Add(".");
    }
  }
  // The rounds counted but not shown: those of the smaller faces tried first, with room left for
  // the degrees of freedom's two rows.
  const int besides = counting.rounds_in_all - counting.rounds;
  if (besides > 0 && static_cast<int>(text.rows().size()) + 3 <= kDominanceTextRows) {
    text.AddRow()
        .Add("  Besides these, ")
        .Add(RoundsText(besides))
        .Add(" on edges that did not pass the first-order test.");
  }
  const PhenotypeFit& fit = report.fit;
  text.AddRow()
      .Add("Degrees of freedom: ")
      .Add(IntToText(fit.phenotypes_shown))
      .Add(" phenotypes - 1 (they add up to n) - ")
      .Add(IntToText(fit.alleles_present - 1))
      .Add(" frequencies");
  text.AddRow()
      .Add("estimated (the last is 1 minus the others) = ")
      .Add(IntToText(fit.degrees_of_freedom))
      .Add(".");
  return text;
}
