// The generations of one trait: the genotype and allele frequencies of an infinite population
// generation by generation under selection, mutation, migration and the matings of relatives,
// and beside it, for a finite population, replicate populations under drift (the Wright-Fisher
// model: each generation's copies drawn binomially from its parents' gametes). Pure and
// deterministic: the same start, forces and seed give the same figures to the bit.
//
// One generation's life, in this order (the order matters where forces balance: mutation after
// selection puts a lethal recessive's balance at q = sqrt(u), 0.003162 for u = 10^-5):
//   1. selection: zygote genotype g survives to breed in proportion to its fitness w_g, so the
//      adults are z_g w_g / w-bar, w-bar = sum of z_g w_g (viability selection);
//   2. the adults' gametes, each allele a copy's share; a mutation rate u turns the first
//      allele into the second and v the second into the first;
//   3. migration: a share m of the gametes comes from migrants of fixed allele frequencies;
//   4. drift (a finite population only): the next generation's copies drawn from these gametes,
//      2N for an autosomal trait; for an X-linked one, N females (an egg and a sperm each) and
//      N males (an egg each);
//   5. the gametes unite: at random, or with an inbreeding coefficient F, the homozygote of
//      allele i p_i^2 + F p_i (1 - p_i) and the heterozygote of i and j 2 p_i p_j (1 - F)
//      (Wright 1922). A share s of selfing gives F' = s (1 + F) / 2 each generation, F
//      reaching s / (2 - s). An X-linked daughter takes her mother's egg and her father's X,
//      a son his mother's egg only.
#ifndef HW_EVOLUTION_GENERATIONS_H_
#define HW_EVOLUTION_GENERATIONS_H_

#include <cstdint>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/inheritance.h"

// The most generations of a run, and of the replicates under drift.
inline constexpr int kMostGenerations = 100'000;
inline constexpr int kMostReplicates = 1000;
inline constexpr int64_t kLargestDriftPopulation = 1'000'000'000;

struct Trait {
  Inheritance inheritance = Inheritance::kAutosomal;
  int alleles = 2;  // 1..MaxAlleles
};

// The zygotes of one generation, as frequencies that add up to 1 in each sex.
struct Population {
  TLongFrequencies
      pairs;  // genotypes in pair order: autosomal, or the females of an X-linked trait
  TShortFrequencies males;  // X-linked: the male genotype of each allele
};

struct Forces {
  TLongFrequencies fitness;        // relative, of each pair genotype (autosomal or females)
  TShortFrequencies male_fitness;  // X-linked: of each male genotype
  double mutation_to_second = 0;   // u, two alleles only
  double mutation_to_first = 0;    // v
  double migration = 0;            // m, a share of each generation's gametes
  TShortFrequencies migrant_frequencies;
  double inbreeding = 0;   // F of every mating (autosomal); with selfing 0
  double selfing = 0;      // s, a share of the matings (autosomal); with inbreeding 0
  int64_t population = 0;  // N for drift; 0: infinite, no drift
  int replicates = 0;      // populations drawn under drift
  uint64_t seed = 1;       // of the replicates' draws
  int generations = 100;   // 1..kMostGenerations
};

// Forces that leave every frequency as it is: fitness 1 for every genotype, nothing else.
Forces NeutralForces();

// One generation as the screens show it.
struct Generation {
  Population zygotes;
  TShortFrequencies alleles;       // of the zygotes: autosomal, or the females'
  TShortFrequencies male_alleles;  // X-linked: the males'
  double mean_fitness = 1;         // w-bar of these zygotes (autosomal, or the females')
  double male_mean_fitness = 1;    // X-linked
  double inbreeding = 0;           // the F of the matings that made these zygotes
};

// Generation 0: the zygotes as given, their allele frequencies and mean fitness, and for an
// autosomal trait their own F = 1 - Ho / He (0 when no allele varies).
Generation FirstGeneration(const Trait& trait, const Population& start, const Forces& forces);

// The stages of one generation's life, for the working.
struct LifeCycle {
  bool survives = true;  // false: no zygote has a fitness above 0, the population dies out
  Population adults;     // after selection
  TShortFrequencies selected, male_selected;  // the adults' allele frequencies
  TShortFrequencies mutated, male_mutated;    // after mutation
  TShortFrequencies gametes, male_gametes;    // after migration: eggs (or all gametes), sperm
  double inbreeding = 0;                      // the F of the matings
  Generation next;                            // an infinite population's next generation
};

LifeCycle Live(const Trait& trait, const Forces& forces, const Generation& generation);

// The whole population's allele frequencies: an X-linked trait's females carry two of every
// three copies.
TShortFrequencies WholePopulation(const Trait& trait, const Generation& generation);

// The frequency that the plot follows: the last allele's (q of the second allele of two), of
// the autosomal zygotes or of the females.
double FollowedFrequency(const Trait& trait, const Generation& generation);

// A replicate's followed frequency over one span of generations.
struct SpanRange {
  float first = 0;
  float last = 0;
  float lowest = 0;
  float highest = 0;
};

struct Replicate {
  std::vector<SpanRange> spans;     // by span, from generation 0
  TShortFrequencies final_alleles;  // autosomal or females', at the last generation
  TShortFrequencies final_male_alleles;
  int died_out_at = -1;  // the generation of zygotes none of which survived selection; -1: none
};

struct Drift {
  std::vector<Replicate> replicates;
  int fixed = 0;  // replicates where the followed allele is the only one left (both sexes)
  int lost = 0;   // replicates where none of it is left
  // The mean over the replicates of the heterozygosity expected from their allele
  // frequencies, 1 - sum of p_i^2 (of the whole population: (2 p_females + p_males) / 3 for an
  // X-linked trait), at generation 0 and at the last.
  double start_heterozygosity = 0;
  double mean_heterozygosity = 0;
};

struct EvolutionRun {
  std::vector<Generation> generations;  // 0..forces.generations, or to the one that died out
  bool died_out = false;                // the last generation's zygotes do not survive selection
  Drift drift;                          // with forces.population >= 1
  int spans = 0;                        // the spans of the replicates' paths
};

// Generation g of 0..last falls in span g * spans / (last + 1) (rounded down), so that every
// span holds at least one generation when spans <= last + 1.
int SpanOf(int generation, int last, int spans);

// The whole run: the infinite population's generations and, with a population size, the
// replicates, whose paths are kept as the range of the followed frequency over each of at most
// `spans` spans of generations.
EvolutionRun Evolve(const Trait& trait, const Population& start, const Forces& forces, int spans);

// The most negative F that matings can have at these frequencies: every copy of the rarest
// varying allele in a heterozygote, so that its homozygote p^2 + F p (1 - p) is 0 (-1 when no
// allele varies). A lower F is taken as this one.
double LowestInbreeding(const TShortFrequencies& alleles, int count);

// 1 - sum of p_i^2: the heterozygosity expected at random union.
double ExpectedHeterozygosity(const TShortFrequencies& alleles, int count);

// The allele frequencies of a genotype list: pairs count their two copies, males one.
TShortFrequencies PairAlleles(const TLongFrequencies& pairs, int alleles);

#endif  // HW_EVOLUTION_GENERATIONS_H_
