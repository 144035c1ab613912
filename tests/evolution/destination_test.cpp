// Where the forces lead, against the textbooks' figures and against the runs themselves.
#include "evolution/destination.h"

#include <gtest/gtest.h>

#include <cmath>

#include "evolution/two_alleles.h"

namespace {

constexpr Trait kTwoAlleles{Inheritance::kAutosomal, 2};

// The start q0 is the second allele's frequency. WhereItGoes gets the finished run as well as the
// forces, so each case first evolves its population under those same forces.
Destination Of(const Forces& forces, double q0, const Trait& trait = kTwoAlleles) {
  return WhereItGoes(trait, forces, Evolve(trait, AtEquilibrium(q0), forces, 10));
}

TEST(Destination, SelectionAloneByTheHeterozygotesPlace) {
  // Against the heterozygote's 1, A/A loses 0.12 and a/a loses 0.86, so q settles at 0.12 / (0.12
  // + 0.86), and the mean fitness there is 1 - 0.12 * 0.86 / 0.98 = 0.89469.
  const Destination advantage = Of(WithFitness(0.88, 1, 0.14), 0.5);
  EXPECT_EQ(advantage.fate, Fate::kHeterozygoteAdvantage);
  EXPECT_NEAR(advantage.equilibrium, 0.12 / 0.98, 1e-12);  // 0.12245
  EXPECT_NEAR(advantage.mean_fitness, 0.89469, 5e-6);
  // The run itself ends there.
  Forces long_run = WithFitness(0.88, 1, 0.14);
  long_run.generations = 1000;
  EXPECT_NEAR(Evolve(kTwoAlleles, AtEquilibrium(0.5), long_run, 0).generations.back().alleles[2],
              advantage.equilibrium, 1e-9);

  // With the heterozygote least fit, the balance at 0.5 / (0.5 + 0.5) repels: a start at 0.4 loses
  // the second allele, one at 0.6 fixes it.
  const Destination below = Of(WithFitness(1, 0.5, 1), 0.4);
  EXPECT_EQ(below.fate, Fate::kHeterozygoteDisadvantage);
  EXPECT_NEAR(below.unstable_point, 0.5, 1e-15);
  EXPECT_EQ(below.equilibrium, 0);
  EXPECT_EQ(Of(WithFitness(1, 0.5, 1), 0.6).equilibrium, 1);

  const Destination lethal = Of(WithFitness(1, 1, 0), 0.1);
  EXPECT_EQ(lethal.fate, Fate::kLethalRecessive);
  EXPECT_EQ(lethal.equilibrium, 0);
  const Destination against = Of(WithFitness(1, 1, 0.5), 0.5);
  EXPECT_EQ(against.fate, Fate::kFixation);
  EXPECT_EQ(against.equilibrium, 0);
  // The loss of a/a against A/A: 1 - 0.5.
  EXPECT_NEAR(against.t, 0.5, 1e-15);
  EXPECT_EQ(Of(WithFitness(0.9, 0.95, 1), 0.5).equilibrium, 1);
}

TEST(Destination, MutationAloneAndAgainstSelection) {
  Forces both = NeutralForces();
  both.mutation_to_second = 1e-5;
  both.mutation_to_first = 1e-6;
  const Destination balance = Of(both, 0);
  EXPECT_EQ(balance.fate, Fate::kMutationBalance);
  // 1e-5 / (1e-5 + 1e-6), approached over about 1 / (1.1e-5) generations.
  EXPECT_NEAR(balance.equilibrium, 0.90909, 5e-6);
  EXPECT_NEAR(balance.time_scale, 90909, 1);

  Forces lethal = WithFitness(1, 1, 0);
  lethal.mutation_to_second = 1e-5;
  const Destination recessive = Of(lethal, 0);
  EXPECT_EQ(recessive.fate, Fate::kMutationSelection);
  EXPECT_TRUE(recessive.recessive);
  // Only a/a is selected against, so q is near the square root of 1e-5 / 1.
  EXPECT_NEAR(recessive.equilibrium, 0.003162, 5e-7);

  Forces partial = WithFitness(1, 0.95, 0.5);
  partial.mutation_to_second = 1e-5;
  const Destination dominant = Of(partial, 0);
  EXPECT_FALSE(dominant.recessive);
  // Heterozygotes lose 0.05 here, which outweighs the rare a/a, so q is the mutation rate over
  // that loss.
  EXPECT_NEAR(dominant.equilibrium, 1e-5 / 0.05, 1e-12);
}

TEST(Destination, MigrationXLinkageDriftAndTheMatings) {
  Forces migration = NeutralForces();
  migration.migration = 0.1;
  migration.migrant_frequencies[1] = 0.5;
  migration.migrant_frequencies[2] = 0.5;
  const Destination migrants = Of(migration, 0);
  EXPECT_EQ(migrants.fate, Fate::kMigrants);
  EXPECT_EQ(migrants.equilibrium, 0.5);
  // 1 / 0.1, the reciprocal of the migration rate.
  EXPECT_EQ(migrants.time_scale, 10);

  Population x_start = AtEquilibrium(0);  // females all A/A
  x_start.males[1] = 0;
  x_start.males[2] = 1;  // males all a/-
  const Trait x_linked{Inheritance::kXLinked, 2};
  const Forces neutral = NeutralForces();
  const Destination mean = WhereItGoes(x_linked, neutral, Evolve(x_linked, x_start, neutral, 10));
  EXPECT_EQ(mean.fate, Fate::kXLinkedMean);
  // Females carry two of every three X chromosomes: (2 * 0 + 1) / 3.
  EXPECT_NEAR(mean.equilibrium, 1.0 / 3, 1e-15);

  Forces drift = NeutralForces();
  drift.population = 50;
  drift.replicates = 10;
  drift.generations = 50;
  const Destination wright = Of(drift, 0.5);
  EXPECT_TRUE(wright.drift);
  // 2N = 100 copies, times ln 2.
  EXPECT_NEAR(wright.halving_time, 100 * std::log(2.0), 1e-12);  // 69.3 generations
  // Divided by the starting heterozygosity 2 * 0.5 * 0.5, this leaves (1 - 1/100)^50.
  EXPECT_NEAR(wright.expected_heterozygosity / 0.5, 0.6050, 5e-5);

  Forces selfing = NeutralForces();
  selfing.selfing = 0.5;
  // Selfing s leads to F = s / (2 - s), here 0.5 / 1.5.
  EXPECT_NEAR(Of(selfing, 0.3).inbreeding_limit, 1.0 / 3, 1e-15);
  Forces cousins = NeutralForces();
  cousins.inbreeding = 1.0 / 16;
  // A fixed F is its own limit, and it changes genotypes but not allele frequencies.
  EXPECT_EQ(Of(cousins, 0.01).inbreeding_limit, 1.0 / 16);
  EXPECT_EQ(Of(cousins, 0.01).fate, Fate::kStays);
}

}  // namespace
