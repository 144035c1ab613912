// The infinite population's generations against the closed forms and the figures that
// textbooks print, each recomputed here by hand or by its formula's own recurrence.
#include "evolution/generations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "evolution/two_alleles.h"
#include "genetics/pair_order.h"

namespace {

// Runs Evolve from chosen starting populations under neutral or altered forces and compares the
// recorded generations with closed forms, recurrences and fixed points. A test builds a Population
// and a Forces, sets the number of generations before the call, then reads run.generations, where
// index 0 is the start and index t the state after t rounds of the life cycle. Genotypes and
// alleles are numbered from 1, so for two alleles pairs 1, 2 and 3 are A/A, A/a and a/a. The tests
// share only the constant traits below and the small reader of the second allele's frequency.
constexpr Trait kTwoAlleles{Inheritance::kAutosomal, 2};
constexpr Trait kXLinkedPair{Inheritance::kXLinked, 2};

// The generation must be below run.generations.size(), which can be smaller than the number asked
// for plus one when a population dies out.
double QAt(const EvolutionRun& run, int generation) {
  return run.generations[static_cast<std::size_t>(generation)].alleles[2];
}

// Here q = 0.25 + 0.30 / 2 = 0.40 and p = 0.60, so one round of mating gives 0.36, 0.48 and 0.16,
// and later rounds must leave them there.
TEST(Generations, RandomMatingReachesTheEquilibriumInOneGeneration) {
  Population start;  // 45 A/A, 30 A/a, 25 a/a of 100
  start.pairs[1] = 0.45;
  start.pairs[2] = 0.30;
  start.pairs[3] = 0.25;
  Forces forces = NeutralForces();
  forces.generations = 5;
  const EvolutionRun run = Evolve(kTwoAlleles, start, forces, 0);
  // The start counts as a generation, so five rounds give six entries; ASSERT stops the test
  // before the loop can index past a shorter run.
  ASSERT_EQ(run.generations.size(), 6u);
  EXPECT_DOUBLE_EQ(run.generations[0].zygotes.pairs[1], 0.45);
  for (int g = 1; g <= 5; ++g) {
    const Population& z = run.generations[static_cast<std::size_t>(g)].zygotes;
    EXPECT_NEAR(z.pairs[1], 0.36, 1e-15);
    EXPECT_NEAR(z.pairs[2], 0.48, 1e-15);
    EXPECT_NEAR(z.pairs[3], 0.16, 1e-15);
  }
  // The observed F of generation 0: Ho 0.30 against He 0.48.
  EXPECT_NEAR(run.generations[0].inbreeding, 1 - 0.30 / 0.48, 1e-15);
}

// Sons take their X from the mother and daughters one from each parent, so q_f' - q_m' = (q_f +
// q_m) / 2 - q_f = -(q_f - q_m) / 2: half the difference with the sign turned.
TEST(Generations, XLinkedSexesApproachTheirMeanWithADifferenceThatHalvesAndChangesSign) {
  struct Case {
    double q_females;
    double q_males;
    std::vector<double> females, males;  // generations 0, 1, ...
    // Females hold two of every three X chromosomes, so both sexes tend to (2 q_f + q_m) / 3: 1/3
    // from 0 and 1, and 0.38349 from 0.40553 and 0.33940.
    double limit;
  };
  // The a alleles are counted as 107 + 314 / 2 = 264, over 651 women; each man below carries one
  // allele, so his genotype is counted whole.
  const double snp_females = 264.0 / 651;  // 230/314/107
  const double snp_males = 205.0 / 604;    // 399/205
  const Case cases[] = {
      {0, 1, {0, 0.5, 0.25, 0.375, 0.3125}, {1, 0, 0.5, 0.25, 0.375}, 1.0 / 3},
      {snp_females,
       snp_males,
       {0.40553, 0.37247, 0.38900, 0.38073},
       {0.33940, 0.40553, 0.37247, 0.38900},
       0.38349},
  };
  for (const Case& c : cases) {
    Population start;
    const double p = 1 - c.q_females;
    start.pairs[1] = p * p;  // any female genotypes of these allele frequencies
    start.pairs[2] = 2 * p * c.q_females;
    start.pairs[3] = c.q_females * c.q_females;
    start.males[1] = 1 - c.q_males;
    start.males[2] = c.q_males;
    Forces forces = NeutralForces();
    // Sixty halvings shrink even a starting difference of 1 to about 1e-18, so the last generation
    // can stand for the limit.
    forces.generations = 60;
    const EvolutionRun run = Evolve(kXLinkedPair, start, forces, 0);
    for (std::size_t g = 0; g < c.females.size(); ++g) {
      // The expected figures have five decimals, so the tolerance is half a unit of the last one.
      EXPECT_NEAR(run.generations[g].alleles[2], c.females[g], 5e-6) << g;
      EXPECT_NEAR(run.generations[g].male_alleles[2], c.males[g], 5e-6) << g;
    }
    // The recurrence itself, generation after generation: q_m' = q_f, q_f' = (q_f + q_m) / 2.
    for (std::size_t g = 1; g < run.generations.size(); ++g) {
      const Generation& before = run.generations[g - 1];
      const Generation& after = run.generations[g];
      EXPECT_NEAR(after.male_alleles[2], before.alleles[2], 1e-15);
      EXPECT_NEAR(after.alleles[2], 0.5 * (before.alleles[2] + before.male_alleles[2]), 1e-15);
    }
    EXPECT_NEAR(run.generations.back().alleles[2], c.limit, 5e-6);
    EXPECT_NEAR(run.generations.back().male_alleles[2], c.limit, 5e-6);
  }
}

// With a/a lethal, q' = q / (1 + q), so 1/q grows by exactly 1 a generation, which gives the
// closed form.
TEST(Generations, ALethalRecessiveFallsAsQ0OverOnePlusTQ0) {
  for (const double q0 : {0.1, 0.5, 0.96}) {
    Forces forces = WithFitness(1, 1, 0);
    forces.generations = 200;
    const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(q0), forces, 0);
    for (int t = 0; t <= 200; ++t) {
      EXPECT_NEAR(QAt(run, t), q0 / (1 + t * q0), 1e-12) << q0 << " " << t;
    }
  }
  // From 0.1, 1/q goes from 10 to 100 in 90 generations. From 0.96, generation 33 is the first
  // below 0.03: 0.96 / 32.68 = 0.0294, against 0.0303 one generation earlier.
  Forces forces = WithFitness(1, 1, 0);
  forces.generations = 90;
  EXPECT_NEAR(QAt(Evolve(kTwoAlleles, AtEquilibrium(0.1), forces, 0), 90), 0.01, 1e-12);
  forces.generations = 33;
  EXPECT_LT(QAt(Evolve(kTwoAlleles, AtEquilibrium(0.96), forces, 0), 33), 0.03);
}

