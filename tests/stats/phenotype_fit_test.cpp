// The test of phenotype counts under dominance: the figures courses give for blood groups, and
// the degrees of freedom that the estimates leave.
#include "stats/phenotype_fit.h"

#include <gtest/gtest.h>

namespace {

TPhenotypeValues Tallies(std::initializer_list<double> values) {
  TPhenotypeValues t;
  int m = 0;
  for (double value : values) t[++m] = value;
  return t;
}

TEST(PhenotypeFitTest, BloodGroupsWithOneDegreeOfFreedom) {
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  const PhenotypeFit fit = FitPhenotypes(abo, Tallies({186, 38, 13, 284}));
  ASSERT_TRUE(fit.testable);
  EXPECT_EQ(fit.population, 521);
  EXPECT_EQ(fit.degrees_of_freedom, 1);
  EXPECT_NEAR(fit.expected[1], 187.63, 0.005);
  EXPECT_NEAR(fit.expected[2], 39.78, 0.005);
  EXPECT_NEAR(fit.expected[3], 11.16, 0.005);
  EXPECT_NEAR(fit.expected[4], 282.43, 0.005);
  EXPECT_EQ(fit.chi_square.degrees_of_freedom, 1);
  EXPECT_NEAR(fit.chi_square.statistic, 0.4059, 0.5e-4);
  EXPECT_NEAR(fit.chi_square.p_value, 0.5240, 0.5e-4);
  EXPECT_NEAR(fit.likelihood_ratio.statistic, 0.3918, 0.5e-4);
  EXPECT_NEAR(fit.likelihood_ratio.p_value, 0.5314, 0.5e-4);
  EXPECT_FALSE(fit.small_expected);

  const PhenotypeFit large = FitPhenotypes(abo, Tallies({9123, 2987, 1269, 7725}));
  EXPECT_NEAR(large.chi_square.statistic, 0.7504, 0.5e-4);
  EXPECT_NEAR(large.chi_square.p_value, 0.3863, 0.5e-4);
}

// Every ABO-like system keeps one degree of freedom; a series, or an ABO sample in which one
// codominant allele never shows (a series of the other two), keeps none.
TEST(PhenotypeFitTest, DegreesOfFreedomLeftByTheEstimates) {
  EXPECT_EQ(FitPhenotypes({DominanceKind::kAboLike, 5}, Tallies({50, 20, 4, 30, 15, 6}))
                .chi_square.degrees_of_freedom,
            1);
  const PhenotypeFit series = FitPhenotypes({DominanceKind::kSeries, 3}, Tallies({50, 30, 20}));
  EXPECT_FALSE(series.testable);
  EXPECT_NEAR(series.expected[3], 20, 1e-6);
  const PhenotypeFit no_b = FitPhenotypes({DominanceKind::kAboLike, 3}, Tallies({40, 0, 0, 60}));
  EXPECT_FALSE(no_b.testable);
  EXPECT_EQ(no_b.alleles_present, 2);
  EXPECT_EQ(no_b.phenotypes_shown, 2);
  EXPECT_DOUBLE_EQ(no_b.estimate.alleles[2], 0);
  // Percentages give the estimates and the expected percentages, but no test.
  const PhenotypeFit shares = FitPhenotypes(
      {DominanceKind::kAboLike, 3}, Tallies({35.7, 7.29, 2.5, 54.51}), PhenotypeUnit::kPercentage);
  EXPECT_FALSE(shares.testable);
  EXPECT_EQ(shares.degrees_of_freedom, 1);
  EXPECT_DOUBLE_EQ(shares.population, 100);
}

}  // namespace
