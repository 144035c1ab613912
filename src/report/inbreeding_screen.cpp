/*
 * Lays out the genotype frequencies among children of related parents beside those of random
 * mating, then compares how often the recessive phenotype shows in each. The frequencies arrive
 * computed; only their placing and wording are decided here. Rows of the table are built apart and
 * join the screen text once both blocks are filled.
 */
#include "report/inbreeding_screen.h"

#include <string>
#include <utility>
#include <vector>

#include "genetics/pair_order.h"
#include "report/phenotype_screen.h"
#include "text/frequency_text.h"

namespace {

// The common coefficients a course lists, exactly as binary fractions.
struct CommonCoefficient {
  double f;
  const char* fraction;
  const char* mating;
};
constexpr CommonCoefficient kCommonCoefficients[] = {
    {1.0 / 8, "1/8", "uncle and niece"},
    {1.0 / 16, "1/16", "first cousins"},
    {1.0 / 64, "1/64", "second cousins"},
};

// A genotype takes at most five cells (two symbols in caret form); each column of figures ends
// at these cells from the start of its block, whose width with the gap to the next is kBlock.
constexpr int kRandomEnd = 22;
constexpr int kInbredEnd = 33;
// Two blocks keep within 79 cells: the first starts at cell 2, the second at 2 + 38 = 40, and its
// last figures end at 40 + 33 = 73.
constexpr int kBlock = 38;
// Up to this many genotypes, one block with the formula of each row beside it.
constexpr int kOneBlockMost = 6;

}  // namespace

std::string InbreedingCoefficientText(double f) {
  for (const CommonCoefficient& common : kCommonCoefficients) {
    // Exact equality works because powers of two have exact doubles: 0.0625 equals 1.0 / 16, while
    // 0.06 gets its digits alone.
    if (f == common.f) {
      return std::string(common.fraction) + " = " + FrequencyText(f) + ", as for " + common.mating;
    }
  }
  return FrequencyText(f);
}

ScreenText InbreedingText(const PhenotypeSystem& system, const TGenotypes& pair_genotypes,
                          const InbreedingFigures& figures) {
  ScreenText text;
  const int k = system.alleles;
  const int genotypes = PairCount(k);
  text.AddRow()
      .Add("Children of related parents, F = ")
      .Add(InbreedingCoefficientText(figures.f))
      .Add(":");
  text.AddRow().Add("F is the chance that a child's two copies come from one copy of an ancestor.");
  text.AddEmptyRow();

  const bool one_block = genotypes <= kOneBlockMost;
  // Rounds up, so that an odd count leaves the shorter column on the right: 15 genotypes take 8
  // rows, 8 left and 7 right.
  const int rows = one_block ? genotypes : (genotypes + 1) / 2;
  TextRow& heading = text.AddRow();
  for (int block = 0; block < (one_block ? 1 : 2); ++block) {
    const int start = 2 + block * kBlock;
    heading.PadTo(start).Add("Genotype");
    heading.AddEndingAt("Random", start + kRandomEnd);
    heading.AddEndingAt("With F", start + kInbredEnd);
  }
  // Three alleles still fit one block, but p and q name only two, so from three on a general line
  // under the table gives the formulas.
  if (one_block && k == 2) heading.PadTo(2 + kInbredEnd + 3).Add("Formula");
  std::vector<TextRow> table(static_cast<std::size_t>(rows));

  ForEachPair(k, [&](int position, int i, int j) {
    const int index = position - 1;
    // Positions count from 1: of 15 genotypes in 8 rows, position 9 has index 8, so it goes to
    // block 1, row 0, beside position 1.
    const int block = index / rows;
    const int start = 2 + block * kBlock;
    TextRow& row = table[static_cast<std::size_t>(index % rows)];
    row.PadTo(start).AddUser(pair_genotypes[position]);
    row.AddEndingAt(FrequencyText(figures.random_genotypes[position]), start + kRandomEnd);
    row.AddEndingAt(FrequencyText(figures.inbred_genotypes[position]), start + kInbredEnd);
    if (one_block && k == 2) {
      row.PadTo(start + kInbredEnd + 3);
      row.Add(i != j ? "2pq(1 - F)" : (i == 1 ? "p^2 + Fpq" : "q^2 + Fpq"));
    }
  });
  for (TextRow& row : table) text.AddRow(std::move(row));
  if (k > 2) {
    text.AddRow().Add("  homozygotes p_i^2 + F p_i(1 - p_i), heterozygotes 2 p_i p_j (1 - F)");
  }
  text.AddEmptyRow();

  const int last = PhenotypeCount(system);
  const std::string& recessive = pair_genotypes[genotypes];
  text.AddRow()
      .Add("Recessive phenotype ")
      .AddUser(recessive)
      .Add(": ")
      .Add(FrequencyText(figures.inbred_phenotypes[last]))
      .Add(" among their children,");
  TextRow& random = text.AddRow().Add(FrequencyText(figures.random_phenotypes[last]));
  random.Add(" under random mating");
  if (figures.recessive_ratio) {
    random.Add(": ").Add(RatioText(*figures.recessive_ratio)).Add(" times as often.");
  } else {
    random.Add(".");
  }
  return text;
}
