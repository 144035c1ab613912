#include "evolution/destination.h"

#include <algorithm>
#include <cmath>

#include "genetics/pair_order.h"

namespace {

bool AllEqual(const TLongFrequencies& fitness, int count) {
  for (int g = 1; g <= count; ++g) {
    if (fitness[g] != fitness[1]) return false;
  }
  return true;
}

bool SameMaleFitness(const TShortFrequencies& fitness, int count) {
  for (int i = 1; i <= count; ++i) {
    if (fitness[i] != fitness[1]) return false;
  }
  return true;
}

// Selection on two autosomal alleles alone: fitnesses w11, w12, w22 of A/A, A/a, a/a.
void SelectionAlone(double w11, double w12, double w22, double q0, Destination& d) {
  if (w12 > w11 && w12 > w22) {
    // Overdominance: with s = 1 - w11/w12 and t = 1 - w22/w12, q = s / (s + t), where
    // w-bar = 1 - s t / (s + t) of the heterozygote's fitness (Fisher 1922).
    d.fate = Fate::kHeterozygoteAdvantage;
    d.s = 1 - w11 / w12;
    d.t = 1 - w22 / w12;
    d.equilibrium = d.s / (d.s + d.t);
    d.mean_fitness = 1 - d.s * d.t / (d.s + d.t);
    return;
  }
  if (w12 < w11 && w12 < w22) {
    // Underdominance: the same point is unstable, and q runs off to the side it started on.
    d.fate = Fate::kHeterozygoteDisadvantage;
    d.s = 1 - w11 / w12;
    d.t = 1 - w22 / w12;
    const double point = d.s / (d.s + d.t);
    d.unstable_point = point;
    d.equilibrium = q0 > point ? 1 : q0 < point ? 0 : point;
    return;
  }
  const double fittest = std::max({w11, w12, w22});
  d.s = 1 - w11 / fittest;
  d.hs = 1 - w12 / fittest;
  d.t = 1 - w22 / fittest;
  if (w22 == 0 && w11 == w12) {
    d.fate = Fate::kLethalRecessive;
    d.equilibrium = 0;
    return;
  }
  d.fate = Fate::kFixation;
  d.equilibrium = w22 > w11 || (w22 == w11 && w22 > w12) ? 1 : 0;
  if (q0 == 0 || q0 == 1) d.equilibrium = q0;  // nothing to select among
}

}  // namespace

Destination WhereItGoes(const Trait& trait, const Forces& forces, const EvolutionRun& run) {
  Destination d;
  const int k = trait.alleles;
  const bool x_linked = trait.inheritance == Inheritance::kXLinked;
  const Generation& first = run.generations.front();
  d.start = WholePopulation(trait, first)[k];
  const bool neutral = AllEqual(forces.fitness, PairCount(k)) &&
                       (!x_linked || (SameMaleFitness(forces.male_fitness, k)));
  const bool mutation = k == 2 && (forces.mutation_to_first > 0 || forces.mutation_to_second > 0);
  const bool migration = forces.migration > 0;

  if (!x_linked) {
    d.inbreeding_limit =
        forces.selfing > 0 ? forces.selfing / (2 - forces.selfing) : forces.inbreeding;
  }
  if (forces.population >= 1) {
    // Wright-Fisher drift: the heterozygosity falls by 1 / 2N_e a generation. An X-linked
    // locus of N females and N males has N_e = 9 N N / (4 N + 2 N) = 1.5 N (Wright 1933).
    d.drift = true;
    d.effective_size = static_cast<double>(forces.population) * (x_linked ? 1.5 : 1);
    d.halving_time = 2 * d.effective_size * std::log(2.0);
    const int last = static_cast<int>(run.generations.size()) - 1;
    d.expected_heterozygosity =
        run.drift.start_heterozygosity * std::pow(1 - 1 / (2 * d.effective_size), last);
  }

  if (neutral && !mutation && !migration) {
    d.fate = x_linked ? Fate::kXLinkedMean : Fate::kStays;
    d.equilibrium = d.start;
    return d;
  }
  if (neutral && migration && !mutation) {
    d.fate = Fate::kMigrants;
    d.equilibrium = forces.migrant_frequencies[k];
    d.time_scale = 1 / forces.migration;
    return d;
  }
  if (neutral && mutation && !migration) {
    // Mutation alone: q' = q (1 - v) + (1 - q) u, whose distance to u / (u + v) shrinks by
    // 1 - u - v a generation.
    const double u = forces.mutation_to_second;
    const double v = forces.mutation_to_first;
    d.fate = Fate::kMutationBalance;
    d.equilibrium = u / (u + v);
    d.time_scale = 1 / (u + v);
    return d;
  }
  if (x_linked || k != 2 || migration || forces.inbreeding != 0 || forces.selfing != 0) {
    return d;  // kNoFormula
  }
  const double w11 = forces.fitness[1];
  const double w12 = forces.fitness[2];
  const double w22 = forces.fitness[3];
  if (mutation) {
    // Mutation toward the allele that selection removes: q = sqrt(u / s) for a recessive,
    // u / (h s) when the heterozygote loses h s too (Haldane 1927), for u much below s.
    const double u = forces.mutation_to_second;
    const double fittest = std::max({w11, w12, w22});
    if (forces.mutation_to_first == 0 && w11 == fittest && w22 < w11 && w12 >= w22) {
      d.fate = Fate::kMutationSelection;
      d.s = 1 - w22 / w11;
      d.hs = 1 - w12 / w11;
      d.recessive = d.hs == 0;
      d.equilibrium = d.recessive ? std::sqrt(u / d.s) : u / d.hs;
      d.equilibrium = std::min(d.equilibrium, 1.0);
    }
    return d;
  }
  SelectionAlone(w11, w12, w22, d.start, d);
  return d;
}
