// The working's words composed as values: each sentence where it fits the case and only there.
#include "report/working_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"

namespace {

TAlleles Symbols(const std::vector<std::string>& symbols) {
  TAlleles alleles;
  for (std::size_t i = 0; i < symbols.size(); ++i) alleles[static_cast<int>(i) + 1] = symbols[i];
  return alleles;
}

TGenotypes Names(const std::vector<std::string>& names) {
  TGenotypes genotypes;
  for (std::size_t i = 0; i < names.size(); ++i) genotypes[static_cast<int>(i) + 1] = names[i];
  return genotypes;
}

// Every row of every page, one to a line.
std::string Text(const std::vector<ScreenText>& pages) {
  std::string text;
  for (const ScreenText& page : pages) {
    for (const std::string& line : page.Lines()) text += line + "\n";
  }
  return text;
}

std::string Autosomal(int64_t aa, int64_t ab, int64_t bb) {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  const AutosomalFit fit = FitAutosomal(counts);
  return Text(AutosomalWorkingPages(Symbols({"A", "a"}), Names({"A/A", "A/a", "a/a"}), counts, fit,
                                    WorkAutosomal(counts, fit, 64), ChartStyle::kAscii));
}

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "Not rejecting is no proof" follows a fit only; after a departure it would contradict the
// reading above it.
TEST(WorkingScreenTest, NoProofOnlyAfterAFit) {
  EXPECT_TRUE(Has(Autosomal(298, 489, 213), "Not rejecting is no proof of equilibrium"));
  const std::string departs = Autosomal(45, 30, 25);
  EXPECT_TRUE(Has(departs, "the counts depart from the equilibrium even at the 1% level"));
  EXPECT_FALSE(Has(departs, "Not rejecting"));
}

// One observed heterozygote is one, not "1 heterozygotes".
TEST(WorkingScreenTest, OneHeterozygoteInTheSingular) {
  const std::string one = Autosomal(10, 1, 10);
  EXPECT_TRUE(Has(one, "tables with at most 1 heterozygote\n")) << one;
  EXPECT_TRUE(Has(one, "tables with at least 1 heterozygote\n"));
  EXPECT_FALSE(Has(one, "at most 1 heterozygotes"));
  EXPECT_FALSE(Has(one, "at least 1 heterozygotes"));
  EXPECT_TRUE(Has(Autosomal(298, 489, 213), "tables with at most 489 heterozygotes\n"));
}

// The one-sided p are named in a student's words, and explained only where they are shown: an
// X-linked working has none. Its allele frequencies say whose they are, the report's being the
// males' alone.
TEST(WorkingScreenTest, OneSidedWordsOnlyWhereShown) {
  const std::string autosomal = Autosomal(298, 489, 213);
  EXPECT_TRUE(Has(autosomal, "  Too few           p = 0.3362"));
  EXPECT_TRUE(Has(autosomal, "  Too many          p = 0.7090"));
  EXPECT_TRUE(Has(autosomal, "one-sided p asks only about too few"));

  XLinkedCounts counts;
  counts.allele_count = 2;
  counts.males[1] = 399;
  counts.males[2] = 205;
  counts.females[1] = 228;
  counts.females[2] = 318;
  counts.females[3] = 105;
  const XLinkedFit fit = FitXLinked(counts);
  const std::string x_linked = Text(
      XLinkedWorkingPages(Symbols({"A", "B"}), Names({"A/-", "B/-"}), Names({"A/A", "A/B", "B/B"}),
                          counts, fit, WorkXLinked(counts, fit, 64), ChartStyle::kAscii));
  EXPECT_FALSE(Has(x_linked, "one-sided")) << x_linked;
  EXPECT_TRUE(Has(x_linked,
                  "The mid-p suits samples with a rare allele, where the exact p is "
                  "cautious.\n"));
  EXPECT_TRUE(Has(x_linked,
                  "Allele frequencies from 604 males and 651 females, copies / the X "
                  "chromosomes:\n  p = 1173 / 1906 = 0.61542\n"));
}

// The mid-p names what it halves, every table as probable as the observed one: the autosomal
// test's and the X-linked females' alone, within 79 cells beside the longest p.
TEST(WorkingScreenTest, TheMidPSaysWhatItHalves) {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = 298;
  counts.genotypes[2] = 489;
  counts.genotypes[3] = 213;
  AutosomalFit autosomal = FitAutosomal(counts);
  autosomal.exact.mid_p_value = 1.234e-100;
  std::vector<ScreenText> pages =
      AutosomalWorkingPages(Symbols({"A", "a"}), Names({"A/A", "A/a", "a/a"}), counts, autosomal,
                            WorkAutosomal(counts, autosomal, 64), ChartStyle::kAscii);
  XLinkedCounts both;
  both.allele_count = 2;
  both.males[1] = 399;
  both.males[2] = 205;
  both.females[1] = 228;
  both.females[2] = 318;
  both.females[3] = 105;
  XLinkedFit x_linked = FitXLinked(both);
  x_linked.females_only.exact.mid_p_value = 9.876e-300;
  const std::vector<ScreenText> x_pages =
      XLinkedWorkingPages(Symbols({"A", "B"}), Names({"A/-", "B/-"}), Names({"A/A", "A/B", "B/B"}),
                          both, x_linked, WorkXLinked(both, x_linked, 64), ChartStyle::kAscii);
  pages.insert(pages.end(), x_pages.begin(), x_pages.end());
  for (const ScreenText& page : pages) {
    for (const TextRow& row : page.rows()) EXPECT_LE(row.Cells(), 79) << row.Shown();
  }
  const std::string text = Text(pages);
  EXPECT_TRUE(
      Has(text, "  Exact mid-p       p = 1.234e-100 tables as probable as observed counted half\n"))
      << text;
  EXPECT_TRUE(
      Has(text, "    mid-p           p = 9.876e-300 tables as probable as observed counted half\n"))
      << text;
}

}  // namespace
