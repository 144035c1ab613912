// The body of the test screen composed as a value from the figures of real samples: its rows,
// the reading at the 5% level, and the width of its lines for the largest figures.
#include "report/fit_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"

namespace {

TGenotypes Pairs(const std::vector<std::string>& names) {
  TGenotypes genotypes;
  for (std::size_t i = 0; i < names.size(); ++i) genotypes[static_cast<int>(i) + 1] = names[i];
  return genotypes;
}

ScreenText Autosomal(const TGenotypes& genotypes, const AutosomalCounts& counts) {
  const AutosomalFit fit = FitAutosomal(counts);
  return AutosomalFitText(genotypes, counts, fit);
}

AutosomalCounts TwoAlleleCounts(int64_t aa, int64_t ab, int64_t bb) {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  return counts;
}

// The MN blood groups of 1000 people (298 MM, 489 MN, 213 NN), as the README shows them.
TEST(FitScreenTextTest, BloodGroupsRowByRow) {
  const AutosomalCounts counts = TwoAlleleCounts(298, 489, 213);
  EXPECT_EQ(Autosomal(Pairs({"M/M", "M/N", "N/N"}), counts).Lines(),
            (std::vector<std::string>{
                "Test of the equilibrium in the studied population of 1000:",
                "",
                "  Genotype    Observed       Expected",
                "  M/M              298         294.31",
                "  M/N              489         496.39",
                "  N/N              213         209.31",
                "",
                "  Chi-square test   0.2215 with 1 degree of freedom, p = 0.6379",
                "  G test            0.2215 with 1 degree of freedom, p = 0.6379",
                "  Exact test        p = 0.6557: chance of M/N counts no more likely than 489",
                "  Exact mid-p       p = 0.6331, tables as probable as observed counted half",
                "  One-sided exact   too few heterozygotes p = 0.3362, too many p = 0.7090",
                "  Heterozygosity    Ho = 0.48900, He = 0.49639, F = 0.01488",
                "",
                "At the 5% level the counts fit the equilibrium (exact p = 0.6557).",
            }));
}

// Exact p-values just below 5%: rounded to four digits they would read 0.05000 beside a
// reading that says the counts depart; the p shows as many digits as the decision needs.
TEST(FitScreenTextTest, APJustBelowTheLevelShowsWhichSideItIsOn) {
  const struct {
    AutosomalCounts counts;
    const char* p;
  } cases[] = {
      {TwoAlleleCounts(4, 72, 105), "p = 0.049997"},  // exact p 0.0499971
      {TwoAlleleCounts(46, 90, 77), "p = 0.049998"},  // exact p 0.0499983
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines =
        Autosomal(Pairs({"A/A", "A/a", "a/a"}), c.counts).Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lines[9].starts_with(std::string("  Exact test        ") + c.p + ": chance "))
        << lines[9];
    EXPECT_EQ(
        lines.back(),
        std::string("At the 5% level the counts depart from the equilibrium (exact ") + c.p + ").");
  }
}

// Five alleles, 2^31 - 1 males and 100 females of whom one carries two alleles no one else
// carries: expected counts of about 1e-16 give a chi-square of about 2e16, which still keeps to
// its row.
TEST(FitScreenTextTest, AHugeStatisticKeepsToItsRow) {
  XLinkedCounts counts;
  counts.allele_count = 5;
  counts.males[1] = 2147483647 - 2;
  counts.males[2] = 1;
  counts.males[3] = 1;
  counts.females[1] = 99;  // A/A
  counts.females[14] = 1;  // D/E
  const ScreenText text =
      XLinkedFitText(Pairs({"A/-", "B/-", "C/-", "D/-", "E/-"}),
                     Pairs({"A/A", "A/B", "A/C", "A/D", "A/E", "B/B", "B/C", "B/D", "B/E", "C/C",
                            "C/D", "C/E", "D/D", "D/E", "E/E"}),
                     counts, FitXLinked(counts));
  bool found = false;
  for (const TextRow& row : text.rows()) {
    EXPECT_LE(row.Cells(), 79) << row.Shown();
    if (row.Shown().starts_with("  Chi-square test ")) {
      found = true;
      EXPECT_EQ(row.Shown(), "  Chi-square test   2.306e16 with 14 degrees of freedom, p < 1e-300");
    }
  }
  EXPECT_TRUE(found);
}

// The widest figures each line can hold: counts of a population of 2^31 - 1, the longest
// statistic, degrees of freedom, p-values and a sampled exact test's p just below the level.
TEST(FitScreenTextTest, TheWidestFiguresKeepToTheirRows) {
  AutosomalCounts counts;
  counts.allele_count = 5;
  AutosomalFit fit;
  fit.population = 2147483647;
  fit.testable = true;
  for (int i = 1; i <= MaxGenotypes; ++i) {
    counts.genotypes[i] = 2147483647;
    fit.expected[i] = 2147483646.996;
  }
  fit.small_expected = true;
  fit.chi_square = {9999999999999998.0, 10, 1.234e-300};
  fit.likelihood_ratio = {8.5e307, 10, 5.397e-108};
  fit.exact = {0.0499999, ExactMethod::kSampled, 100000, 0.0009876};
  fit.heterozygosity = {0.99999, 0.99999, -0.99999};
  const ScreenText text =
      AutosomalFitText(Pairs({"A/A", "A/B", "A/C", "A/D", "A/E", "B/B", "B/C", "B/D", "B/E", "C/C",
                              "C/D", "C/E", "D/D", "D/E", "E/E"}),
                       counts, fit);
  for (const TextRow& row : text.rows()) EXPECT_LE(row.Cells(), 79) << row.Shown();
  const std::vector<std::string> lines = text.Lines();
  auto line_of = [&lines](std::string_view label) {
    for (const std::string& line : lines) {
      if (line.starts_with(label)) return line;
    }
    return std::string("no line of ") + std::string(label);
  };
  EXPECT_EQ(line_of("  Chi-square test"),
            "  Chi-square test   9999999999999998 with 10 degrees of freedom, p = 1.234e-300");
  EXPECT_EQ(line_of("  G test"),
            "  G test            8.500e307 with 10 degrees of freedom, p = 5.397e-108");
  EXPECT_EQ(line_of("  Exact test"),
            "  Exact test        p = 0.0499999 from 100000 random tables, s.e. 0.0009876");
}

