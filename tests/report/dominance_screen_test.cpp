// The screens of phenotypes with dominance as values: the blood groups of the textbooks with
// their three estimates, test and genotypes, a rabbit's dominance series, the working of the
// estimates, and every system within its rows and 79 cells whatever the symbols.
#include "report/dominance_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/dominance_estimates.h"
#include "genetics/genotypes.h"
#include "stats/phenotype_fit.h"

namespace {

DominanceReport ReportOf(const PhenotypeSystem& system, const char* symbols,
                         std::initializer_list<double> values, bool percent_mode = false) {
  DominanceReport report;
  report.system = system;
  for (int m = 1; m <= system.alleles; ++m) report.alleles[m] = std::string(1, symbols[m - 1]);
  TGenotypes males;
  int32_t male_count = 0;
  int32_t pair_count = 0;
  BuildGenotypeLists(report.alleles, system.alleles, 'N', males, report.pair_genotypes, male_count,
                     pair_count);
  int m = 0;
  for (double value : values) report.observed[++m] = value;
  report.percent_mode = percent_mode;
  report.fit = FitPhenotypes(system, report.observed,
                             percent_mode ? PhenotypeUnit::kPercentage : PhenotypeUnit::kCount);
  if (system.kind == DominanceKind::kSeries) {
    report.series = EstimateSeries(system.alleles, report.observed);
  } else {
    report.square_roots = EstimateBySquareRoots(system, report.observed);
  }
  return report;
}

const PhenotypeSystem kBloodGroups{DominanceKind::kAboLike, 3};

// A 186, B 38, AB 13, O 284: the square roots 0.21384, 0.05020, 0.73831 with D = -0.00236,
// Bernstein's and gene counting's 0.21359, 0.05015, 0.73626; expected 187.63, 39.78, 11.16,
// 282.43; chi-square 0.4059, p = 0.5240; G 0.3918, p = 0.5314.
TEST(DominanceScreenTest, BloodGroups) {
  const DominanceReport report = ReportOf(kBloodGroups, "ABO", {186, 38, 13, 284});
  const std::string settled =
      "settled in " + std::to_string(report.fit.estimate.rounds) + " rounds.";
  EXPECT_EQ(AboText(report).Lines(),
            (std::vector<std::string>{
                "ABO-like: A and B codominant, both dominant over O.",
                "",
                "Allele     Square root     Bernstein   Gene counting",
                "  A            0.21384       0.21359         0.21359",
                "  B            0.05020       0.05015         0.05015",
                "  O            0.73831       0.73626         0.73626",
                "  D = 1 - their sum = -0.00236; gene counting " + settled,
                "",
                "Phenotype     Observed      Expected   Genotypes implied",
                "  A                186        187.63   A/A 0.04562  A/O 0.31452",
                "  B                 38         39.78   B/B 0.00251  B/O 0.07384",
                "  AB                13         11.16   A/B 0.02142",
                "  O                284        282.43   O/O 0.54208",
                "Of the A phenotypes 87.3% are A/O, of the B 96.7% are B/O.",
                "",
                "Chi-square 0.4059, 1 degree of freedom, p = 0.5240; G 0.3918, p = 0.5314.",
                "Degrees of freedom: 4 phenotypes - 1 - 2 frequencies estimated = 1.",
            }));

  const std::vector<std::string> large =
      AboText(ReportOf(kBloodGroups, "ABO", {9123, 2987, 1269, 7725})).Lines();
  EXPECT_TRUE(large[3].ends_with("0.28769"));
  EXPECT_TRUE(large[4].ends_with("0.10655"));
  EXPECT_TRUE(large[5].ends_with("0.60576"));
  EXPECT_TRUE(large[15].starts_with("Chi-square 0.7504, 1 degree of freedom, p = 0.3863; G "));
}

// Percentages give the estimates but no test; a sample without B leaves nothing to test.
TEST(DominanceScreenTest, BloodGroupsWithoutATest) {
  const std::vector<std::string> shares =
      AboText(ReportOf(kBloodGroups, "ABO", {35.7, 7.29, 2.5, 54.51}, true)).Lines();
  EXPECT_EQ(shares[8].substr(0, 22), "Phenotype   Observed %");
  EXPECT_EQ(shares[9].substr(0, 22), "  A              35.70");
  EXPECT_EQ(shares[15], "The test needs counts: with a population size, chi-square would test");
  const std::vector<std::string> no_b =
      AboText(ReportOf(kBloodGroups, "ABO", {40, 0, 0, 60})).Lines();
  EXPECT_EQ(no_b.back(), "Nothing left to test: 2 phenotypes can show, 1 frequency estimated.");
  EXPECT_EQ(no_b[13], "Of the A phenotypes 87.3% are A/O.");
  const std::vector<std::string> all_o =
      AboText(ReportOf(kBloodGroups, "ABO", {0, 0, 0, 100})).Lines();
  EXPECT_EQ(all_o[13], "");  // no A or B phenotype to share among its genotypes
  EXPECT_EQ(all_o.back(), "Nothing left to test: 1 phenotype can show, 0 frequencies estimated.");
}

// Rabbits: full colour 510, chinchilla 130, himalayan 200, albino 160 of 1000.
TEST(DominanceScreenTest, RabbitSeries) {
  EXPECT_EQ(SeriesText(ReportOf({DominanceKind::kSeries, 4}, "Chmc", {510, 130, 200, 160})).Lines(),
            (std::vector<std::string>{
                "Dominance series: C > h > m > c, each dominant over those after it.",
                "",
                "Phenotype     Observed  Cumulative      sqrt   Allele frequency",
                "  C                510     1.00000   1.00000   C: 1.00000 - 0.70000 = 0.30000",
                "  h                130     0.49000   0.70000   h: 0.70000 - 0.60000 = 0.10000",
                "  m                200     0.36000   0.60000   m: 0.60000 - 0.40000 = 0.20000",
                "  c                160     0.16000   0.40000   c: 0.40000",
                "Cumulative: a phenotype's share with those after it, (their alleles' sum)^2.",
                "Fits exactly, nothing left to test: 4 phenotypes, 3 frequencies estimated.",
                "",
                "Genotype frequencies:",
                "  C/C 0.09000       C/h 0.06000       C/m 0.12000       C/c 0.24000",
                "  h/h 0.01000       h/m 0.04000       h/c 0.08000       m/m 0.04000",
                "  m/c 0.16000       c/c 0.16000",
            }));
}

// The working from the square roots to the degrees of freedom, the first round from 1/3 each:
// A's 186 shared 62 : 124, B's 38 as 12.67 : 25.33.
TEST(DominanceScreenTest, BloodGroupWorking) {
  const std::vector<std::string> rows =
      AboWorkingText(ReportOf(kBloodGroups, "ABO", {186, 38, 13, 284})).Lines();
  const std::vector<std::string> head(rows.begin(), rows.begin() + 11);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "Square roots, each allele from the phenotypes that lack it:",
                      "  r = sqrt(O) = sqrt(0.54511) = 0.73831",
                      "  p = 1 - sqrt(B + O) = 1 - sqrt(0.61804) = 0.21384",
                      "  q = 1 - sqrt(A + O) = 1 - sqrt(0.90211) = 0.05020",
                      "  D = 1 - p - q - r = -0.00236",
                      "Bernstein's correction, 1 + D/2 = 0.99882:",
                      "  p(1 + D/2) = 0.21359, q(1 + D/2) = 0.05015, (r + D/2)(1 + D/2) = 0.73626",
                      "Gene counting from 1/3 each; a round shares A as A/A and A/O, B alike:",
                      "  Round      A/A      A/O      B/B      B/O         A         B         O",
                      "      1    62.00   124.00    12.67    25.33   0.25048   0.06110   0.68842",
                      rows[10],
                  }));
  EXPECT_EQ(rows.back(), "estimated (the last is 1 minus the others) = 1.");
}

