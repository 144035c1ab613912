// The inbreeding screen against the figures of medical genetics: the children of first cousins
// (F = 1/16) beside random mating, and every system's table within its rows and columns.
#include "report/inbreeding_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/dominance.h"
#include "genetics/genotypes.h"

namespace {

// Builds the genotype list for k alleles through BuildGenotypeLists. Allele slots count from 1 and
// the characters of symbols from 0, so symbols must hold at least k characters. Linkage 'N' is not
// sex-linked, and the list of males and both counts are dropped.
TGenotypes PairsOf(int k, const char* symbols) {
  TAlleles alleles;
  for (int m = 1; m <= k; ++m) alleles[m] = std::string(1, symbols[m - 1]);
  TGenotypes males;
  TGenotypes pairs;
  int32_t male_count = 0;
  int32_t pair_count = 0;
  BuildGenotypeLists(alleles, k, 'N', males, pairs, male_count, pair_count);
  return pairs;
}

// Slot 2 holds q, the recessive allele in these tests, and slot 1 the remainder, so the two sum to
// 1.
TShortFrequencies TwoAlleles(double q) {
  TShortFrequencies p;
  p[1] = 1 - q;
  p[2] = q;
  return p;
}

// q = 0.01: 0.000719 against 0.000100, 7.19 times; 1 in 2500 (q = 0.02): 0.001625 against
// 0.000400, 4.06 times.
TEST(InbreedingScreenTest, FirstCousins) {
  const PhenotypeSystem recessive{DominanceKind::kSeries, 2};
  const TGenotypes pairs = PairsOf(2, "Aa");
  // With p = 0.99, Fpq = 0.0099 / 16 = 0.00061875; added to q^2 = 0.0001 it gives 0.00071875, and
  // the ratio 7.1875 shows as 7.19.
  EXPECT_EQ(InbreedingText(recessive, pairs, WithInbreeding(recessive, TwoAlleles(0.01), 1.0 / 16))
                .Lines(),
            (std::vector<std::string>{
                "Children of related parents, F = 1/16 = 0.06250, as for first cousins:",
                "F is the chance that a child's two copies come from one copy of an ancestor.",
                "",
                "  Genotype        Random     With F   Formula",
                "  A/A            0.98010    0.98072   p^2 + Fpq",
                "  A/a            0.01980    0.01856   2pq(1 - F)",
                "  a/a           0.000100   0.000719   q^2 + Fpq",
                "",
                "Recessive phenotype a/a: 0.000719 among their children,",
                "0.000100 under random mating: 7.19 times as often.",
            }));
  const std::vector<std::string> rows =
      InbreedingText(recessive, pairs, WithInbreeding(recessive, TwoAlleles(0.02), 1.0 / 16))
          .Lines();
  // 0.0004 + 0.0196 / 16 = 0.001625 shows in three significant digits, while the ratio comes from
  // the unrounded value: 4.0625.
  EXPECT_EQ(rows[8], "Recessive phenotype a/a: 0.00163 among their children,");
  EXPECT_EQ(rows[9], "0.000400 under random mating: 4.06 times as often.");
  // An F of 0.03 gets neither a fraction nor a relationship, just its decimals.
  EXPECT_EQ(InbreedingCoefficientText(0.03), "0.03000");
  EXPECT_EQ(InbreedingCoefficientText(1.0 / 64), "1/64 = 0.01563, as for second cousins");
}

// Five alleles of symbols in caret form: fifteen genotypes in two columns, within the rows and
// the 79 cells.
TEST(InbreedingScreenTest, EverySystemFits) {
  for (int k = 2; k <= MaxAlleles; ++k) {
    for (const DominanceKind kind : {DominanceKind::kSeries, DominanceKind::kAboLike}) {
      // The ABO-like system is tried from three alleles up.
      if (kind == DominanceKind::kAboLike && k < 3) continue;
      const PhenotypeSystem system{kind, k};
      TShortFrequencies p;
      // Equal shares keep the sum at 1 for every k.
      for (int m = 1; m <= k; ++m) p[m] = 1.0 / k;
      // Each control character takes two cells in caret form, so a genotype such as ^A/^B needs
      // five cells instead of three. The literal has five symbols, which PairsOf requires
      // MaxAlleles not to exceed.
      const ScreenText text = InbreedingText(system, PairsOf(k, "\x01\x02\x03\x04\x05"),
                                             WithInbreeding(system, p, 0.125));
      EXPECT_LE(text.Width(), 79) << k;
      EXPECT_LE(static_cast<int>(text.rows().size()), kInbreedingTextRows) << k;
    }
  }
}

}  // namespace