// The exact p in a student's words: for two alleles the chance of heterozygote counts no more
// likely than the one observed, by name where the row holds the name and the count (a long p, a
// count of thousands of millions, a symbol of a long printable form), else of counts in general;
// for more alleles of counts in general.
TEST(FitScreenTextTest, TheExactLineKeepsToItsRow) {
  const struct {
    AutosomalCounts counts;
    std::vector<std::string> names;
    double p;  // 0: as computed
    std::string line;
  } cases[] = {
      {TwoAlleleCounts(21, 10, 2),
       {"A/A", "A/a", "a/a"},
       0,
       "  Exact test        p = 0.6058: chance of A/a counts no more likely than 10"},
      {TwoAlleleCounts(1, 1073741823, 1),
       {"A/A", "A/a", "a/a"},
       9.999e-300,
       "  Exact test        p = 9.999e-300: chance of counts no more likely than these"},
      {TwoAlleleCounts(21, 10, 2),
       {"A/A", "A/\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf/\xf4\x8f\xbf\xbf"},
       0,
       "  Exact test        p = 0.6058: chance of counts no more likely than these"},
  };
  for (const auto& c : cases) {
    AutosomalFit fit = FitAutosomal(c.counts);
    if (c.p > 0) fit.exact.p_value = c.p;
    const ScreenText text = AutosomalFitText(Pairs(c.names), c.counts, fit);
    bool found = false;
    for (const TextRow& row : text.rows()) {
      EXPECT_LE(row.Cells(), 79) << row.Shown();
      if (row.Shown().starts_with("  Exact test")) {
        found = true;
        EXPECT_EQ(row.Shown(), c.line);
      }
    }
    EXPECT_TRUE(found) << c.line;
  }
  AutosomalCounts three;
  three.allele_count = 3;
  for (int i = 1; i <= 6; ++i) three.genotypes[i] = 10;
  const std::vector<std::string> lines =
      Autosomal(Pairs({"A/A", "A/B", "A/C", "B/B", "B/C", "C/C"}), three).Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) {
                           return line.starts_with("  Exact test") &&
                                  line.ends_with(": chance of counts no more likely than these");
                         }),
            lines.end());
}

// The mid-p names what it halves, every table as probable as the observed one, within 79 cells
// beside the longest p: four alleles (five leave it no room), and the joint X-linked test.
TEST(FitScreenTextTest, TheMidPSaysWhatItHalves) {
  AutosomalCounts four;
  four.allele_count = 4;
  for (int i = 1; i <= 10; ++i) four.genotypes[i] = i;
  AutosomalFit autosomal = FitAutosomal(four);
  autosomal.exact.mid_p_value = 1.234e-100;
  XLinkedCounts both;
  both.allele_count = 2;
  both.males[1] = 24;
  both.males[2] = 26;
  both.females[1] = 36;
  both.females[2] = 48;
  both.females[3] = 16;
  XLinkedFit x_linked = FitXLinked(both);
  x_linked.exact.mid_p_value = 9.876e-300;
  const ScreenText texts[] = {
      AutosomalFitText(
          Pairs({"A/A", "A/B", "A/C", "A/D", "B/B", "B/C", "B/D", "C/C", "C/D", "D/D"}), four,
          autosomal),
      XLinkedFitText(Pairs({"A/-", "B/-"}), Pairs({"A/A", "A/B", "B/B"}), both, x_linked),
  };
  const std::string lines[] = {
      "  Exact mid-p       p = 1.234e-100, tables as probable as observed counted half",
      "  Exact mid-p       p = 9.876e-300, tables as probable as observed counted half",
  };
  for (int i = 0; i < 2; ++i) {
    bool found = false;
    for (const TextRow& row : texts[i].rows()) {
      EXPECT_LE(row.Cells(), 79) << row.Shown();
      if (row.Shown().starts_with("  Exact mid-p")) {
        found = true;
        EXPECT_EQ(row.Shown(), lines[i]);
      }
    }
    EXPECT_TRUE(found) << lines[i];
  }
}

// A sampled p says what it counts on the row below it, within 79 cells.
TEST(FitScreenTextTest, ASampledPSaysWhatItCounts) {
  AutosomalCounts counts;
  counts.allele_count = 3;
  for (int i = 1; i <= 6; ++i) counts.genotypes[i] = 10;
  AutosomalFit fit = FitAutosomal(counts);
  fit.exact = {0.0123, ExactMethod::kSampled, 100000, 0.00035};
  const ScreenText text =
      AutosomalFitText(Pairs({"A/A", "A/B", "A/C", "B/B", "B/C", "C/C"}), counts, fit);
  const std::vector<std::string> lines = text.Lines();
  const auto exact = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("  Exact test");
  });
  ASSERT_NE(exact, lines.end());
  EXPECT_EQ(*exact, "  Exact test        p = 0.01230 from 100000 random tables, s.e. 0.0003500");
  ASSERT_NE(exact + 1, lines.end());
  EXPECT_EQ(*(exact + 1),
            "                    (the share of them no more probable than the observed one)");
  for (const TextRow& row : text.rows()) EXPECT_LE(row.Cells(), 79) << row.Shown();
}

}  // namespace
