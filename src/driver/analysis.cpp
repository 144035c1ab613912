#include "driver/analysis.h"

#include <optional>

#include "console/keyboard.h"
#include "console/line_builder.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "driver/heading.h"
#include "entry/allele_entry.h"
#include "entry/female_sample.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "entry/study_description.h"
#include "genetics/frequencies.h"
#include "genetics/gametes.h"
#include "genetics/genotypes.h"
#include "report/equilibrium_table.h"
#include "report/fit_screen.h"
#include "report/punnett_square.h"
#include "stats/equilibrium_fit.h"

namespace {

constexpr char kProgramTitle[] = "The Hardy-Weinberg Law.";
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

void ShowIntroduction() {
  ShowTitle(kProgramTitle);
  LineBuilder line;
  for (const char* text : kIntroduction) line.Append(text).WriteLine();
  WriteLineEnd();
}

void WritePunnettPrompt(const Study& study) {
  WriteAscii(kPunnettPrompt);
  if (study.Linkage == 'X') WriteAscii("s");
}

void ShowAlleleFrequencies(const Study& study) {
  LineBuilder line;
  line.Append("Allele frequencies: ");
  for (int i = 1; i <= study.AlleleCount; ++i) {
    line.AppendUserText(study.Alleles[i]).Append(": ");
    line.Append(FormatFixed(study.AlleleFreq[i], 5, 0)).Append(i < study.AlleleCount ? ", " : ".");
  }
  line.WriteLine();
  WriteLineEnd();
}

void ShowReport(Study& study, const ProgramOptions& options) {
  ComposeHeading(study);
  ShowTitle(study.Heading);
  if (!study.PercentMode) {
    LineBuilder line;
    line.Append("Studied population size = ").Append(IntToText(study.PopulationSize)).Append(".");
    line.WriteLine();
    WriteLineEnd();
  }
  ShowAlleleFrequencies(study);
  ShowEquilibriumTable(study.Linkage, study.PairGenotypes, study.EquilibriumFemale, study.PairCount,
                       'F');
  if (study.Linkage == 'X') {
    WriteLineEnd();
    ShowEquilibriumTable(study.Linkage, study.ObservedGenotypes, study.EquilibriumMale,
                         study.ObservedCount, 'M');
  }
  WriteLineEnd();
  WriteLineEnd();
  if (options.test_equilibrium) {
    WriteAscii(kTestPrompt);
  } else {
    WritePunnettPrompt(study);
  }
  WaitForEnter();
}

// The female sample of an X-linked trait on an entry screen of its own, for the test.
void EnterFemaleSample(Study& study) {
  ShowTitle(kProgramTitle);
  std::optional<int32_t> size = EnterFemalePopulationSize();
  if (!size) return;
  study.FemalePopulationSize = *size;
  EnterFemaleGenotypeCounts(study.PairGenotypes, study.PairCount, study.FemaleCounts,
                            study.FemalePopulationSize);
}

// The entered counts as whole numbers: in count mode they are whole and at most the
// population size.
AutosomalCounts CountsOf(const Study& study) {
  AutosomalCounts counts;
  counts.allele_count = study.AlleleCount;
  for (int i = 1; i <= study.PairCount; ++i) {
    counts.genotypes[i] = static_cast<int64_t>(study.GenotypeCounts[i]);
  }
  return counts;
}

XLinkedCounts XLinkedCountsOf(const Study& study) {
  XLinkedCounts counts;
  counts.allele_count = study.AlleleCount;
  for (int i = 1; i <= study.ObservedCount; ++i) {
    counts.males[i] = static_cast<int64_t>(study.GenotypeCounts[i]);
  }
  for (int i = 1; i <= study.PairCount; ++i) {
    counts.females[i] = static_cast<int64_t>(study.FemaleCounts[i]);
  }
  return counts;
}

// The test screen: the fit of the counts to the equilibrium, then the Punnett prompt.
void ShowFit(Study& study) {
  ComposeHeading(study);
  ShowTitle(study.Heading);
  if (study.PercentMode) {
    ShowFitNeedsCounts();
  } else if (study.Linkage == 'X' && study.FemalePopulationSize == 0) {
    ShowMaleCountsAlone();
  } else if (study.Linkage == 'X') {
    const XLinkedCounts counts = XLinkedCountsOf(study);
    ShowXLinkedFit(study.ObservedGenotypes, study.PairGenotypes, counts, FitXLinked(counts));
  } else {
    const AutosomalCounts counts = CountsOf(study);
    ShowAutosomalFit(study.PairGenotypes, counts, FitAutosomal(counts));
  }
  WriteLineEnd();
  WriteLineEnd();
  WritePunnettPrompt(study);
  WaitForEnter();
}

void ShowPunnettSquares(Study& study) {
  // Composed again for each screen, as the report's was: nothing has changed the description.
  ComposeHeading(study);
  ShowTitle(study.Heading);
  DrawPunnettSquare(study.Linkage, study.AlleleFreq, study.ColumnGametes, study.RowGametes,
                    study.ColumnGameteCount, study.RowGameteCount, 'F');
  if (study.Linkage == 'X') {
    WriteLineEnd();
    DrawPunnettSquare(study.Linkage, study.AlleleFreq, study.ColumnGametes, study.MaleGametes,
                      study.ColumnGameteCount, study.MaleGameteCount, 'M');
  }
  WriteLineEnd();
  WriteLineEnd();
  WriteAscii(kFinalPrompt);
}

}  // namespace