TEST(Generations, SelectionWorksOnTheGenotypesAsTheyAre) {
  Forces forces = WithFitness(1, 1, 0.5);
  forces.generations = 1;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0.5), forces, 0);
  EXPECT_NEAR(run.generations[0].mean_fitness, 0.875, 1e-15);
  EXPECT_NEAR(QAt(run, 1), 0.375 / 0.875, 1e-15);  // 0.42857
  // A start out of equilibrium: q' = (H / 2 w_Aa + R w_aa) / w-bar of its own genotypes.
  Population start;
  start.pairs[1] = 0.2;
  start.pairs[2] = 0.2;
  start.pairs[3] = 0.6;
  // Live is called directly to see the allele frequencies just after selection. The result is 0.4
  // / 0.7 = 0.571; first replacing the genotypes by the equilibrium proportions of q = 0.7 would
  // give about 0.603, so the check tells the two apart.
  const LifeCycle cycle = Live(kTwoAlleles, forces, FirstGeneration(kTwoAlleles, start, forces));
  EXPECT_NEAR(cycle.selected[2], (0.1 + 0.3) / (0.2 + 0.2 + 0.3), 1e-15);
}

// With s = 0.12 against A/A and t = 0.86 against a/a, q settles at s / (s + t) = 0.1224 and mean
// fitness at 1 - st / (s + t). The two starts lie on either side, so the point is approached from
// below and from above.
TEST(Generations, HeterozygoteAdvantageSettlesWhereBothHomozygotesBalance) {
  Forces forces = WithFitness(0.88, 1, 0.14);
  forces.generations = 400;
  for (const double q0 : {0.01, 0.9}) {
    const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(q0), forces, 0);
    EXPECT_NEAR(QAt(run, 400), 0.12 / (0.12 + 0.86), 1e-9);
    EXPECT_NEAR(run.generations.back().mean_fitness, 1 - 0.12 * 0.86 / 0.98, 1e-9);
    EXPECT_NEAR(run.generations.back().mean_fitness, 0.89469, 5e-6);
  }
}

