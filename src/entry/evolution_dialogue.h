// The questions of the forces under --evolve, one question each, ENTER taking the default that
// the prompt shows: the fitness of each genotype (of each sex for an X-linked trait), the
// mutation rates of two alleles, migration, the matings' F or selfing (autosomal), the
// population size for drift with its replicates and seed, and the generations. Nothing is asked
// that the trait cannot use: one allele has no forces but the generations.
#ifndef HW_ENTRY_EVOLUTION_DIALOGUE_H_
#define HW_ENTRY_EVOLUTION_DIALOGUE_H_

#include "console/screen.h"
#include "evolution/generations.h"
#include "genetics/genetic_arrays.h"

// What the questions name and read.
struct ForceQuestions {
  Trait trait;
  TAlleles alleles;                 // symbols 1..trait.alleles
  TGenotypes pairs;                 // pair genotype names in pair order
  TGenotypes males;                 // male genotype names, X-linked
  TShortFrequencies start_alleles;  // generation 0's, autosomal: F's range
};

// The fitness of every pair genotype (autosomal, or the females'), on the current screen below
// a line that says what fitness is; at least one above 0.
void EnterPairFitness(Screen& screen, const ForceQuestions& questions, Forces& forces);
// The fitness of every male genotype of an X-linked trait.
void EnterMaleFitness(Screen& screen, const ForceQuestions& questions, Forces& forces);
// Whether the trait has fitness questions: two alleles or more.
bool AsksFitness(const ForceQuestions& questions);

// Mutation, migration, the matings, drift and the generations, on the current screen.
void EnterOtherForces(Screen& screen, const ForceQuestions& questions, Forces& forces);

#endif  // HW_ENTRY_EVOLUTION_DIALOGUE_H_
