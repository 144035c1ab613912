// Time of a run of generations, beside the half second within which the run is computed after
// the last answer on one core: the infinite population and replicates under drift at the
// largest population, the most replicates the budget speaks of and the most generations; and
// the time to compose every screen of such a run, which the program does before it shows the
// first, beside the 16 ms of a screen's key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "evolution/destination.h"
#include "evolution/generations.h"
#include "genetics/genotypes.h"
#include "genetics/pair_order.h"
#include "report/evolution_screens.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMilliseconds = 500;
constexpr double kScreenBudgetMilliseconds = 16;

template <typename Run>
double Fastest(Run run, int repeats) {
  double fastest = 1e300;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    const Clock::time_point start = Clock::now();
    run();
    fastest =
        std::min(fastest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return fastest;
}

Population AtEquilibrium(const Trait& trait, double q) {
  Population population;
  TShortFrequencies p;
  for (int i = 1; i < trait.alleles; ++i) p[i] = (1 - q) / (trait.alleles - 1);
  p[trait.alleles] = q;
  ForEachPair(trait.alleles, [&](int position, int i, int j) {
    population.pairs[position] = i == j ? p[i] * p[i] : 2 * p[i] * p[j];
  });
  population.males = p;
  return population;
}

// Every case is held to the budget: an X-linked generation draws three samples and five alleles
// four binomials a sample, which the half second does not hold yet at these sizes, and the run
// says so rather than leaving them out of the count.
void Run(const char* name, const Trait& trait, const Forces& forces) {
  const Population start = AtEquilibrium(trait, 0.3);
  int fixed = 0;
  const double milliseconds =
      Fastest([&] { fixed = Evolve(trait, start, forces, 140).drift.fixed; }, 3);
  std::printf("%-58s %9.1f ms  (budget %.0f ms)\n", name, milliseconds, kBudgetMilliseconds);
  (void)fixed;
}

// Every page of a run: the table's, the plot, the working and where it goes.
void Screens(const char* name, const Trait& trait, const Forces& forces) {
  EvolutionFigures figures;
  figures.trait = trait;
  const char symbols[] = {'A', 'B', 'C', 'D', 'E'};
  for (int i = 1; i <= trait.alleles; ++i) figures.alleles[i] = std::string(1, symbols[i - 1]);
  int observed = 0;
  int pairs = 0;
  BuildGenotypeLists(figures.alleles, trait.alleles,
                     trait.inheritance == Inheritance::kXLinked ? 'X' : 'N', figures.males,
                     figures.pairs, observed, pairs);
  figures.forces = forces;
  figures.run = Evolve(trait, AtEquilibrium(trait, 0.3), forces, kPlotSpans);
  figures.destination = WhereItGoes(trait, forces, figures.run);
  std::size_t rows = 0;
  const double milliseconds = Fastest(
      [&] {
        rows = GenerationTablePages(figures).size() + LifeCycleWorking(figures).size() +
               GenerationPlot(figures, ChartStyle::kBraille).rows().size() +
               DestinationScreen(figures).rows().size();
      },
      5);
  std::printf("%-58s %9.2f ms  (budget %.0f ms)\n", name, milliseconds, kScreenBudgetMilliseconds);
  (void)rows;
}

}  // namespace

int main() {
  Forces forces = NeutralForces();
  forces.fitness[3] = 0.99;
  forces.generations = kMostGenerations;
  Run("generations: 100,000, infinite population", {Inheritance::kAutosomal, 2}, forces);
  forces.population = kLargestDriftPopulation;
  forces.replicates = 100;
  Run("generations: 100,000 x 100 replicates, N 10^9", {Inheritance::kAutosomal, 2}, forces);
  Run("generations: the same, X-linked", {Inheritance::kXLinked, 2}, forces);
  Forces five = NeutralForces();
  five.generations = kMostGenerations;
  five.population = kLargestDriftPopulation;
  five.replicates = 100;
  Run("generations: the same, five alleles", {Inheritance::kAutosomal, 5}, five);
  Run("generations: the same, five alleles X-linked", {Inheritance::kXLinked, 5}, five);
  Screens("generations: every screen of the two-allele run", {Inheritance::kAutosomal, 2}, forces);
  Forces five_few = five;
  five_few.replicates = 10;
  Screens("generations: every screen, five alleles X-linked", {Inheritance::kXLinked, 5}, five_few);
  return 0;
}