TEST(Generations, MutationAfterSelectionBalancesALethalAtTheRootOfTheRate) {
  Forces forces = WithFitness(1, 1, 0);
  forces.mutation_to_second = 1e-5;
  forces.generations = 100'000;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0), forces, 0);
  // The tolerance also fixes the order of the steps: mutation before selection would settle at
  // sqrt(u) / (1 + sqrt(u)), about 0.003152, which is 1e-5 away.
  EXPECT_NEAR(QAt(run, 100'000), std::sqrt(1e-5), 1e-7);  // 0.003162
  // The fixed point of this order: q = (q / (1 + q)) (1 - u) + u, exactly q^2 = u.
  const double q = QAt(run, 100'000);
  EXPECT_NEAR(q / (1 + q) + 1e-5 * (1 - q / (1 + q)), q, 1e-12);
}

// Mutation is so slow that 100,000 generations still leave a factor of about e^-1.1 = 0.333 of the
// gap, with q near 0.606; the test therefore follows the approach and not the arrival.
TEST(Generations, MutationBothWaysApproachesUOverUPlusV) {
  Forces forces = NeutralForces();
  forces.mutation_to_second = 1e-5;
  forces.mutation_to_first = 1e-6;
  forces.generations = 100'000;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0), forces, 0);
  const double equilibrium = 1e-5 / (1e-5 + 1e-6);  // 0.90909
  // The distance to the equilibrium shrinks by (1 - u - v) a generation.
  for (const int t : {1, 10, 1000, 91'000, 100'000}) {
    EXPECT_NEAR(QAt(run, t), equilibrium * (1 - std::pow(1 - 1e-5 - 1e-6, t)), 1e-9) << t;
  }
}

TEST(Generations, MigrationClosesTheGapByOneMinusMEachGeneration) {
  Forces forces = NeutralForces();
  forces.migration = 0.1;
  forces.migrant_frequencies[1] = 0.5;
  forces.migrant_frequencies[2] = 0.5;
  forces.generations = 50;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0), forces, 0);
  for (int t = 0; t <= 50; ++t) {
    EXPECT_NEAR(QAt(run, t), 0.5 * (1 - std::pow(0.9, t)), 1e-14) << t;
  }
  EXPECT_NEAR(QAt(run, 10), 0.32566, 5e-6);
}

TEST(Generations, InbreedingShiftsHeterozygotesToHomozygotes) {
  Forces forces = NeutralForces();
  forces.inbreeding = 1.0 / 16;  // first cousins
  forces.generations = 3;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0.01), forces, 0);
  // Generation 0 is the given equilibrium start; F first shapes the zygotes of generation 1, where
  // a/a is q^2 + Fpq and A/a is 2pq(1 - F).
  const Population& z = run.generations[1].zygotes;
  EXPECT_NEAR(z.pairs[3], 0.0001 + 0.0625 * 0.99 * 0.01, 1e-15);  // 0.000719
  EXPECT_NEAR(z.pairs[3] / 0.0001, 7.1875, 1e-9);
  EXPECT_NEAR(z.pairs[2], 2 * 0.99 * 0.01 * (1 - 0.0625), 1e-15);
  EXPECT_NEAR(QAt(run, 3), 0.01, 1e-15);
}