// Every phenotype AB: the square roots sum to 2, and Bernstein's (r + D/2)(1 + D/2) = -0.25 is
// shown in the working as the formula's value, said to fail, and is no estimate on the report.
// O is held at 0, where the likelihood is highest, and its first-order test is shown.
TEST(DominanceScreenTest, BloodGroupsAtTheEdge) {
  const DominanceReport all_ab = ReportOf(kBloodGroups, "ABO", {0, 0, 50, 0});
  const std::vector<std::string> report = AboText(all_ab).Lines();
  EXPECT_EQ(std::vector<std::string>(report.begin() + 2, report.begin() + 7),
            (std::vector<std::string>{
                "Allele     Square root     Bernstein   Gene counting",
                "  A            1.00000             -         0.50000   Bernstein's correction",
                "  B            1.00000             -         0.50000   fails here: the square",
                "  O            0.00000             -         0.00000   roots sum far from 1.",
                "  D = 1 - their sum = -1.00000; gene counting settled in 1 round.",
            }));
  const std::vector<std::string> working = AboWorkingText(all_ab).Lines();
  EXPECT_EQ(std::vector<std::string>(working.begin() + 6, working.begin() + 13),
            (std::vector<std::string>{
                "  p(1 + D/2) = 0.50000, q(1 + D/2) = 0.50000, (r + D/2)(1 + D/2) = -0.25000",
                "  Below 0: the correction fails here, the roots summing to 2.00000, far from 1.",
                "Gene counting from 1/2 each, O held at 0 where the likelihood is highest:",
                "  Round      A/A      A/O      B/B      B/O         A         B         O",
                "      1     0.00     0.00     0.00     0.00   0.50000   0.50000   0.00000",
                "  Settled in 1 round: no frequency changed by 1e-10 in the last.",
                "  At 0 the first-order test holds, (1/2n) d ln L/dp at most 1: O 0.00000.",
            }));

  // Every phenotype B: B alone is counted, and O's slope at 0 is exactly 1.
  const std::vector<std::string> all_b =
      AboWorkingText(ReportOf(kBloodGroups, "ABO", {0, 50, 0, 0})).Lines();
  EXPECT_EQ(std::vector<std::string>(all_b.begin() + 7, all_b.begin() + 12),
            (std::vector<std::string>{
                "Gene counting from B alone, A and O held at 0 where the likelihood is highest:",
                "  Round      A/A      A/O      B/B      B/O         A         B         O",
                "      1     0.00     0.00    50.00     0.00   0.00000   1.00000   0.00000",
                "  Settled in 1 round: no frequency changed by 1e-10 in the last.",
                "  At 0 the first-order test holds, (1/2n) d ln L/dp at most 1.",
            }));
  EXPECT_EQ(AboText(ReportOf(kBloodGroups, "ABO", {0, 50, 0, 0})).Lines()[5],
            "  O            0.00000       0.00000         0.00000");

  // A and B alone: the edge O = 0 fails its test (O's slope there is 2), so the rounds shown are
  // those from 1/3 each, and the working counts the edge's beside them.
  const DominanceReport no_ab_no_o = ReportOf(kBloodGroups, "ABO", {40, 30, 0, 0});
  const GeneCounting& counting = no_ab_no_o.fit.estimate;
  ASSERT_GT(counting.rounds_in_all, counting.rounds);
  const std::vector<std::string> tried = AboWorkingText(no_ab_no_o).Lines();
  EXPECT_EQ(tried[7], "Gene counting from 1/3 each; a round shares A as A/A and A/O, B alike:");
  EXPECT_EQ(std::vector<std::string>(tried.begin() + 13, tried.begin() + 15),
            (std::vector<std::string>{
                "  Settled in " + std::to_string(counting.rounds) +
                    " rounds: no frequency changed by 1e-10 in the last.",
                "  Besides these, " + std::to_string(counting.rounds_in_all - counting.rounds) +
                    (counting.rounds_in_all - counting.rounds == 1 ? " round" : " rounds") +
                    " on edges that did not pass the first-order test.",
            }));
}

