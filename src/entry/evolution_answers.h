// The rules of the answers to the questions of the forces under --evolve, each a pure function
// from the typed answer to a decision: ENTER alone takes the default that the prompt shows,
// and a refusal comes with the line that says why before the question comes again.
#ifndef HW_ENTRY_EVOLUTION_ANSWERS_H_
#define HW_ENTRY_EVOLUTION_ANSWERS_H_

#include <cstdint>
#include <string_view>

#include "entry/answer_rules.h"

inline constexpr char kNoFitnessMessage[] = "  Please, type a fitness of 0 or more, such as 0.9.";
inline constexpr char kAllFitnessZeroMessage[] =
    "  Please, give some genotype a fitness above 0: none would survive.";
inline constexpr char kNoRateMessage[] =
    "  Please, type a rate from 0 to 1: 0.00001, 1e-5, 1/100000 or 0.001%.";
inline constexpr char kMigrantsAboveOneMessage[] =
    "  Please, give frequencies that add up to 1 at most.";
inline constexpr char kNoPopulationSizeMessage[] =
    "  Please, type N as a whole number from 1 to 1000000000, or ENTER alone.";
inline constexpr char kNoReplicatesMessage[] =
    "  Please, type a whole number of replicates from 1 to 1000.";
inline constexpr char kNoSeedMessage[] =
    "  Please, type the seed as a whole number from 0 to 2147483647.";
inline constexpr char kNoGenerationsMessage[] =
    "  Please, type a whole number of generations from 1 to 100000.";

// A relative fitness: a finite number of 0 or more; ENTER alone is 1. `others_zero`: every
// other genotype of the sex has fitness 0 already, so that 0 here is refused too.
Decision<double> DecideFitness(std::string_view answer, bool others_zero);

// A rate or a share from 0 to 1 (a mutation or migration rate, a share of selfing), written
// 0.00001, 1e-5, 1/100000 or 0.001%; ENTER alone is 0.
Decision<double> DecideRate(std::string_view answer);

// An allele's frequency among the migrants, as a rate; refused when it takes the frequencies
// given before it (`sum_before`) past 1.
Decision<double> DecideMigrantFrequency(std::string_view answer, double sum_before);

// The F of the matings, as a rate or below 0 with a '-' before it; ENTER alone is 0. The
// message of a refused F says its range: from `lowest` (the most negative F these allele
// frequencies allow) to 1.
Decision<double> DecideMatingF(std::string_view answer, double lowest);

// The population size N for drift: a whole number from 1 to 10^9; ENTER alone is 0, an
// infinite population.
Decision<int64_t> DecideDriftPopulation(std::string_view answer);

// The replicate populations: 1 to 1000; ENTER alone is 10.
Decision<int32_t> DecideReplicates(std::string_view answer);

// The seed of the draws: 0 to 2147483647; ENTER alone is 1.
Decision<int32_t> DecideSeed(std::string_view answer);

// The generations: 1 to 100000; ENTER alone is 100.
Decision<int32_t> DecideGenerations(std::string_view answer);

#endif  // HW_ENTRY_EVOLUTION_ANSWERS_H_
