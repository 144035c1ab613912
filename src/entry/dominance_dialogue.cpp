/*
 * Runs the questions of a phenotype analysis with dominance and builds the words and labels they
 * show. EnterDominanceSystem settles the kind first and the symbols afterwards, so the sentence
 * that explains the system names the alleles by number at that point. Its result and the filled
 * symbols then feed EnterPhenotypeCounts, which asks the population size, labels each phenotype
 * with its genotypes and hands the list to EnterValuesUnderTitle. Alleles and phenotypes are
 * numbered from 1, and the order in which the alleles are typed decides their dominance.
 */
#include "entry/dominance_dialogue.h"

#include <string>
#include <string_view>

#include "entry/ask.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "genetics/pair_order.h"
#include "text/number_text.h"

namespace {

constexpr char kCountsTitle[] = "Phenotype counts in the studied population:";
constexpr char kPercentagesTitle[] = "Phenotype percentages in the studied population:";

// Allele m as the words name it: its symbol once typed, else its number.
std::string AlleleWord(const TAlleles& alleles, int m) {
  return alleles[m].empty() ? IntToText(m) : alleles[m];
}

}  // namespace

// Compares the text instead of parsing a number, so "01" is refused, as is an empty answer. Only
// spaces are stripped, not tabs.
Decision<DominanceKind> DecideDominanceKind(std::string_view answer) {
  while (!answer.empty() && answer.front() == ' ') answer.remove_prefix(1);
  while (!answer.empty() && answer.back() == ' ') answer.remove_suffix(1);
  if (answer == "1") return Decision<DominanceKind>::Accept(DominanceKind::kSeries);
  if (answer == "2") return Decision<DominanceKind>::Accept(DominanceKind::kAboLike);
  return Decision<DominanceKind>::Refuse(kDominanceKindMessage);
}

std::string SystemInWords(const PhenotypeSystem& system, const TAlleles& alleles) {
  const int k = system.alleles;
  // An empty first symbol means that none are typed yet, as with the default argument. The numbers
  // then need the noun: "alleles 1 > 2 > 3" against "C > h > c".
  const std::string plural = alleles[1].empty() ? "alleles " : "";
  if (system.kind == DominanceKind::kSeries) {
    std::string words = "Dominance series: " + plural;
    for (int m = 1; m <= k; ++m) words += (m > 1 ? " > " : "") + AlleleWord(alleles, m);
    return words + ", each dominant over those after it.";
  }
  std::string words = "ABO-like: " + plural + AlleleWord(alleles, 1) + " and " +
                      AlleleWord(alleles, 2) + " codominant, both dominant over " +
                      AlleleWord(alleles, kFirstRecessiveAllele);
  // The recessive alleles form a series of their own below the first two: A, B, O and o give "both
  // dominant over O > o."
  for (int m = kFirstRecessiveAllele + 1; m <= k; ++m) words += " > " + AlleleWord(alleles, m);
  return words + ".";
}

PhenotypeSystem EnterDominanceSystem(Screen& screen, int alleles, TAlleles& symbols) {
  for (const char* line : kDominanceKindHint) {
    screen.Write(line);
    screen.LineEnd();
  }
  const PhenotypeSystem system{Ask(screen, kDominanceKindPrompt, DecideDominanceKind), alleles};
  screen.LineEnd();
  screen.Write(SystemInWords(system));
  screen.LineEnd();
  screen.LineEnd();
  // Symbols of an earlier analysis are dropped before the first question. Each rule then looks
  // only at positions 1..number - 1, which this loop has already filled.
  symbols.Fill("");
  for (int number = 1; number <= alleles; ++number) {
    symbols[number] = Ask(
        screen, "  Allele " + IntToText(number) + " ? ",
        [&](std::string_view answer) { return DecideAlleleSymbol(answer, symbols, number - 1); });
  }
  return system;
}

std::string PhenotypeLabel(const PhenotypeSystem& system, const TGenotypes& pair_genotypes,
                           const TAlleles& alleles, int m) {
  std::string label = PhenotypeName(system, alleles, m) + " (";
  bool first = true;
  // The position indexes pair_genotypes, so that array must be in the order in which ForEachPair
  // visits the pairs. The return inside leaves only the lambda, and the walk goes on with the next
  // pair.
  ForEachPair(system.alleles, [&](int position, int i, int j) {
    if (PhenotypeOf(system, i, j) != m) return;
    if (!first) label += ", ";
    label += pair_genotypes[position];
    first = false;
  });
  return label + ")";
}

PhenotypeEntries EnterPhenotypeCounts(Screen& screen, const PhenotypeSystem& system,
                                      const TGenotypes& pair_genotypes, const TAlleles& alleles) {
  PhenotypeEntries entries;
  // Fills the size and the mode in `entries`, so it must run before the title and the unit are
  // chosen from them.
  EnterPopulationSize(screen, entries.population_size, entries.percent_mode, kSmallestTestedSample);
  const int phenotypes = PhenotypeCount(system);
  TGenotypes labels;
  // Label m and value m belong to the same phenotype, so both loops here run over the same
  // 1..phenotypes.
  for (int m = 1; m <= phenotypes; ++m) {
    labels[m] = PhenotypeLabel(system, pair_genotypes, alleles, m);
  }
  const GenotypeEntries values = EnterValuesUnderTitle(
      screen, entries.percent_mode ? kPercentagesTitle : kCountsTitle, labels, phenotypes,
      entries.population_size, entries.percent_mode ? EntryUnit::kPercentage : EntryUnit::kCount,
      {.noun = "phenotype", .says_why = true});
  for (int m = 1; m <= phenotypes; ++m) entries.values[m] = values.Value(m);
  return entries;
}