void RunAnalysis(Study& study, const ProgramOptions& options) {
  ShowIntroduction();

  study.SpeciesName.clear();
  study.TraitName.clear();
  study.StudyDetails.clear();
  EnterStudyDescription(study.SpeciesName, study.TraitName, study.StudyDetails, study.AlleleCount,
                        study.Linkage);
  study.Alleles.Fill("");
  EnterAlleles(study.AlleleCount, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);

  ShowTitle(kProgramTitle);
  EnterPopulationSize(study.PopulationSize, study.PercentMode);
  EnterGenotypeCounts(study.ObservedGenotypes, study.ObservedCount, study.Linkage,
                      study.GenotypeCounts, study.PopulationSize, study.PercentMode);

  // A test of an X-linked trait needs the females too; the report stays that of the males.
  study.FemalePopulationSize = 0;
  if (options.test_equilibrium && study.Linkage == 'X' && !study.PercentMode) {
    EnterFemaleSample(study);
  }

  ComputeGenotypeFrequencies(study.GenotypeCounts, study.ObservedCount, study.PopulationSize,
                             study.GenotypeFreq);
  ComputeAlleleFrequencies(study.Alleles, study.AlleleCount, study.ObservedGenotypes,
                           study.GenotypeFreq, study.ObservedCount, study.AlleleFreq);
  ComputeEquilibrium(study.Alleles, study.AlleleFreq, study.AlleleCount, study.Linkage, 'M',
                     study.EquilibriumMale);
  ComputeEquilibrium(study.Alleles, study.AlleleFreq, study.AlleleCount, study.Linkage, 'F',
                     study.EquilibriumFemale);

  ShowReport(study, options);
  if (options.test_equilibrium) ShowFit(study);

  DeriveGametes(study.PairGenotypes, study.PairCount, study.RowGametes, study.RowGameteCount);
  DeriveGametes(study.ObservedGenotypes, study.ObservedCount, study.MaleGametes,
                study.MaleGameteCount);
  DeriveGametes(study.PairGenotypes, study.PairCount, study.ColumnGametes, study.ColumnGameteCount);

  ShowPunnettSquares(study);

  study.LastKey = ReadKeyCode();
  if (study.LastKey == 0) ReadKeyCode();  // the second code of an extended key
}

void RunProgram(const ProgramOptions& options) {
  Study study;
  do {
    RunAnalysis(study, options);
  } while (study.LastKey != kEscape);
}
