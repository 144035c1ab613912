// Allele frequencies from phenotypes under dominance, against closed forms: a dominance series
// is exact, the estimates return the frequencies that generated Hardy-Weinberg phenotype
// proportions, gene counting's fixed point solves the likelihood equations, and the textbook
// figures of blood groups and first cousins.
#include "genetics/dominance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "genetics/dominance_estimates.h"
#include "genetics/frequencies.h"
#include "genetics/pair_order.h"

namespace {

TShortFrequencies Alleles(std::initializer_list<double> values) {
  TShortFrequencies p;
  int m = 0;
  for (double value : values) p[++m] = value;
  return p;
}

// The phenotype frequencies that allele frequencies give under random mating.
TPhenotypeValues Generated(const PhenotypeSystem& system, const TShortFrequencies& p) {
  return PhenotypeFrequencies(system,
                              EquilibriumFrequencies(GenotypeKind::kPairs, system.alleles, p));
}

TPhenotypeValues Values(std::initializer_list<double> values) {
  TPhenotypeValues v;
  int m = 0;
  for (double value : values) v[++m] = value;
  return v;
}

const TShortFrequencies kGenerating[] = {
    Alleles({0.6, 0.4}),
    Alleles({0.2, 0.1, 0.7}),
    Alleles({0.05, 0.25, 0.3, 0.4}),
    Alleles({0.3, 0.2, 0.1, 0.15, 0.25}),
};

int AlleleCountOf(const TShortFrequencies& p) {
  int k = 0;
  while (k < MaxAlleles && p[k + 1] > 0) ++k;
  return k;
}

TEST(DominanceTest, PhenotypesOfEachGenotype) {
  // A dominance series of three: each genotype shows its earlier allele.
  const PhenotypeSystem series{DominanceKind::kSeries, 3};
  EXPECT_EQ(PhenotypeCount(series), 3);
  EXPECT_EQ(PhenotypeOf(series, 1, 3), 1);
  EXPECT_EQ(PhenotypeOf(series, 2, 3), 2);
  EXPECT_EQ(PhenotypeOf(series, 3, 3), 3);
  // ABO of four alleles (A, B, O1 > O2): A, B, AB, O1, O2.
  const PhenotypeSystem abo{DominanceKind::kAboLike, 4};
  EXPECT_EQ(PhenotypeCount(abo), 5);
  EXPECT_EQ(PhenotypeOf(abo, 1, 1), 1);
  EXPECT_EQ(PhenotypeOf(abo, 1, 4), 1);
  EXPECT_EQ(PhenotypeOf(abo, 2, 3), 2);
  EXPECT_EQ(PhenotypeOf(abo, 1, 2), 3);
  EXPECT_EQ(PhenotypeOf(abo, 3, 4), 4);
  EXPECT_EQ(PhenotypeOf(abo, 4, 4), 5);
}

// At Hardy-Weinberg proportions every estimate returns the frequencies that generated them: the
// series in closed form, the square roots with no deficit (so Bernstein changes nothing), and
// gene counting from its uniform start.
TEST(DominanceEstimatesTest, ReturnTheGeneratingFrequencies) {
  for (const TShortFrequencies& p : kGenerating) {
    const int k = AlleleCountOf(p);
    SCOPED_TRACE(k);
    const PhenotypeSystem series{DominanceKind::kSeries, k};
    const TPhenotypeValues shown = Generated(series, p);
    const SeriesEstimate exact = EstimateSeries(k, shown);
    const GeneCounting counted = CountGenes(series, shown);
    EXPECT_TRUE(counted.settled);
    for (int m = 1; m <= k; ++m) {
      EXPECT_NEAR(exact.alleles[m], p[m], 1e-15);
      EXPECT_NEAR(counted.alleles[m], p[m], 1e-9);
    }
    if (k < 3) continue;
    const PhenotypeSystem abo{DominanceKind::kAboLike, k};
    const TPhenotypeValues abo_shown = Generated(abo, p);
    const SquareRootEstimate roots = EstimateBySquareRoots(abo, abo_shown);
    const GeneCounting abo_counted = CountGenes(abo, abo_shown);
    EXPECT_TRUE(abo_counted.settled);
    EXPECT_NEAR(roots.deficit, 0, 1e-15);
    for (int m = 1; m <= k; ++m) {
      EXPECT_NEAR(roots.alleles[m], p[m], 1e-15);
      ASSERT_TRUE(roots.bernstein.has_value());
      EXPECT_NEAR((*roots.bernstein)[m], p[m], 1e-15);
      EXPECT_NEAR(abo_counted.alleles[m], p[m], 1e-9);
    }
  }
}

// Counts of a series scaled by 1000 or given as shares lead to the same frequencies: only the
// shares matter. The cumulative sums are the phenotypes from the last up.
TEST(DominanceEstimatesTest, SeriesFromCumulativeFrequencies) {
  // Rabbits: full colour 0.51, chinchilla 0.13, himalayan 0.20, albino 0.16.
  const SeriesEstimate rabbits = EstimateSeries(4, Values({510, 130, 200, 160}));
  EXPECT_DOUBLE_EQ(rabbits.cumulative[4], 0.16);
  EXPECT_DOUBLE_EQ(rabbits.cumulative[3], 0.36);
  EXPECT_DOUBLE_EQ(rabbits.cumulative[2], 0.49);
  EXPECT_DOUBLE_EQ(rabbits.cumulative[1], 1.0);
  EXPECT_NEAR(rabbits.alleles[4], 0.4, 1e-15);
  EXPECT_NEAR(rabbits.alleles[3], 0.2, 1e-15);
  EXPECT_NEAR(rabbits.alleles[2], 0.1, 1e-15);
  EXPECT_NEAR(rabbits.alleles[1], 0.3, 1e-15);
}

// d ln L / d p_m for phenotype counts: sum over phenotypes of n_ph / P_ph times dP_ph / dp_m,
// every genotype's derivative written out (2 p_i for i/i, 2 p_j for i/j with respect to p_i).
double Score(const PhenotypeSystem& system, const TPhenotypeValues& counts,
             const TShortFrequencies& p, int m) {
  TPhenotypeValues probability;
  TPhenotypeValues derivative;
  for (int i = 1; i <= system.alleles; ++i) {
    for (int j = i; j <= system.alleles; ++j) {
      const int ph = PhenotypeOf(system, i, j);
      probability[ph] += (i == j ? 1 : 2) * p[i] * p[j];
      if (i == j && i == m) derivative[ph] += 2 * p[i];
      if (i != j && i == m) derivative[ph] += 2 * p[j];
      if (i != j && j == m) derivative[ph] += 2 * p[i];
    }
  }
  double score = 0;
  for (int ph = 1; ph <= PhenotypeCount(system); ++ph) {
    if (counts[ph] > 0) score += counts[ph] / probability[ph] * derivative[ph];
  }
  return score;
}

// At the maximum of the likelihood on the simplex every present allele's score is the same
// Lagrange multiplier, 2n (the scores weighted by p add up to 2n by Euler's theorem).
TEST(DominanceEstimatesTest, GeneCountingSolvesTheLikelihoodEquations) {
  struct Sample {
    PhenotypeSystem system;
    TPhenotypeValues counts;
  };
  const Sample samples[] = {
      {{DominanceKind::kAboLike, 3}, Values({186, 38, 13, 284})},
      {{DominanceKind::kAboLike, 3}, Values({9123, 2987, 1269, 7725})},
      {{DominanceKind::kAboLike, 3}, Values({5, 0, 7, 1})},
      {{DominanceKind::kAboLike, 4}, Values({40, 30, 10, 12, 8})},
      {{DominanceKind::kAboLike, 5}, Values({50, 20, 4, 30, 15, 6})},
  };
  for (const Sample& sample : samples) {
    const GeneCounting counted = CountGenes(sample.system, sample.counts);
    ASSERT_TRUE(counted.settled);
    double n = 0;
    for (int ph = 1; ph <= PhenotypeCount(sample.system); ++ph) n += sample.counts[ph];
    double sum = 0;
    for (int m = 1; m <= sample.system.alleles; ++m) {
      sum += counted.alleles[m];
      EXPECT_NEAR(Score(sample.system, sample.counts, counted.alleles, m) / (2 * n), 1, 1e-7)
          << "allele " << m;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
  }
}

// ln L of phenotype counts, each phenotype's frequency summed from its genotypes'.
double LogLikelihood(const PhenotypeSystem& system, const TPhenotypeValues& counts,
                     const TShortFrequencies& p) {
  TPhenotypeValues probability;
  for (int i = 1; i <= system.alleles; ++i) {
    for (int j = i; j <= system.alleles; ++j) {
      probability[PhenotypeOf(system, i, j)] += (i == j ? 1 : 2) * p[i] * p[j];
    }
  }
  double log_likelihood = 0;
  for (int ph = 1; ph <= PhenotypeCount(system); ++ph) {
    if (counts[ph] > 0) log_likelihood += counts[ph] * std::log(probability[ph]);
  }
  return log_likelihood;
}

// The likeliest point of a grid of the simplex in steps of 1/steps, its edges and corners
// included (a phenotype seen at frequency 0 makes a point impossible).
TShortFrequencies LikeliestOnGrid(const PhenotypeSystem& system, const TPhenotypeValues& counts,
                                  int steps) {
  const int k = system.alleles;
  TShortFrequencies best;
  double best_log = -INFINITY;
  TShortFrequencies p;
  std::vector<int> units(k + 1, 0);
  // Every way of sharing `steps` units among k alleles, the last taking what is left.
  const auto visit = [&](auto&& self, int m, int left) -> void {
    if (m == k) {
      units[k] = left;
      for (int a = 1; a <= k; ++a) p[a] = static_cast<double>(units[a]) / steps;
      const double log_likelihood = LogLikelihood(system, counts, p);
      if (log_likelihood > best_log) {
        best_log = log_likelihood;
        best = p;
      }
      return;
    }
    for (units[m] = 0; units[m] <= left; ++units[m]) self(self, m + 1, left - units[m]);
  };
  visit(visit, 1, steps);
  return best;
}

// Where the maximum lies on an edge of the simplex (a phenotype absent), gene counting gives the
// edge exactly, and quickly; where it does not, the interior. Each estimate is at least as
// likely as the likeliest point of a fine grid and lies beside it; -1 marks an allele whose
// frequency is left to the grid, 0 one the maximum holds at exactly 0.
TEST(DominanceEstimatesTest, GeneCountingMaximisesOnTheEdgesToo) {
  struct Sample {
    PhenotypeSystem system;
    TPhenotypeValues counts;
    TShortFrequencies zeros;  // -1 or 0 for each allele
  };
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  const PhenotypeSystem abo4{DominanceKind::kAboLike, 4};
  const Sample samples[] = {
      {abo, Values({186, 38, 13, 284}), Alleles({-1, -1, -1})},
      {abo, Values({0, 50, 0, 0}), Alleles({0, -1, 0})},        // every phenotype B
      {abo, Values({50, 0, 0, 0}), Alleles({-1, 0, 0})},        // every phenotype A
      {abo, Values({0, 0, 50, 0}), Alleles({-1, -1, 0})},       // every phenotype AB
      {abo, Values({0, 0, 0, 50}), Alleles({0, 0, -1})},        // every phenotype O
      {abo, Values({10, 10, 60, 0}), Alleles({-1, -1, 0})},     // no O, AB common: O at 0
      {abo, Values({40, 30, 2, 0}), Alleles({-1, -1, -1})},     // no O, AB rare: O above 0
      {abo, Values({1, 1, 2, 0}), Alleles({-1, -1, 0})},        // no O, O's slope at 0 exactly 1
      {abo, Values({0, 30, 20, 0}), Alleles({-1, -1, 0})},      // B and AB alone
      {abo, Values({186, 38, 0, 284}), Alleles({-1, -1, -1})},  // no AB
      {abo, Values({40, 0, 0, 60}), Alleles({-1, 0, -1})},      // no B
      {abo, Values({0, 38, 0, 284}), Alleles({0, -1, -1})},     // no A
      {abo4, Values({40, 30, 10, 20, 0}), Alleles({-1, -1, -1, 0})},  // no O2
      {abo4, Values({40, 30, 10, 0, 20}), Alleles({-1, -1, 0, -1})},  // no O1
      {abo4, Values({0, 0, 0, 50, 0}), Alleles({0, 0, -1, 0})},       // every phenotype O1
  };
  for (const Sample& sample : samples) {
    const int k = sample.system.alleles;
    SCOPED_TRACE(testing::PrintToString(
        std::vector<double>(&sample.counts[1], &sample.counts[1] + PhenotypeCount(sample.system))));
    const GeneCounting counted = CountGenes(sample.system, sample.counts);
    EXPECT_TRUE(counted.settled);
    EXPECT_LE(counted.rounds_in_all, 200);
    const int steps = k == 3 ? 1000 : 100;
    const TShortFrequencies grid = LikeliestOnGrid(sample.system, sample.counts, steps);
    EXPECT_GE(LogLikelihood(sample.system, sample.counts, counted.alleles),
              LogLikelihood(sample.system, sample.counts, grid) - 1e-9);
    double sum = 0;
    for (int m = 1; m <= k; ++m) {
      sum += counted.alleles[m];
      EXPECT_NEAR(counted.alleles[m], grid[m], 2.0 / steps) << "allele " << m;
      if (sample.zeros[m] == 0) {
        EXPECT_EQ(counted.alleles[m], 0) << "allele " << m;
        EXPECT_LE(counted.slopes[m], 1 + kEdgeTolerance) << "allele " << m;
      } else {
        EXPECT_GT(counted.alleles[m], 0) << "allele " << m;
      }
    }
    EXPECT_NEAR(sum, 1, 1e-12);
  }
}

// A series fits its phenotypes exactly, so gene counting returns the closed form, an allele
// whose phenotype is absent at exactly 0.
TEST(DominanceEstimatesTest, GeneCountingOfASeriesWithAPhenotypeAbsent) {
  struct Sample {
    int alleles;
    TPhenotypeValues counts;
  };
  const Sample samples[] = {{3, Values({50, 0, 50})},
                            {3, Values({50, 50, 0})},
                            {3, Values({0, 0, 100})},
                            {4, Values({10, 0, 30, 0})}};
  for (const auto& [k, counts] : samples) {
    const PhenotypeSystem series{DominanceKind::kSeries, k};
    const SeriesEstimate exact = EstimateSeries(k, counts);
    const GeneCounting counted = CountGenes(series, counts);
    EXPECT_TRUE(counted.settled);
    for (int m = 1; m <= k; ++m) {
      if (counts[m] == 0) {
        EXPECT_EQ(counted.alleles[m], 0) << m;
      } else {
        EXPECT_NEAR(counted.alleles[m], exact.alleles[m], 1e-9) << m;
      }
    }
  }
}

// Bernstein's correction assumes a small deficit: every phenotype AB gives D = -1 and
// (r + D/2)(1 + D/2) = -0.25, which is kept as the formula's value but is no estimate.
TEST(DominanceEstimatesTest, BernsteinFailsFarFromASmallDeficit) {
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  const SquareRootEstimate all_ab = EstimateBySquareRoots(abo, Values({0, 0, 50, 0}));
  EXPECT_DOUBLE_EQ(all_ab.deficit, -1);
  EXPECT_DOUBLE_EQ(all_ab.corrected_p, 0.5);
  EXPECT_DOUBLE_EQ(all_ab.corrected_q, 0.5);
  EXPECT_DOUBLE_EQ(all_ab.corrected_r, -0.25);
  EXPECT_FALSE(all_ab.bernstein.has_value());
  // No O and little AB: sqrt(A) + sqrt(B) above 1, D above 0 and the correction holds.
  const SquareRootEstimate no_o = EstimateBySquareRoots(abo, Values({40, 30, 2, 0}));
  ASSERT_TRUE(no_o.bernstein.has_value());
  EXPECT_GT((*no_o.bernstein)[3], 0);
  // Four alleles share the corrected r only when it is an estimate.
  EXPECT_FALSE(EstimateBySquareRoots({DominanceKind::kAboLike, 4}, Values({10, 10, 60, 0, 0}))
                   .bernstein.has_value());
}

// Blood groups A 186, B 38, AB 13, O 284 (n = 521), and the figures courses give for them.
TEST(DominanceEstimatesTest, BloodGroupFigures) {
  const PhenotypeSystem abo{DominanceKind::kAboLike, 3};
  const TPhenotypeValues counts = Values({186, 38, 13, 284});
  const SquareRootEstimate roots = EstimateBySquareRoots(abo, counts);
  EXPECT_NEAR(roots.alleles[1], 0.21384, 0.5e-5);
  EXPECT_NEAR(roots.alleles[2], 0.05020, 0.5e-5);
  EXPECT_NEAR(roots.alleles[3], 0.73831, 0.5e-5);
  EXPECT_NEAR(roots.deficit, -0.00236, 0.5e-5);
  EXPECT_NEAR((*roots.bernstein)[1], 0.21359, 0.5e-5);
  EXPECT_NEAR((*roots.bernstein)[2], 0.05015, 0.5e-5);
  EXPECT_NEAR((*roots.bernstein)[3], 0.73626, 0.5e-5);
  const GeneCounting counted = CountGenes(abo, counts);
  EXPECT_TRUE(counted.settled);
  EXPECT_NEAR(counted.alleles[1], 0.21359, 0.5e-5);
  EXPECT_NEAR(counted.alleles[2], 0.05015, 0.5e-5);
  EXPECT_NEAR(counted.alleles[3], 0.73626, 0.5e-5);
  EXPECT_GE(counted.rounds, 5);
  EXPECT_LE(counted.rounds, 30);
  // The first round from 1/3 each: A's 186 split as A/A : A/O = 1 : 2, and so on.
  ASSERT_EQ(counted.first_rounds.size(), static_cast<std::size_t>(kKeptRounds));
  EXPECT_DOUBLE_EQ(counted.first_rounds[0].genotypes[PairPosition(1, 1, 3)], 62);
  EXPECT_DOUBLE_EQ(counted.first_rounds[0].genotypes[PairPosition(1, 3, 3)], 124);
  EXPECT_DOUBLE_EQ(counted.first_rounds[0].alleles[1], (2 * 62 + 124 + 13) / 1042.0);

  const GeneCounting large = CountGenes(abo, Values({9123, 2987, 1269, 7725}));
  EXPECT_NEAR(large.alleles[1], 0.28769, 0.5e-5);
  EXPECT_NEAR(large.alleles[2], 0.10655, 0.5e-5);
  EXPECT_NEAR(large.alleles[3], 0.60576, 0.5e-5);
}

// Inbreeding keeps the allele frequencies and moves heterozygotes into homozygotes; the affected
// children of first cousins (F = 1/16) against random mating.
TEST(DominanceTest, InbreedingMovesHeterozygotesIntoHomozygotes) {
  for (const TShortFrequencies& p : kGenerating) {
    const int k = AlleleCountOf(p);
    for (double f : {0.0, 1.0 / 64, 1.0 / 16, 1.0 / 8, 1.0}) {
      const TLongFrequencies inbred = InbredGenotypeFrequencies(k, p, f);
      double sum = 0;
      for (int position = 1; position <= PairCount(k); ++position) sum += inbred[position];
      EXPECT_NEAR(sum, 1, 1e-15);
      for (int m = 1; m <= k; ++m) {
        EXPECT_NEAR(AlleleFrequencyAt(GenotypeKind::kPairs, k, inbred, m), p[m], 1e-15);
      }
      if (f == 1.0) {
        EXPECT_DOUBLE_EQ(inbred[PairPosition(1, 1, k)], p[1]);
      }
    }
  }
  const PhenotypeSystem recessive{DominanceKind::kSeries, 2};
  struct Case {
    double q, affected, ratio;
  };
  for (const Case& c : {Case{0.01, 0.000719, 7.19}, Case{0.02, 0.001625, 4.06}}) {
    const InbreedingFigures figures = WithInbreeding(recessive, Alleles({1 - c.q, c.q}), 1.0 / 16);
    EXPECT_NEAR(figures.inbred_phenotypes[2], c.affected, 0.5e-6);
    EXPECT_NEAR(figures.random_phenotypes[2], c.q * c.q, 1e-15);
    ASSERT_TRUE(figures.recessive_ratio.has_value());
    EXPECT_NEAR(*figures.recessive_ratio, c.ratio, 0.005);
  }
  EXPECT_FALSE(WithInbreeding(recessive, Alleles({1, 0}), 0.5).recessive_ratio.has_value());
}

}  // namespace
