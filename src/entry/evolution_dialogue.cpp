/*
 * Asks for the forces that act on a population and writes the answers into the caller's Forces.
 * Fitness has two entry points, one for the pairs of alleles and one for males; EnterOtherForces
 * asks the rest in the order mutation, migration, matings, drift and generations. The trait
 * decides what is asked: mutation needs exactly two alleles, and F and selfing are left out for an
 * X-linked trait. A question that is skipped leaves its field as the caller passed it.
 */
#include "entry/evolution_dialogue.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "entry/ask.h"
#include "entry/evolution_answers.h"
#include "genetics/pair_order.h"
#include "text/number_text.h"

namespace {

constexpr char kFitnessLine[] =
    "Fitness: each genotype's chance to survive and breed, relative to the others.";

// One fitness question for each of `count` genotypes named `names`; the last question refuses
// 0 when every other genotype has fitness 0.
template <typename Fitness>
void AskFitness(Screen& screen, std::string_view label, const TGenotypes& names, int count,
                Fitness& fitness) {
  // Stays true while the answers so far are all 0. With three genotypes, 0 and 0 make the third
  // question refuse 0, while 0 and 0.5 let it take 0. A single genotype is also the last one, so
  // its 0 is refused at once.
  bool all_zero = true;
  for (int g = 1; g <= count; ++g) {
    const bool others_zero = all_zero && g == count;
    fitness[g] =
        Ask(screen, std::string("Fitness of ") + std::string(label) + names[g] + " (ENTER = 1) ? ",
            [&](std::string_view answer) { return DecideFitness(answer, others_zero); });
    all_zero = all_zero && fitness[g] == 0;
  }
}

bool XLinked(const ForceQuestions& questions) {
  return questions.trait.inheritance == Inheritance::kXLinked;
}

void EnterMigration(Screen& screen, const ForceQuestions& questions, Forces& forces) {
  const int k = questions.trait.alleles;
  forces.migration =
      Ask(screen, "Rate of migration, the migrants' share a generation (ENTER = 0) ? ", DecideRate);
  // Without migrants their frequencies have no effect, so they are neither asked nor changed.
  if (forces.migration == 0) return;
  double sum = 0;
  // The last allele is not asked, since its frequency is what the others leave. The rule sees
  // `sum` by reference, as it stands before the current answer is added.
  for (int i = 1; i < k; ++i) {
    forces.migrant_frequencies[i] =
        Ask(screen, "Frequency of " + questions.alleles[i] + " among the migrants (ENTER = 0) ? ",
            [&](std::string_view answer) { return DecideMigrantFrequency(answer, sum); });
    sum += forces.migrant_frequencies[i];
  }
  // Entries of 0.5 and 0.2 leave 0.3. DecideMigrantFrequency lets the sum pass 1 by up to 1e-9,
  // and the rest is then 0 instead of a tiny negative frequency.
  forces.migrant_frequencies[k] = sum < 1 ? 1 - sum : 0;
  screen.Write("Frequency of " + questions.alleles[k] +
               " among the migrants = " + FormatFixed(forces.migrant_frequencies[k], 5, 0));
  screen.LineEnd();
}

}  // namespace

// One allele makes a single genotype, and a relative fitness then has nothing to be compared with.
bool AsksFitness(const ForceQuestions& questions) { return questions.trait.alleles >= 2; }

void EnterPairFitness(Screen& screen, const ForceQuestions& questions, Forces& forces) {
  screen.Write(kFitnessLine);
  screen.LineEnd();
  screen.LineEnd();
  // The names say "female" only for an X-linked trait, where the males have fitness questions of
  // their own.
  AskFitness(screen, XLinked(questions) ? "female " : "", questions.pairs,
             PairCount(questions.trait.alleles), forces.fitness);
}

void EnterMaleFitness(Screen& screen, const ForceQuestions& questions, Forces& forces) {
  screen.Write(kFitnessLine);
  screen.LineEnd();
  screen.LineEnd();
  // A male carries one allele of an X-linked trait, so there are as many male genotypes as
  // alleles: 3 for three alleles, against 6 pairs in females.
  AskFitness(screen, "male ", questions.males, questions.trait.alleles, forces.male_fitness);
}

void EnterOtherForces(Screen& screen, const ForceQuestions& questions, Forces& forces) {
  const int k = questions.trait.alleles;
  if (k == 2) {
    const std::string first = questions.alleles[1];
    const std::string second = questions.alleles[2];
    forces.mutation_to_second = Ask(
        screen, "Rate of mutation of " + first + " to " + second + " a generation (ENTER = 0) ? ",
        DecideRate);
    forces.mutation_to_first = Ask(
        screen, "Rate of mutation of " + second + " to " + first + " a generation (ENTER = 0) ? ",
        DecideRate);
  }
  if (k >= 2) EnterMigration(screen, questions, forces);
  if (k >= 2 && !XLinked(questions)) {
    // The bound follows from the allele frequencies at the start and is held at -1 or above, as F
    // cannot go lower.
    const double lowest = std::max(-1.0, LowestInbreeding(questions.start_alleles, k));
    forces.inbreeding = Ask(screen, "Coefficient of inbreeding F of the matings (ENTER = 0) ? ",
                            [&](std::string_view answer) { return DecideMatingF(answer, lowest); });
    // Selfing is asked only when F is 0, so these questions never set both to a nonzero value.
    if (forces.inbreeding == 0) {
      forces.selfing = Ask(screen, "Share of selfing among the matings (ENTER = 0) ? ", DecideRate);
    }
  }
  if (k >= 2) {
    forces.population =
        Ask(screen,
            XLinked(questions) ? "Drift: population size N of each sex (ENTER = infinite) ? "
                               : "Drift: population size N (ENTER = infinite) ? ",
            DecideDriftPopulation);
    // A population of 0 means infinite: nothing is drawn at random, so replicates and seed are not
    // asked.
    if (forces.population > 0) {
      forces.replicates =
          Ask(screen, "Number of replicate populations (ENTER = 10) ? ", DecideReplicates);
      // DecideSeed accepts nothing below 0, so the conversion to unsigned cannot wrap.
      forces.seed =
          static_cast<uint64_t>(Ask(screen, "Random seed of the draws (ENTER = 1) ? ", DecideSeed));
    }
  }
  // Asked whatever the number of alleles; with a single allele it is the only question here.
  forces.generations = Ask(screen, "Number of generations (ENTER = 100) ? ", DecideGenerations);
}
