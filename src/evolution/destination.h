// Where a run's forces lead: the equilibrium of the followed allele (the last, q of two) by the
// textbooks' formula for the forces given, with its time scale, for the screen to set beside
// where the run ended. Pure; each formula is named where it is computed. Forces that no single
// formula covers (selection with migration, three alleles under selection) have none.
#ifndef HW_EVOLUTION_DESTINATION_H_
#define HW_EVOLUTION_DESTINATION_H_

#include "evolution/generations.h"

enum class Fate {
  kStays,                     // no force changes the allele frequencies: q stays q0
  kXLinkedMean,               // the sexes approach (2 q_females + q_males) / 3
  kMigrants,                  // the migrants' frequency, the gap shrinking by (1 - m) a generation
  kMutationBalance,           // u / (u + v) (1 or 0 with one way only)
  kMutationSelection,         // about sqrt(u / s) (recessive) or u / (h s)
  kHeterozygoteAdvantage,     // a stable mixture: s / (s + t)
  kHeterozygoteDisadvantage,  // an unstable point: the allele fixes on the side q0 lies
  kFixation,                  // the fitter allele fixes (equilibrium 1 or 0)
  kLethalRecessive,           // q_t = q0 / (1 + t q0), toward 0
  kNoFormula,                 // none for these forces together
};

struct Destination {
  Fate fate = Fate::kNoFormula;
  double start = 0;        // q0 (of the whole population for an X-linked trait)
  double equilibrium = 0;  // the followed allele's frequency the forces lead to
  // The selection coefficients the formula reads, against the fittest genotype of
  // kMutationSelection and kFixation, against the heterozygote of the heterozygote's fates:
  // s of the first homozygote, t of the second, h s of the heterozygote.
  double s = 0;
  double t = 0;
  double hs = 0;
  bool recessive = false;     // kMutationSelection: h = 0, the sqrt(u / s) form
  double mean_fitness = 0;    // at a stable mixture, relative to the heterozygote's 1
  double unstable_point = 0;  // kHeterozygoteDisadvantage: s / (s + t)
  double time_scale = 0;      // generations: 1 / (u + v), 1 / m; 0 where none
  // The matings: the F that the heterozygotes' share settles at (F, or s / (2 - s) with
  // selfing), for autosomal traits.
  double inbreeding_limit = 0;
  // Drift, with a population size.
  bool drift = false;
  double halving_time = 0;             // generations to halve the heterozygosity: 2 N_e ln 2
  double effective_size = 0;           // N_e: N, or 1.5 N for N females and N males (X-linked)
  double expected_heterozygosity = 0;  // H_0 (1 - 1 / 2 N_e)^t at the run's last generation
};

Destination WhereItGoes(const Trait& trait, const Forces& forces, const EvolutionRun& run);

#endif  // HW_EVOLUTION_DESTINATION_H_
