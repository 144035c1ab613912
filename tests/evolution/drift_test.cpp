// Drift against what the Wright-Fisher model promises: binomial draws of the right
// distribution, heterozygosity falling by 1 - 1/2N a generation, a neutral allele fixing as
// often as its frequency, and the same paths from the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "evolution/binomial_draw.h"
#include "evolution/generations.h"
#include "evolution/two_alleles.h"
#include "stats/goodness_of_fit.h"
#include "stats/log_factorial.h"

namespace {

struct BinomialCase {
  int64_t trials;
  double p;
};

// Inversion (small means, and through the symmetry p > 1/2) and transformed rejection (from a
// mean of 10 up to a population of 10^9's 2 x 10^9 copies), on both sides of 1/2.
const BinomialCase kBinomialCases[] = {
    {1, 0.3},          {7, 0.5},          {30, 0.2},         {19, 0.52},        {25, 0.4},
    {100, 0.1},        {1000, 0.97},      {100000, 0.003},   {2000000000, 0.3}, {2000000000, 1e-8},
    {2000000000, 0.5}, {1000000, 0.4999}, {1000000, 0.5001},
};

TEST(DrawBinomial, FollowsTheBinomialDistribution) {
  DriftRandom random(11);
  for (const BinomialCase& c : kBinomialCases) {
    const double n = static_cast<double>(c.trials);
    const double mean = n * c.p;
    const double sd = std::sqrt(n * c.p * (1 - c.p));
    const auto low = static_cast<int64_t>(std::max(0.0, std::floor(mean - 8 * sd - 1)));
    const auto high = static_cast<int64_t>(std::min(n, std::ceil(mean + 8 * sd + 1)));
    // ln P(x) up to a constant, summed plainly from the factorials.
    const auto log_probability = [&](int64_t x) -> long double {
      return -LogFactorial(x) - LogFactorial(c.trials - x) + x * std::log(c.p) +
             (c.trials - x) * std::log1p(-c.p);
    };
    const double fit = GoodnessOfFit([&] { return DrawBinomial(random, c.trials, c.p); }, 40000,
                                     low, high, log_probability);
    EXPECT_GT(fit, 1e-4) << c.trials << " " << c.p;
  }
}

TEST(DrawBinomial, HasTheBinomialMomentsAtTheLargestPopulation) {
  DriftRandom random(5);
  const int64_t n = 2 * kLargestDriftPopulation;
  for (const double p : {0.5, 0.01, 0.9999}) {
    constexpr int kDraws = 20000;
    double sum = 0;
    double squares = 0;
    const double mean = static_cast<double>(n) * p;
    for (int i = 0; i < kDraws; ++i) {
      const double d = static_cast<double>(DrawBinomial(random, n, p)) - mean;
      sum += d;
      squares += d * d;
    }
    const double variance = static_cast<double>(n) * p * (1 - p);
    // The mean within 5 standard errors; the variance within 5 of its own (about
    // sqrt(2 / draws) of it).
    EXPECT_LT(std::fabs(sum / kDraws), 5 * std::sqrt(variance / kDraws)) << p;
    EXPECT_NEAR(squares / kDraws / variance, 1, 5 * std::sqrt(2.0 / kDraws)) << p;
  }
  EXPECT_EQ(DrawBinomial(random, n, 0), 0);
  EXPECT_EQ(DrawBinomial(random, n, 1), n);
}

// The bounds that decide most rejection tests hold ln(P(x) / P(m)), from the factorials, on
// both sides of the mode, from the distance where they start to hold to far in the tails.
TEST(DrawBinomial, TheRatioBoundsHoldTheExactRatio) {
  const BinomialCase cases[] = {{200, 0.5},         {2000, 0.5},       {100000, 0.003},
                                {1000000, 0.45},    {2000000000, 0.3}, {2000000000, 0.5},
                                {2000000000, 1e-6}, {2000000000, 0.01}};
  for (const BinomialCase& c : cases) {
    const double n = static_cast<double>(c.trials);
    const double variance = n * c.p * (1 - c.p);
    const auto mode = static_cast<int64_t>((n + 1) * c.p);
    const double log_odds = std::log(c.p / (1 - c.p));
    const double sd = std::sqrt(variance);
    for (double distance = 21; ModeRatioBoundsHold(variance, distance) && distance < 12 * sd;
         distance = std::ceil(distance * 1.07)) {
      for (const int side : {-1, 1}) {
        const int64_t x = mode + side * static_cast<int64_t>(distance);
        if (x < 0 || x > c.trials) continue;
        const double exact = LogFactorialRatio(mode, x) +
                             LogFactorialRatio(c.trials - mode, c.trials - x) +
                             static_cast<double>(x - mode) * log_odds;
        const LogRatioBounds bounds = ModeRatioBounds(variance, distance);
        EXPECT_LE(bounds.lower, exact) << c.trials << " " << c.p << " " << x;
        EXPECT_GE(bounds.upper, exact) << c.trials << " " << c.p << " " << x;
      }
    }
  }
}

// The bracket that decides most tests of the rejection's logarithm holds the library's
// logarithm, and is narrow, from the smallest ratios a try can make to the largest.
TEST(DrawBinomial, TheLogBracketHoldsTheLogarithm) {
  DriftRandom random(17);
  for (int i = 0; i < 200000; ++i) {
    const double t = std::ldexp(random.Unit(), static_cast<int>(random.Unit() * 400) - 300);
    const binomial_detail::LogBracket bracket = binomial_detail::BracketLog(t);
    const double exact = std::log(t);
    ASSERT_LE(bracket.low, exact) << t;
    ASSERT_GE(bracket.high, exact) << t;
    ASSERT_LT(bracket.high - bracket.low, 1.0 / 256 + 3e-9) << t;
  }
  for (const double t : {1.0, 0.5, 2.0, 1.0 - 0x1p-53, 0x1p-1022}) {
    const binomial_detail::LogBracket bracket = binomial_detail::BracketLog(t);
    EXPECT_LE(bracket.low, std::log(t)) << t;
    EXPECT_GE(bracket.high, std::log(t)) << t;
  }
  EXPECT_EQ(binomial_detail::BracketLog(0x1p-1074).low, -HUGE_VAL);
}

TEST(DrawMultinomial, EachAlleleIsBinomialAndTheCopiesAddUp) {
  DriftRandom random(3);
  TShortFrequencies p;
  p[1] = 0.1;
  p[2] = 0.5;
  p[3] = 0.15;
  p[4] = 0.25;
  constexpr int kDraws = 20000;
  constexpr int64_t kTrials = 400;
  double sums[5] = {};
  for (int d = 0; d < kDraws; ++d) {
    const TAlleleTallies copies = DrawMultinomial(random, kTrials, p, 4);
    EXPECT_EQ(copies[1] + copies[2] + copies[3] + copies[4], kTrials);
    for (int i = 1; i <= 4; ++i) sums[i] += static_cast<double>(copies[i]);
  }
  for (int i = 1; i <= 4; ++i) {
    const double sd = std::sqrt(kTrials * p[i] * (1 - p[i]) / kDraws);
    EXPECT_NEAR(sums[i] / kDraws, kTrials * p[i], 5 * sd) << i;
  }
}

TEST(Drift, HeterozygosityFallsByOneOver2NAGeneration) {
  Forces forces = NeutralForces();
  forces.population = 50;
  forces.replicates = 4000;
  forces.generations = 50;
  const EvolutionRun run = Evolve({Inheritance::kAutosomal, 2}, AtEquilibrium(0.5), forces, 10);
  const double expected = std::pow(1 - 1.0 / 100, 50);
  EXPECT_NEAR(expected, 0.6050, 5e-5);
  // The standard error of the mean from the replicates' own spread.
  double sum = 0;
  double squares = 0;
  for (const Replicate& r : run.drift.replicates) {
    const double h = 2 * r.final_alleles[1] * r.final_alleles[2];
    sum += h;
    squares += h * h;
  }
  const double n = forces.replicates;
  const double error = std::sqrt((squares / n - (sum / n) * (sum / n)) / n);
  EXPECT_NEAR(run.drift.mean_heterozygosity, sum / n, 1e-12);
  EXPECT_DOUBLE_EQ(run.drift.start_heterozygosity, 0.5);
  EXPECT_NEAR(run.drift.mean_heterozygosity / 0.5, expected, 4 * error / 0.5);
}

TEST(Drift, ANeutralAlleleFixesAsOftenAsItsFrequency) {
  struct Case {
    Trait trait;
    Population start;
    double fixation;  // the followed allele's frequency in the whole population
  };
  Population x_start = AtEquilibrium(0.1);
  x_start.males[1] = 0.4;
  x_start.males[2] = 0.6;
  const Case cases[] = {
      {{Inheritance::kAutosomal, 2}, AtEquilibrium(0.2), 0.2},
      {{Inheritance::kXLinked, 2}, x_start, (2 * 0.1 + 0.6) / 3},
  };
  for (const Case& c : cases) {
    Forces forces = NeutralForces();
    forces.population = 10;
    forces.replicates = 3000;
    forces.generations = 1500;
    const EvolutionRun run = Evolve(c.trait, c.start, forces, 20);
    EXPECT_EQ(run.drift.fixed + run.drift.lost, forces.replicates);
    const double share = static_cast<double>(run.drift.fixed) / forces.replicates;
    EXPECT_NEAR(share, c.fixation, 4 * std::sqrt(c.fixation * (1 - c.fixation) / 3000));
  }
}

TEST(Drift, ASeedGivesTheSamePathsInEveryBuild) {
  Forces forces = NeutralForces();
  forces.fitness[3] = 0.9;
  forces.population = 1000;
  forces.replicates = 3;
  forces.generations = 200;
  forces.seed = 42;
  const Trait trait{Inheritance::kAutosomal, 2};
  const EvolutionRun run = Evolve(trait, AtEquilibrium(0.5), forces, 20);
  const EvolutionRun again = Evolve(trait, AtEquilibrium(0.5), forces, 20);
  ASSERT_EQ(run.drift.replicates.size(), 3u);
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(run.drift.replicates[r].final_alleles, again.drift.replicates[r].final_alleles);
  }
  // Copies out of 2000 after 200 generations of this seed, as every build draws them.
  EXPECT_EQ(std::lround(run.drift.replicates[0].final_alleles[2] * 2000), 166);
  EXPECT_EQ(std::lround(run.drift.replicates[1].final_alleles[2] * 2000), 185);
  EXPECT_EQ(std::lround(run.drift.replicates[2].final_alleles[2] * 2000), 0);
  forces.seed = 43;
  const EvolutionRun other = Evolve(trait, AtEquilibrium(0.5), forces, 20);
  EXPECT_NE(run.drift.replicates[0].final_alleles, other.drift.replicates[0].final_alleles);
}

