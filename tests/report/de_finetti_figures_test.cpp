/*
 * Builds small genotype tables by hand and checks the figures behind a De Finetti diagram against
 * counts worked out separately. Symbols, Pairs and Counts supply alleles, genotype names and
 * counts that share one 1-based numbering, so position p means the same genotype in each. The
 * tests hand these to AutosomalDiagram or XLinkedDiagram, which merge the genotypes into three
 * classes around one chosen allele, or return nothing when one side of that split is missing. The
 * page count and the replacement sentences are tested apart from this data.
 */
#include "report/de_finetti_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/two_allele_fit.h"

namespace {

TAlleles Symbols(int k) {
  TAlleles alleles;
  // Names must stay one character long, since a later test reads genotype names by character
  // index. Letters run out after k = 26.
  for (int i = 1; i <= k; ++i) alleles[i] = std::string(1, static_cast<char>('A' + i - 1));
  return alleles;
}

TGenotypes Pairs(const TAlleles& alleles, int k) {
  TGenotypes genotypes;
  int position = 0;
  for (int i = 1; i <= k; ++i) {
    // Pre-increment makes the first key 1. For k = 3 the order is A/A, A/B, A/C, B/B, B/C, C/C,
    // and literal count lists must follow it.
    for (int j = i; j <= k; ++j) genotypes[++position] = alleles[i] + "/" + alleles[j];
  }
  return genotypes;
}

AutosomalCounts Counts(const std::vector<int64_t>& pairs, int k) {
  AutosomalCounts counts;
  counts.allele_count = k;
  // Shifts the 0-based list to 1-based positions. The length is not checked against k(k+1)/2, so
  // callers must pass 3 counts for k = 2, 6 for k = 3 and 15 for k = 5.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    counts.genotypes[static_cast<int>(i) + 1] = pairs[i];
  return counts;
}

TEST(DeFinettiFiguresTest, OnePageForTwoAllelesOnePerAlleleBeyond) {
  EXPECT_EQ(DiagramPages(1), 1);
  EXPECT_EQ(DiagramPages(2), 1);
  EXPECT_EQ(DiagramPages(3), 3);
  EXPECT_EQ(DiagramPages(5), 5);
}

// Each allele of five against the rest: its copies and its homozygotes, read from the genotype
// names, are those of the three classes, and the rest holds everyone else.
TEST(DeFinettiFiguresTest, EachAlleleAgainstTheRestKeepsItsCopies) {
  const int k = 5;
  const TAlleles alleles = Symbols(k);
  const TGenotypes genotypes = Pairs(alleles, k);
  std::vector<int64_t> pairs;
  // Uneven counts keep the alleles distinguishable: position 4 (A/D) gets 28 % 11 + 30 = 36, while
  // position 11 (C/D) gets 77 % 11 = 0.
  for (int i = 1; i <= 15; ++i) pairs.push_back(i * 7 % 11 + (i == 4 ? 30 : 0));
  const AutosomalCounts counts = Counts(pairs, k);
  int64_t n = 0;
  for (const int64_t count : pairs) n += count;
  for (int allele = 1; allele <= k; ++allele) {
    SCOPED_TRACE(alleles[allele]);
    int64_t copies = 0;
    int64_t homozygotes = 0;
    for (int position = 1; position <= 15; ++position) {
      const std::string& name = genotypes[position];
      // Characters 0 and 2 are the alleles around the slash, so the sum is 2 for a homozygote, 1
      // for a heterozygote and 0 otherwise.
      const int in_name = (name[0] == alleles[allele][0]) + (name[2] == alleles[allele][0]);
      copies += in_name * counts.genotypes[position];
      if (in_name == 2) homozygotes += counts.genotypes[position];
    }
    const std::optional<DiagramFigures> figures =
        AutosomalDiagram(alleles, genotypes, counts, allele);
    // Must precede the dereferences below; a failure here ends the whole test, leaving later
    // alleles unchecked.
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->sample, DiagramSample::kAlleleAgainstTheRest);
    EXPECT_EQ(figures->first_homozygotes, homozygotes);
    EXPECT_EQ(2 * figures->first_homozygotes + figures->heterozygotes, copies);
    EXPECT_EQ(figures->first_homozygotes + figures->heterozygotes + figures->second_homozygotes, n);
    EXPECT_DOUBLE_EQ(figures->first_allele_frequency, static_cast<double>(copies) / (2.0 * n));
    EXPECT_EQ(figures->exact.p_value,
              TwoAlleleFitExact(figures->first_homozygotes, figures->heterozygotes,
                                figures->second_homozygotes)
                  .p_value);
    EXPECT_EQ(figures->first_homozygote, alleles[allele] + "/" + alleles[allele]);
    EXPECT_EQ(figures->heterozygote, alleles[allele] + "/other");
    EXPECT_EQ(figures->second_homozygote, "other/other");
    EXPECT_EQ(figures->other_alleles.size(), 4u);
    EXPECT_EQ(figures->exact_band.size(), BandSecondCopies(n).size());
  }
}

