#include "driver/analysis.h"

#include <optional>
#include <string>
#include <vector>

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
#include "report/de_finetti_figures.h"
#include "report/equilibrium_table.h"
#include "report/fit_screen.h"
#include "report/headings.h"
#include "report/heterozygote_chart.h"
#include "report/punnett_square.h"
#include "report/test_navigation.h"
#include "report/working_screen.h"
#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"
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
constexpr char kPunnettPrompt[] = "Hit ENTER to draw the Punnett Square";
constexpr char kTestPrompt[] = "Hit ENTER to test the equilibrium";
constexpr char kFinalPrompt[] = "Hit ESC to exit, any other key to restart... ";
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

// The diagram screen's page `page`: a diagram, or the sentence that stands for it. `sexes` are
// the tests of both sexes of an X-linked trait.
ScreenText DiagramPage(const Study& study, const std::optional<BothSexesTests>& sexes, int page,
                       ChartStyle style) {
  if (study.PercentMode && study.Linkage == 'X') return DiagramNeedsCountsText();
  if (study.PercentMode) {
    return PercentageDiagramPage(study.Alleles, study.PairGenotypes, study.AlleleCount,
                                 study.GenotypeFreq, study.AlleleFreq, page, style);
  }
  if (study.Linkage == 'X' && study.FemalePopulationSize == 0) return DiagramNeedsFemalesText();
  if (study.Linkage == 'X') {
    return XLinkedDiagramPage(study.Alleles, study.PairGenotypes, XLinkedCountsOf(study), sexes,
                              page, style);
  }
  return AutosomalDiagramPage(study.Alleles, study.PairGenotypes, CountsOf(study), page, style);
}

// The test screen and the screens behind it: the body of each page, the diagram's composed when
// first shown (each costs a few milliseconds at the largest samples, which the test screen need
// not wait for).
struct TestPages {
  ScreenText test;
  std::vector<ScreenText> working;
  std::vector<std::optional<ScreenText>> diagram;
  std::optional<BothSexesTests> sexes;  // X-linked: what the diagram's legend reads of them

  TestScreens Screens() const {
    return {static_cast<int>(working.size()), static_cast<int>(diagram.size())};
  }
  const ScreenText& Page(const Study& study, TestView view, ChartStyle style) {
    const auto index = static_cast<std::size_t>(view.page - 1);
    switch (view.screen) {
      case TestScreen::kWorking:
        return working[index];
      case TestScreen::kDiagram:
        if (!diagram[index]) diagram[index] = DiagramPage(study, sexes, view.page, style);
        return *diagram[index];
      case TestScreen::kTest:
        break;
    }
    return test;
  }
};

TestPages ComposeTestPages(const Study& study, ChartStyle style) {
  TestPages pages;
  pages.diagram.resize(static_cast<std::size_t>(DiagramPages(study.AlleleCount)));
  if (study.PercentMode) {
    pages.test = FitNeedsCountsText();
  } else if (study.Linkage == 'X' && study.FemalePopulationSize == 0) {
    pages.test = MaleCountsAloneText();
  } else if (study.Linkage == 'X') {
    const XLinkedCounts counts = XLinkedCountsOf(study);
    const XLinkedFit fit = FitXLinked(counts);
    const WorkedFit worked = WorkXLinked(counts, fit, kChartBars);
    pages.test = XLinkedFitText(study.ObservedGenotypes, study.PairGenotypes, counts, fit, worked);
    if (fit.testable) {
      pages.sexes = BothSexesTests{fit.exact, std::nullopt};
      if (worked.sexes.testable) pages.sexes->sexes = worked.sexes.exact;
      pages.working = XLinkedWorkingPages(study.Alleles, study.ObservedGenotypes,
                                          study.PairGenotypes, counts, fit, worked, style);
    }
  } else {
    const AutosomalCounts counts = CountsOf(study);
    const AutosomalFit fit = FitAutosomal(counts);
    const WorkedFit worked = WorkAutosomal(counts, fit, kChartBars);
    pages.test = AutosomalFitText(study.PairGenotypes, counts, fit, worked);
    if (fit.testable) {
      pages.working =
          AutosomalWorkingPages(study.Alleles, study.PairGenotypes, counts, fit, worked, style);
    }
  }
  return pages;
}

// The test screen, then the pages its keys open (report/test_navigation.h), until a key leads
// on to the Punnett squares.
void ShowFit(Screen& screen, Study& study, ChartStyle style) {
  TestPages pages = ComposeTestPages(study, style);
  const TestScreens screens = pages.Screens();
  const bool squares = study.Linkage == 'X';
  TestView view;
  for (;;) {
    ComposeHeading(study);
    ShowTitle(screen, study.Heading);
    screen.Show(pages.Page(study, view, style));
    screen.LineEnd();
    screen.LineEnd();
    const std::string prompt = TestPrompt(screens, view, squares);
    screen.Write(prompt);
    for (;;) {
      uint8_t key = screen.ReadKeyCode();
      if (key == 0) {
        screen.ReadKeyCode();  // the second code of a key without a character
      }
      const TestStep step = NextTestView(screens, view, key);
      if (step.move == TestMove::kPunnett) return;
      if (step.move == TestMove::kShow) {
        view = step.view;
        break;
      }
      // A key that means nothing here: in a transcript, where the key ended the line, the
      // prompt stands again below it.
      if (screen.CursorOffset() == 0) screen.Write(prompt);
    }
  }
}

}  // namespace

void WritePunnettPrompt(Screen& screen, const Study& study) {
  screen.Write(kPunnettPrompt);
  if (study.Linkage == 'X') screen.Write("s");
}

void ShowIntroduction(Screen& screen, std::span<const char* const> lines) {
  ShowTitle(screen, kProgramTitle);
  ScreenText introduction;
  for (const char* line : lines) introduction.AddRow().Add(line);
  introduction.AddEmptyRow();
  screen.Show(introduction);
}

void ShowPunnettSquaresToTheEnd(Screen& screen, Study& study) {
  DeriveGametes(study.PairGenotypes, study.PairCount, study.RowGametes, study.RowGameteCount);
  DeriveGametes(study.ObservedGenotypes, study.ObservedCount, study.MaleGametes,
                study.MaleGameteCount);
  DeriveGametes(study.PairGenotypes, study.PairCount, study.ColumnGametes, study.ColumnGameteCount);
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
  study.LastKey = screen.ReadKeyCode();
  if (study.LastKey == 0) screen.ReadKeyCode();  // the second code of an extended key
}

void RunAnalysis(Screen& screen, Study& study, const ProgramOptions& options, ChartStyle style) {
  ShowIntroduction(screen, kIntroduction);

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
  // The test takes the small samples of the classroom; the report alone keeps its 100.
  EnterPopulationSize(screen, study.PopulationSize, study.PercentMode,
                      options.test_equilibrium ? kSmallestTestedSample : kSmallestPopulation);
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
    } else {
      RunAnalysis(screen, study, options, style);
    }
  } while (study.LastKey != kEscape);
}