// Under drift at the largest population the replicates stay within a few 10^-5 of the
// infinite population's curve: their own generation step (from the gametes, not the zygotes'
// genotypes) selects, mutates, migrates and inbreeds as the curve's does.
TEST(Drift, ALargePopulationFollowsTheInfinitePopulationsCurve) {
  struct Case {
    Trait trait;
    int fitness_count;
  };
  const Case cases[] = {{{Inheritance::kAutosomal, 2}, 3},
                        {{Inheritance::kAutosomal, 3}, 6},
                        {{Inheritance::kXLinked, 2}, 3},
                        {{Inheritance::kXLinked, 3}, 6}};
  for (const Case& c : cases) {
    for (const bool selfing : {false, true}) {
      const int k = c.trait.alleles;
      Forces forces = NeutralForces();
      for (int g = 1; g <= c.fitness_count; ++g) forces.fitness[g] = 0.5 + 0.1 * g;
      for (int i = 1; i <= k; ++i) forces.male_fitness[i] = 1 - 0.2 * i;
      if (k == 2) {
        forces.mutation_to_second = 0.01;
        forces.mutation_to_first = 0.02;
      }
      forces.migration = 0.05;
      for (int i = 1; i <= k; ++i) forces.migrant_frequencies[i] = 1.0 / k;
      if (c.trait.inheritance == Inheritance::kAutosomal) {
        if (selfing) {
          forces.selfing = 0.4;
        } else {
          forces.inbreeding = 0.2;
        }
      }
      forces.population = kLargestDriftPopulation;
      forces.replicates = 10;
      forces.generations = 30;
      Population start;
      // Out of equilibrium in both sexes.
      for (int g = 1; g <= c.fitness_count; ++g)
        start.pairs[g] = g * 2.0 / (c.fitness_count * (c.fitness_count + 1));
      for (int i = 1; i <= k; ++i) start.males[i] = i * 2.0 / (k * (k + 1));
      const EvolutionRun run = Evolve(c.trait, start, forces, 5);
      for (int i = 1; i <= k; ++i) {
        double mean = 0;
        double male_mean = 0;
        for (const Replicate& r : run.drift.replicates) {
          mean += r.final_alleles[i] / 10;
          male_mean += r.final_male_alleles[i] / 10;
        }
        EXPECT_NEAR(mean, run.generations.back().alleles[i], 1e-4) << k << " " << i;
        EXPECT_NEAR(male_mean, run.generations.back().male_alleles[i], 1e-4) << k << " " << i;
      }
    }
  }
}

TEST(Drift, PathsKeepEachSpansRangeAndAFixedReplicateStaysFixed) {
  Forces forces = NeutralForces();
  forces.population = 2;
  forces.replicates = 50;
  forces.generations = 99;
  const EvolutionRun run = Evolve({Inheritance::kAutosomal, 2}, AtEquilibrium(0.5), forces, 10);
  EXPECT_EQ(run.spans, 10);
  for (const Replicate& r : run.drift.replicates) {
    ASSERT_EQ(r.spans.size(), 10u);
    EXPECT_EQ(r.spans[0].first, 0.5f);
    for (const SpanRange& s : r.spans) {
      EXPECT_LE(s.lowest, std::min(s.first, s.last));
      EXPECT_GE(s.highest, std::max(s.first, s.last));
    }
    EXPECT_EQ(r.spans.back().last, static_cast<float>(r.final_alleles[2]));
  }
  // Four copies fix or lose within a hundred generations nearly always.
  EXPECT_GT(run.drift.fixed + run.drift.lost, 45);
}

}  // namespace