// Every system of every size, in symbols that show in caret form, within the rows and cells:
// a large sample, and samples at the edge (every phenotype AB, where Bernstein fails, or B).
TEST(DominanceScreenTest, EverySystemFits) {
  for (int k = 3; k <= MaxAlleles; ++k) {
    for (std::initializer_list<double> counts :
         {std::initializer_list<double>{2147483647, 1, 0, 5, 7, 9},
          {0, 0, 50, 0, 0, 0},
          {0, 50, 0, 0, 0, 0},
          {10, 10, 60, 0, 0, 0},
          {40, 30, 0, 0, 0, 0}}) {
      const DominanceReport abo =
          ReportOf({DominanceKind::kAboLike, k}, "\x01\x02\x03\x04\x05", counts);
      const DominanceReport series =
          ReportOf({DominanceKind::kSeries, k}, "\x01\x02\x03\x04\x05", counts);
      for (const ScreenText& text : {AboText(abo), SeriesText(series), AboWorkingText(abo)}) {
        EXPECT_LE(text.Width(), 79) << k << "\n" << testing::PrintToString(text.Lines());
        EXPECT_LE(static_cast<int>(text.rows().size()), kDominanceTextRows)
            << k << "\n"
            << testing::PrintToString(text.Lines());
      }
    }
  }
}

}  // namespace
