/*
 * Takes a starting population and the forces on it through the entry screens, runs the
 * generations, and shows the results as pages that the user moves between by key. Entries become
 * shares of 1 first, so that counts and percentages are alike to the run. The figures are filled
 * step by step and then handed to the pages, so the run has to come before the destination, and
 * both before the pages. At the end the last generation's allele frequencies replace those in the
 * study, for the Punnett squares.
 */
#include "driver/evolution_analysis.h"

#include <string>
#include <vector>

#include "driver/count_stages.h"
#include "driver/heading.h"
#include "driver/shared_screens.h"
#include "entry/evolution_dialogue.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "evolution/destination.h"
#include "evolution/generations.h"
#include "report/evolution_navigation.h"
#include "report/evolution_screens.h"
#include "report/headings.h"

namespace {

constexpr const char* kIntroduction[] = {
    "Following the genotype and allele frequencies of a trait over generations,",
    "under selection, mutation, migration, inbreeding and drift. The program asks",
    "for the genotypes of the starting population (for X-linked traits the males,",
    "then the females), then for the forces, one question each: ENTER alone takes",
    "the value that the question shows.",
};
constexpr char kFemaleSizePrompt[] = "Female population size (ENTER = 100%) ? ";
constexpr char kFemaleCountsTitle[] = "Female genotype counts in the studied population:";
constexpr char kFemalePercentagesTitle[] = "Female genotype percentages in the studied population:";

// Shares of 1 from the entered values and the size they add up to.
TLongFrequencies Shares(const GenotypeEntries& entries, int count, int32_t size) {
  TLongFrequencies shares;
  // The cast keeps the division in floating point: 30 of 120 gives 0.25, not 0. Genotypes are
  // numbered from 1.
  for (int g = 1; g <= count; ++g) shares[g] = entries.Value(g) / static_cast<double>(size);
  return shares;
}

// The females of an X-linked trait on an entry screen of their own: counts of any size, or
// percentages.
TLongFrequencies EnterFemales(Screen& screen, const Study& study) {
  ShowTitle(screen, kProgramTitle);
  const PopulationAnswer answer = AskPopulationSize(screen, kFemaleSizePrompt, 1);
  // ENTER alone means percentages, which add up to 100, so the one division in Shares serves both
  // kinds of entry: 25 percent becomes 0.25, as do 10 females of 40.
  const int32_t size = answer.enter_alone ? 100 : answer.size;
  const GenotypeEntries entries = EnterValuesUnderTitle(
      screen, answer.enter_alone ? kFemalePercentagesTitle : kFemaleCountsTitle,
      study.PairGenotypes, study.PairCount, size,
      answer.enter_alone ? EntryUnit::kPercentage : EntryUnit::kCount);
  return Shares(entries, study.PairCount, size);
}

// Gives the names in the order in which RunEvolutionAnalysis appends the pages, one for each,
// because ShowPages uses the same index for both. Two table pages and one of working give: the
// table, page 2 of the table, the plot, the working, where it goes.
std::vector<std::string> PageNames(int table_pages, int working_pages) {
  std::vector<std::string> names;
  for (int p = 1; p <= table_pages; ++p) {
    names.push_back(p == 1 ? "the table" : "page " + std::to_string(p) + " of the table");
  }
  names.push_back("the plot");
  for (int p = 1; p <= working_pages; ++p) {
    names.push_back(p == 1 ? "the working" : "page " + std::to_string(p) + " of the working");
  }
  names.push_back("where it goes");
  return names;
}

// The outer loop draws a page and its prompt; the inner one reads keys until one changes the page
// or leads on to the squares. `pages` must not be empty, since the first is shown without a check.
void ShowPages(Screen& screen, Study& study, const std::vector<ScreenText>& pages,
               const std::vector<std::string>& names) {
  const bool squares = study.Linkage == 'X';
  const int count = static_cast<int>(pages.size());
  int shown = 0;
  ComposeHeading(study);
  for (;;) {
    ShowTitle(screen, study.Heading);
    screen.Show(pages[static_cast<std::size_t>(shown)]);
    screen.LineEnd();
    screen.LineEnd();
    const std::string prompt = EvolutionPrompt(names, shown, squares);
    screen.Write(prompt);
    for (;;) {
      const uint8_t key = screen.ReadKeyCode();
      // The second code is read and dropped, so that it is not taken for a key of its own; the
      // step is still chosen by the 0.
      if (key == 0) screen.ReadKeyCode();  // the second code of a key without a character
      const EvolutionStep step = NextEvolutionPage(count, shown, key);
      if (step.move == EvolutionMove::kPunnett) return;
      if (step.move == EvolutionMove::kShow) {
        shown = step.page;
        // Leaves the inner loop only; the outer one then draws the new page.
        break;
      }
      // After a key that leads nowhere the page stays as it is, and the prompt is repeated only if
      // the cursor is no longer behind it but at offset 0.
      if (screen.CursorOffset() == 0) screen.Write(prompt);
    }
  }
}

}  // namespace

