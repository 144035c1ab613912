// Time of a run of generations, beside the half second within which the run is computed after
// the last answer on one core: the infinite population and replicates under drift at the
// largest population, the most replicates the budget speaks of and the most generations; and
// the time to compose every screen of such a run, which the program does before it shows the
// first, beside the 16 ms of a screen's key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "evolution/binomial_draw.h"
#include "evolution/destination.h"
#include "evolution/drift_random.h"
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

// The floor beneath a run under drift: the exact draws that it makes and nothing else, the
// same samples of the same sizes from the start's frequencies, each replicate from its own
// generator, binomial by binomial across the replicates as the run draws them, with no
// selection, no bookkeeping, no paths. No step around the draws can take a run below it.
double DrawsAlone(const Trait& trait, const Forces& forces) {
  const Population start = AtEquilibrium(trait, 0.3);
  const bool x_linked = trait.inheritance == Inheritance::kXLinked;
  const int k = trait.alleles;
  const int samples = x_linked ? 3 : 1;
  const int64_t copies = x_linked ? forces.population : 2 * forces.population;
  double shares[MaxAlleles] = {};
  double share_left = 1;
  for (int i = 0; i + 1 < k; ++i) {
    shares[i] = start.males[i + 1] / share_left;
    share_left -= start.males[i + 1];
  }
  const auto count = static_cast<std::size_t>(forces.replicates);
  std::vector<DriftRandom> randoms;
  for (std::size_t r = 0; r < count; ++r) randoms.emplace_back(r + 1);
  std::vector<int64_t> left(count);
  int64_t sum = 0;
  const double milliseconds = Fastest(
      [&] {
        for (int g = 0; g < forces.generations; ++g) {
          for (int s = 0; s < samples; ++s) {
            for (std::size_t r = 0; r < count; ++r) left[r] = copies;
            for (int i = 0; i + 1 < k; ++i) {
              for (std::size_t r = 0; r < count; ++r) {
                const int64_t drawn = DrawBinomial(randoms[r], left[r], shares[i]);
                left[r] -= drawn;
              }
            }
            for (std::size_t r = 0; r < count; ++r) sum += left[r];
          }
        }
      },
      3);
  if (sum == 42) std::printf(" ");  // the draws are used
  return milliseconds;
}

// Every case is held to the budget, and beside it the floor of its exact draws alone: where the
// floor itself is above the half second, no step can meet it with exact draws, and the run
// counts it as missed rather than leaving it out of the count.
void Run(const char* name, const Trait& trait, const Forces& forces) {
  const Population start = AtEquilibrium(trait, 0.3);
  int fixed = 0;
  const double milliseconds =
      Fastest([&] { fixed = Evolve(trait, start, forces, 140).drift.fixed; }, 3);
  std::printf("%-58s %9.1f ms  (budget %.0f ms)\n", name, milliseconds, kBudgetMilliseconds);
  (void)fixed;
  if (forces.population < 1) return;
  const int samples = trait.inheritance == Inheritance::kXLinked ? 3 : 1;
  const double draws =
      static_cast<double>(forces.generations) * forces.replicates * samples * (trait.alleles - 1);
  const double floor = DrawsAlone(trait, forces);
  std::printf("  %-56s %9.1f ms  (%.1f ns a draw)\n",
              ("floor: its " + std::to_string(static_cast<int64_t>(draws / 1e6)) +
               " million exact draws alone")
                  .c_str(),
              floor, floor * 1e6 / draws);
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
