// The populations and forces of two alleles that the tests of the generations start from.
#ifndef HW_TESTS_EVOLUTION_TWO_ALLELES_H_
#define HW_TESTS_EVOLUTION_TWO_ALLELES_H_

#include "evolution/generations.h"

// Hardy-Weinberg proportions of two alleles, q the second allele's frequency, in both sexes.
inline Population AtEquilibrium(double q) {
  Population population;
  const double p = 1 - q;
  population.pairs[1] = p * p;
  population.pairs[2] = 2 * p * q;
  population.pairs[3] = q * q;
  population.males[1] = p;
  population.males[2] = q;
  return population;
}

// Fitnesses of A/A, A/a and a/a, every other force neutral.
inline Forces WithFitness(double w11, double w12, double w22) {
  Forces forces = NeutralForces();
  forces.fitness[1] = w11;
  forces.fitness[2] = w12;
  forces.fitness[3] = w22;
  return forces;
}

#endif  // HW_TESTS_EVOLUTION_TWO_ALLELES_H_