void RunEvolutionAnalysis(Screen& screen, Study& study, ChartStyle style) {
  ShowIntroduction(screen, kIntroduction);
  // The generations take any starting population, as the test does.
  EnterStudyAndGenotypes(screen, study, kSmallestTestedSample);

  EvolutionFigures figures;
  figures.trait = {InheritanceOf(study.Linkage), study.AlleleCount};
  figures.alleles = study.Alleles;
  figures.pairs = study.PairGenotypes;
  Population start;
  const TLongFrequencies observed =
      Shares(study.GenotypeCounts, study.ObservedCount, study.PopulationSize);
  if (figures.trait.inheritance == Inheritance::kXLinked) {
    figures.males = study.ObservedGenotypes;
    // A male carries a single allele of an X-linked trait, so the share of male genotype i serves
    // as that of allele i.
    for (int i = 1; i <= study.AlleleCount; ++i) start.males[i] = observed[i];
    start.pairs = EnterFemales(screen, study);
  } else {
    start.pairs = observed;
  }

  ForceQuestions questions;
  questions.trait = figures.trait;
  questions.alleles = study.Alleles;
  questions.pairs = figures.pairs;
  questions.males = figures.males;
  // For an X-linked trait the pairs are the females', so these starting frequencies leave the
  // males out.
  questions.start_alleles = PairAlleles(start.pairs, study.AlleleCount);
  // Set before the questions, so that the fitness values stay neutral when AsksFitness skips their
  // screens.
  figures.forces = NeutralForces();
  if (AsksFitness(questions)) {
    ShowTitle(screen, kProgramTitle);
    EnterPairFitness(screen, questions, figures.forces);
    if (figures.trait.inheritance == Inheritance::kXLinked) {
      ShowTitle(screen, kProgramTitle);
      EnterMaleFitness(screen, questions, figures.forces);
    }
  }
  ShowTitle(screen, kProgramTitle);
  EnterOtherForces(screen, questions, figures.forces);

  figures.run = Evolve(figures.trait, start, figures.forces, kPlotSpans);
  figures.destination = WhereItGoes(figures.trait, figures.forces, figures.run);

  std::vector<ScreenText> pages = GenerationTablePages(figures);
  // Counted before the plot joins the list, since PageNames needs the number of table pages alone.
  const int table_pages = static_cast<int>(pages.size());
  pages.push_back(GenerationPlot(figures, style));
  const std::vector<ScreenText> working = LifeCycleWorking(figures);
  pages.insert(pages.end(), working.begin(), working.end());
  pages.push_back(DestinationScreen(figures));
  ShowPages(screen, study, pages, PageNames(table_pages, static_cast<int>(working.size())));

  // The squares of the last generation: its gametes' allele frequencies, of the whole
  // population for an X-linked trait, whose sexes have come together by then unless a force
  // keeps them apart.
  const Generation& last = figures.run.generations.back();
  const TShortFrequencies whole = WholePopulation(figures.trait, last);
  for (int i = 1; i <= study.AlleleCount; ++i) study.AlleleFreq[i] = whole[i];
  ShowPunnettSquaresToTheEnd(screen, study);
}