// Where the classes hold one allele only there is no diagram: a two-allele sample of one
// genotype, an allele that no one carries, an allele that everyone carries twice.
TEST(DeFinettiFiguresTest, OneAlleleGivesNoDiagram) {
  EXPECT_FALSE(AutosomalDiagram(Symbols(2), Pairs(Symbols(2), 2), Counts({10, 0, 0}, 2), 1));
  EXPECT_FALSE(AutosomalDiagram(Symbols(2), Pairs(Symbols(2), 2), Counts({0, 0, 10}, 2), 1));
  // A/A 4, A/B 3, B/B 5: C has no copies, yet A against the rest still splits 4, 3, 5.
  const AutosomalCounts without_c = Counts({4, 3, 0, 5, 0, 0}, 3);
  EXPECT_FALSE(AutosomalDiagram(Symbols(3), Pairs(Symbols(3), 3), without_c, 3));
  EXPECT_TRUE(AutosomalDiagram(Symbols(3), Pairs(Symbols(3), 3), without_c, 1));
  const AutosomalCounts only_b = Counts({0, 0, 0, 9, 0, 0}, 3);
  EXPECT_FALSE(AutosomalDiagram(Symbols(3), Pairs(Symbols(3), 3), only_b, 2));
}

// The females' classes in the triangle, the males' frequency of the second allele (or of the
// rest) beside them.
TEST(DeFinettiFiguresTest, FemalesWithTheMalesFrequency) {
  XLinkedCounts counts;
  counts.allele_count = 3;
  const int64_t females[] = {6, 4, 2, 8, 3, 7};  // A/A A/B A/C B/B B/C C/C
  for (int i = 0; i < 6; ++i) counts.females[i + 1] = females[i];
  counts.males[1] = 5;
  counts.males[2] = 12;
  counts.males[3] = 3;
  const std::optional<DiagramFigures> figures =
      XLinkedDiagram(Symbols(3), Pairs(Symbols(3), 3), counts, 2);
  ASSERT_TRUE(figures.has_value());
  EXPECT_EQ(figures->sample, DiagramSample::kFemales);
  // For B: B/B is 8, A/B + B/C is 4 + 3 = 7, and A/A + A/C + C/C is 6 + 2 + 7 = 15.
  EXPECT_EQ(figures->first_homozygotes, 8);
  EXPECT_EQ(figures->heterozygotes, 7);
  EXPECT_EQ(figures->second_homozygotes, 15);
  EXPECT_EQ(figures->males, 20);
  // Males count one copy each, so the divisor is 20, not 40; the rest is A 5 + C 3 = 8.
  EXPECT_DOUBLE_EQ(figures->male_second_allele_frequency, 8.0 / 20.0);
  EXPECT_EQ(figures->heterozygote, "B/other");
  EXPECT_EQ(figures->other_alleles, (std::vector<std::string>{"A", "C"}));
}

// The sentences in place of a diagram keep to 79 cells.
TEST(DeFinettiFiguresTest, SentencesFitTheScreen) {
  TAlleles alleles = Symbols(3);
  // The UTF-8 bytes of U+10FFFF, expected on screen as the ten-cell escape <U+10FFFF>, which makes
  // one name much wider than a letter.
  alleles[2] = "\xf4\x8f\xbf\xbf";
  for (const ScreenText& text :
       {DiagramNeedsCountsText(), DiagramNeedsFemalesText(), DiagramOneAlleleText(alleles, 1, 0),
        DiagramOneAlleleText(alleles, 2, 1), DiagramOneAlleleText(alleles, 3, 2)}) {
    EXPECT_LE(text.Width(), 79) << testing::PrintToString(text.Lines());
    EXPECT_FALSE(text.rows().empty());
  }
  EXPECT_EQ(DiagramOneAlleleText(alleles, 3, 2).Lines().front(),
            "Against the rest, <U+10FFFF> or the others are missing.");
}

}  // namespace
