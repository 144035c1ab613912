#include "driver/analysis.h"

#include <optional>
#include <string>
#include <vector>

#include "driver/count_stages.h"
#include "driver/evolution_analysis.h"
#include "driver/heading.h"
#include "driver/phenotype_analysis.h"
#include "driver/shared_screens.h"
#include "entry/female_sample.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "genetics/frequencies.h"
#include "genetics/genotypes.h"
#include "report/allele_frequencies.h"
#include "report/equilibrium_table.h"
#include "report/headings.h"
#include "report/test_screens.h"
#include "stats/equilibrium_fit.h"
#include "text/number_text.h"
#include "text/screen_text.h"

namespace {

constexpr const char* kIntroduction[] = {
    "Calculating the Hardy-Weinberg equilibrium frequencies for a given trait,",
    "based on the count of the different genotypes observed in a given population.",
    "For autosomal traits, the program asks for the number of each genotype, for",
    "X-linked traits, it asks for the male genotypes, the female ones being deduced",
    "from these numbers.",
};
constexpr char kTestPrompt[] = "Hit ENTER to test the equilibrium";
// The character code of ESC, compared with study.LastKey to end the loop in RunProgram.
constexpr uint8_t kEscape = 27;

void ShowReport(Screen& screen, Study& study, const ProgramOptions& options) {
  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  ScreenText head;
  // Beside a female sample for the test, the report's figures say that they are the males'.
  const bool females = study.Linkage == 'X' && study.FemalePopulationSize > 0;
  const std::string males = IntToText(study.PopulationSize);
  if (females) {
    head.AddRow()
        .Add("Studied population size = ")
        .Add(males)
        .Add(study.PopulationSize == 1 ? " male; " : " males; ")
        .Add(IntToText(study.FemalePopulationSize))
        .Add(study.FemalePopulationSize == 1 ? " female" : " females")
        .Add(" for the test.");
    head.AddEmptyRow();
    head.Append(AlleleFrequencyText(
        study.Alleles, study.AlleleCount, study.AlleleFreq,
        "Allele frequencies from " + males + (study.PopulationSize == 1 ? " male: " : " males: ")));
  } else {
    if (!study.PercentMode) {
      head.AddRow().Add("Studied population size = ").Add(males).Add(".");
      head.AddEmptyRow();
    }
    head.Append(AlleleFrequencyText(study.Alleles, study.AlleleCount, study.AlleleFreq));
  }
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
  // Without a size the study keeps the zero size and empty counts that RunAnalysis set just
  // before, and the test and diagram pages then show a text in place of figures.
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

// The counts entered first for an X-linked trait are the males'; the females' come from their own
// entry screen. Both callers make sure beforehand that the female size is not 0.
XLinkedCounts XLinkedCountsOf(const Study& study) {
  XLinkedCounts counts;
  counts.allele_count = study.AlleleCount;
  // Genotypes are numbered from 1: with an ObservedCount of 2, slots 1 and 2 are copied and slot 0
  // is left alone.
  for (int i = 1; i <= study.ObservedCount; ++i) counts.males[i] = study.GenotypeCounts.counts[i];
  counts.females = study.FemaleCounts.counts;
  return counts;
}

TestedSample TestedSampleOf(const Study& study, ChartStyle style) {
  TestedSample sample;
  sample.allele_count = study.AlleleCount;
  sample.alleles = study.Alleles;
  sample.pair_genotypes = study.PairGenotypes;
  sample.style = style;
  sample.x_linked = study.Linkage == 'X';
  if (study.PercentMode) {
    sample.test_case = TestCase::kPercentages;
    sample.genotype_frequencies = study.GenotypeFreq;
    sample.allele_frequencies = study.AlleleFreq;
  } else if (study.Linkage == 'X') {
    sample.male_genotypes = study.ObservedGenotypes;
    sample.x_linked_counts = XLinkedCountsOf(study);
    sample.test_case = study.FemalePopulationSize == 0 ? TestCase::kMalesAlone : TestCase::kXLinked;
  } else {
    sample.autosomal = CountsOf(study);
    sample.test_case = TestCase::kAutosomal;
  }
  return sample;
}

// The test screen, then the pages its keys open, until a key leads on to the Punnett squares.
void ShowFit(Screen& screen, Study& study, ChartStyle style) {
  const TestedAnalysis analysis = AnalyseTest(TestedSampleOf(study, style));
  std::vector<ExtraScreen> screens = TestExtraScreens(analysis);
  ComposeHeading(study);
  ShowTestScreens(screen, study.Heading, TestScreenPage(analysis), screens, study.Linkage == 'X');
}

}  // namespace

void RunAnalysis(Screen& screen, Study& study, const ProgramOptions& options, ChartStyle style) {
  ShowIntroduction(screen, kIntroduction);

  // The test takes the small samples of the classroom; the report alone keeps its 100.
  EnterStudyAndGenotypes(screen, study,
                         options.test_equilibrium ? kSmallestTestedSample : kSmallestPopulation);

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
  if (options.test_equilibrium) ShowFit(screen, study, style);
  ShowPunnettSquaresToTheEnd(screen, study);
}

void RunProgram(Console& console, const ProgramOptions& options) {
  Screen screen(console);
  Study study;
  // Braille where characters beyond ASCII show (not under TERM=dumb, nor in a locale that is
  // not UTF-8); a transcript gets what its screen would show.
  const ChartStyle style = console.Utf8Enabled() ? ChartStyle::kBraille : ChartStyle::kAscii;
  do {
    if (options.phenotype) {
      RunPhenotypeAnalysis(screen, study);
    } else if (options.evolve) {
      RunEvolutionAnalysis(screen, study, style);
    } else {
      RunAnalysis(screen, study, options, style);
    }
    // On a terminal that cannot clear, the analyses the options add end the line of the final
    // key, so that the next introduction does not run into the prompt; the plain dialogue
    // stays as it has always been.
    if (study.LastKey != kEscape &&
        (options.test_equilibrium || options.phenotype || options.evolve)) {
      screen.EndKeyLine();
    }
  } while (study.LastKey != kEscape);
}
