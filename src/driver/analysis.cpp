#include "driver/analysis.h"

#include <optional>

#include "console/number_text.h"
#include "console/screen_text.h"
#include "driver/heading.h"
#include "driver/phenotype_analysis.h"
#include "entry/allele_entry.h"
#include "entry/female_sample.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "entry/study_description.h"
#include "genetics/frequencies.h"
#include "genetics/gametes.h"
#include "genetics/genotypes.h"
#include "report/allele_frequencies.h"
#include "report/equilibrium_table.h"
#include "report/fit_screen.h"
#include "report/headings.h"
#include "report/punnett_square.h"
#include "stats/equilibrium_fit.h"

namespace {

constexpr const char* kIntroduction[] = {
    "Calculating the Hardy-Weinberg equilibrium frequencies for a given trait,",
    "based on the count of the different genotypes observed in a given population.",
    "For autosomal traits, the program asks for the number of each genotype, for",
    "X-linked traits, it asks for the male genotypes, the female ones being deduced",
    "from these numbers.",
};
constexpr char kPunnettPrompt[] = "Hit ENTER to draw the Punnett Square";
constexpr char kTestPrompt[] = "Hit ENTER to test the equilibrium";
constexpr char kFinalPrompt[] = "Hit ESC to exit, any other key to restart... ";
constexpr uint8_t kEscape = 27;

void ShowIntroduction(Screen& screen) {
  ShowTitle(screen, kProgramTitle);
  ScreenText introduction;
  for (const char* line : kIntroduction) introduction.AddRow().Add(line);
  introduction.AddEmptyRow();
  screen.Show(introduction);
}

void ShowReport(Screen& screen, Study& study, const ProgramOptions& options) {
  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  ScreenText head;
  if (!study.PercentMode) {
    head.AddRow().Add("Studied population size = ").Add(IntToText(study.PopulationSize)).Add(".");
    head.AddEmptyRow();
  }
  head.Append(AlleleFrequencyText(study.Alleles, study.AlleleCount, study.AlleleFreq));
  head.AddEmptyRow();
  screen.Show(head);
  ShowEquilibriumTable(screen, study.Linkage, study.PairGenotypes, study.EquilibriumFemale,
                       study.PairCount, 'F');
  if (study.Linkage == 'X') {
    screen.LineEnd();
    ShowEquilibriumTable(screen, study.Linkage, study.ObservedGenotypes, study.EquilibriumMale,
                         study.ObservedCount, 'M');
  }
  screen.LineEnd();
  screen.LineEnd();
  if (options.test_equilibrium) {
    screen.Write(kTestPrompt);
  } else {
    WritePunnettPrompt(screen, study);
  }
  screen.WaitForEnter();
}

// The female sample of an X-linked trait on an entry screen of its own, for the test.
void EnterFemaleSample(Screen& screen, Study& study) {
  ShowTitle(screen, kProgramTitle);
  const std::optional<int32_t> size = EnterFemalePopulationSize(screen);
  if (!size) return;
  study.FemalePopulationSize = *size;
  EnterFemaleGenotypeCounts(screen, study.PairGenotypes, study.PairCount, study.FemaleCounts,
                            study.FemalePopulationSize);
}

// The test takes whole counts: those the count mode entered.
AutosomalCounts CountsOf(const Study& study) {
  AutosomalCounts counts;
  counts.allele_count = study.AlleleCount;
  counts.genotypes = study.GenotypeCounts.counts;
  return counts;
}

XLinkedCounts XLinkedCountsOf(const Study& study) {
  XLinkedCounts counts;
  counts.allele_count = study.AlleleCount;
  for (int i = 1; i <= study.ObservedCount; ++i) counts.males[i] = study.GenotypeCounts.counts[i];
  counts.females = study.FemaleCounts.counts;
  return counts;
}

// The test screen: the fit of the counts to the equilibrium, then the Punnett prompt.
void ShowFit(Screen& screen, Study& study) {
  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  if (study.PercentMode) {
    screen.Show(FitNeedsCountsText());
  } else if (study.Linkage == 'X' && study.FemalePopulationSize == 0) {
    screen.Show(MaleCountsAloneText());
  } else if (study.Linkage == 'X') {
    const XLinkedCounts counts = XLinkedCountsOf(study);
    screen.Show(
        XLinkedFitText(study.ObservedGenotypes, study.PairGenotypes, counts, FitXLinked(counts)));
  } else {
    const AutosomalCounts counts = CountsOf(study);
    screen.Show(AutosomalFitText(study.PairGenotypes, counts, FitAutosomal(counts)));
  }
  screen.LineEnd();
  screen.LineEnd();
  WritePunnettPrompt(screen, study);
  screen.WaitForEnter();
}

}  // namespace