TEST(Generations, SelfingTakesFToSOverTwoMinusS) {
  Forces forces = NeutralForces();
  forces.selfing = 0.5;
  forces.generations = 60;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0.3), forces, 0);
  double f = 0;
  for (int t = 1; t <= 60; ++t) {
    // A selfed share s passes on (1 + F) / 2, so F runs 0.25, 0.3125, 0.328125 towards s / (2 - s)
    // = 1/3, the remaining distance quartering each time.
    f = 0.5 * (1 + f) / 2;
    const Generation& g = run.generations[static_cast<std::size_t>(t)];
    EXPECT_NEAR(g.inbreeding, f, 1e-15);
    EXPECT_NEAR(g.zygotes.pairs[2], 2 * 0.7 * 0.3 * (1 - f), 1e-14);
  }
  EXPECT_NEAR(f, 0.5 / 1.5, 1e-12);
}

// Unbounded, a/a would be 0.04 - 0.5 * 0.16 = -0.04. Holding F at -0.25 makes it 0 and A/a 0.32 *
// 1.25 = 0.4, which is 2q, so the allele frequency is kept.
TEST(Generations, AnFBelowWhatTheFrequenciesAllowEmptiesTheRarerHomozygote) {
  Forces forces = NeutralForces();
  forces.inbreeding = -0.5;
  forces.generations = 1;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0.2), forces, 0);
  // -0.5 is below -q / p = -0.25: no a/a, every a in a heterozygote.
  EXPECT_NEAR(run.generations[1].zygotes.pairs[3], 0, 1e-15);
  EXPECT_NEAR(run.generations[1].zygotes.pairs[2], 0.4, 1e-15);
}

TEST(Generations, ManyAllelesSelectAndMateAsTwoDo) {
  // Three alleles under fitness that only the third allele's homozygote lacks: the third
  // allele's frequency follows the lethal recessive's curve, the other two keep their ratio.
  constexpr Trait kThree{Inheritance::kAutosomal, 3};
  Forces forces = NeutralForces();
  // The third argument is the number of alleles; with three, 3/3 is the last of six pairs, not
  // position 3 as a/a is for two.
  forces.fitness[PairPosition(3, 3, 3)] = 0;
  forces.generations = 50;
  Population start;
  // The leading 0 fills the unused index 0, so that p[i] matches the allele numbers from 1.
  const double p[] = {0, 0.6, 0.2, 0.2};
  ForEachPair(3, [&](int position, int i, int j) {
    start.pairs[position] = i == j ? p[i] * p[i] : 2 * p[i] * p[j];
  });
  const EvolutionRun run = Evolve(kThree, start, forces, 0);
  for (int t = 0; t <= 50; ++t) {
    const Generation& g = run.generations[static_cast<std::size_t>(t)];
    EXPECT_NEAR(g.alleles[3], 0.2 / (1 + t * 0.2), 1e-12);
    EXPECT_NEAR(g.alleles[1] / g.alleles[2], 3, 1e-12);
  }
}

// The start is A/A alone, with fitness 0, so mean fitness is 0 and there are no survivors to take
// frequencies from. The run stops with generation 0 as its only entry, although ten were asked
// for.
TEST(Generations, APopulationWhoseZygotesAllHaveFitnessZeroDiesOut) {
  Forces forces = WithFitness(0, 1, 1);
  forces.generations = 10;
  const EvolutionRun run = Evolve(kTwoAlleles, AtEquilibrium(0), forces, 0);
  EXPECT_TRUE(run.died_out);
  EXPECT_EQ(run.generations.size(), 1u);
}

}  // namespace