void WritePunnettPrompt(Screen& screen, const Study& study) {
  screen.Write(kPunnettPrompt);
  if (study.Linkage == 'X') screen.Write("s");
}

void ShowPunnettSquares(Screen& screen, Study& study) {
  // Composed again for each screen, as the report's was: nothing has changed the description.
  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  DrawPunnettSquare(screen, study.Linkage, study.AlleleFreq, study.ColumnGametes, study.RowGametes,
                    study.ColumnGameteCount, study.RowGameteCount, 'F');
  if (study.Linkage == 'X') {
    screen.LineEnd();
    DrawPunnettSquare(screen, study.Linkage, study.AlleleFreq, study.ColumnGametes,
                      study.MaleGametes, study.ColumnGameteCount, study.MaleGameteCount, 'M');
  }
  screen.LineEnd();
  screen.LineEnd();
  screen.Write(kFinalPrompt);
}

void ReadFinalKey(Screen& screen, Study& study) {
  study.LastKey = screen.ReadKeyCode();
  if (study.LastKey == 0) screen.ReadKeyCode();  // the second code of an extended key
}

void RunAnalysis(Screen& screen, Study& study, const ProgramOptions& options) {
  ShowIntroduction(screen);

  study.SpeciesName.clear();
  study.TraitName.clear();
  study.StudyDetails.clear();
  EnterStudyDescription(screen, study.SpeciesName, study.TraitName, study.StudyDetails,
                        study.AlleleCount, study.Linkage);
  study.Alleles.Fill("");
  EnterAlleles(screen, study.AlleleCount, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);

  ShowTitle(screen, kProgramTitle);
  EnterPopulationSize(screen, study.PopulationSize, study.PercentMode);
  EnterGenotypeCounts(screen, study.ObservedGenotypes, study.ObservedCount, study.Linkage,
                      study.GenotypeCounts, study.PopulationSize, study.PercentMode);

  // A test of an X-linked trait needs the females too; the report stays that of the males.
  study.FemalePopulationSize = 0;
  study.FemaleCounts = {};
  if (options.test_equilibrium && study.Linkage == 'X' && !study.PercentMode) {
    EnterFemaleSample(screen, study);
  }

  ComputeGenotypeFrequencies(study.GenotypeCounts.Values(), study.ObservedCount,
                             study.PopulationSize, study.GenotypeFreq);
  ComputeAlleleFrequencies(study.Alleles, study.AlleleCount, study.ObservedGenotypes,
                           study.GenotypeFreq, study.ObservedCount, study.AlleleFreq);
  ComputeEquilibrium(study.Alleles, study.AlleleFreq, study.AlleleCount, study.Linkage, 'M',
                     study.EquilibriumMale);
  ComputeEquilibrium(study.Alleles, study.AlleleFreq, study.AlleleCount, study.Linkage, 'F',
                     study.EquilibriumFemale);

  ShowReport(screen, study, options);
  if (options.test_equilibrium) ShowFit(screen, study);

  DeriveGametes(study.PairGenotypes, study.PairCount, study.RowGametes, study.RowGameteCount);
  DeriveGametes(study.ObservedGenotypes, study.ObservedCount, study.MaleGametes,
                study.MaleGameteCount);
  DeriveGametes(study.PairGenotypes, study.PairCount, study.ColumnGametes, study.ColumnGameteCount);

  ShowPunnettSquares(screen, study);
  ReadFinalKey(screen, study);
}

void RunProgram(Console& console, const ProgramOptions& options) {
  Screen screen(console);
  Study study;
  do {
    if (options.phenotype) {
      RunPhenotypeAnalysis(screen, study);
    } else {
      RunAnalysis(screen, study, options);
    }
  } while (study.LastKey != kEscape);
}
