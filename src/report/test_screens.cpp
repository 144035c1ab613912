#include "report/test_screens.h"

#include <optional>

#include "evolution/generations.h"
#include "genetics/pair_order.h"
#include "report/de_finetti_figures.h"
#include "report/evolution_screens.h"
#include "report/fit_screen.h"
#include "report/headings.h"
#include "report/heterozygote_chart.h"
#include "report/working_screen.h"

namespace {

// --- The page functions of the extra screens ---------------------------------------------

// The working: every page at once, from the figures the test screen shows; none without a test.
std::vector<ScreenText> WorkingPages(const TestedAnalysis& analysis) {
  if (!analysis.testable) return {};
  const TestedSample& sample = analysis.sample;
  if (sample.test_case == TestCase::kXLinked) {
    return XLinkedWorkingPages(sample.alleles, sample.male_genotypes, sample.pair_genotypes,
                               sample.x_linked_counts, analysis.x_linked_fit, analysis.worked,
                               sample.style);
  }
  return AutosomalWorkingPages(sample.alleles, sample.pair_genotypes, sample.autosomal,
                               analysis.autosomal_fit, analysis.worked, sample.style);
}

// What the diagram's legend reads of the tests of both sexes of an X-linked trait.
std::optional<BothSexesTests> SexesOf(const TestedAnalysis& analysis) {
  if (analysis.sample.test_case != TestCase::kXLinked || !analysis.testable) return std::nullopt;
  BothSexesTests sexes{analysis.x_linked_fit.exact, std::nullopt};
  if (analysis.x_linked_fit.sexes.testable) sexes.sexes = analysis.x_linked_fit.sexes.exact;
  return sexes;
}

// The diagram's page `page`: a diagram, or the sentence that stands for it. Each costs a few
// milliseconds at the largest samples, so it is made when first shown.
ScreenText DiagramPage(const TestedAnalysis& analysis, int page) {
  const TestedSample& sample = analysis.sample;
  switch (sample.test_case) {
    case TestCase::kPercentages:
      if (sample.x_linked) return DiagramNeedsCountsText();
      return PercentageDiagramPage(sample.alleles, sample.pair_genotypes, sample.allele_count,
                                   sample.genotype_frequencies, sample.allele_frequencies, page,
                                   sample.style);
    case TestCase::kMalesAlone:
      return DiagramNeedsFemalesText();
    case TestCase::kXLinked:
      return XLinkedDiagramPage(sample.alleles, sample.pair_genotypes, sample.x_linked_counts,
                                SexesOf(analysis), page, sample.style);
    case TestCase::kAutosomal:
      break;
  }
  return AutosomalDiagramPage(sample.alleles, sample.pair_genotypes, sample.autosomal, page,
                              sample.style);
}

// The generations of random mating that G shows.
constexpr int kRandomMatingGenerations = 20;

// Shares of a sample's counts.
template <typename Counts>
void SharesOf(const Counts& counts, int count, auto& shares) {
  double total = 0;
  for (int g = 1; g <= count; ++g) total += static_cast<double>(counts[g]);
  for (int g = 1; g <= count; ++g) {
    shares[g] = total > 0 ? static_cast<double>(counts[g]) / total : 0;
  }
}

// The generations of random mating from the observed genotypes, with no force at work: the
// table and the plot of a run of --evolve. An autosomal sample reaches the equilibrium in one
// generation; an X-linked one with a female sample approaches it, its sexes' difference
// halving and changing sign each generation. None for the males of an X-linked trait alone.
std::vector<ScreenText> GenerationsPages(const TestedAnalysis& analysis) {
  const TestedSample& sample = analysis.sample;
  const int k = sample.allele_count;
  EvolutionFigures figures;
  Population start;
  switch (sample.test_case) {
    case TestCase::kMalesAlone:
      return {};
    case TestCase::kPercentages:
      if (sample.x_linked) return {};
      for (int g = 1; g <= PairCount(k); ++g) start.pairs[g] = sample.genotype_frequencies[g];
      break;
    case TestCase::kXLinked:
      SharesOf(sample.x_linked_counts.males, k, start.males);
      SharesOf(sample.x_linked_counts.females, PairCount(k), start.pairs);
      break;
    case TestCase::kAutosomal:
      SharesOf(sample.autosomal.genotypes, PairCount(k), start.pairs);
      break;
  }
  figures.trait = {sample.x_linked ? Inheritance::kXLinked : Inheritance::kAutosomal, k};
  figures.alleles = sample.alleles;
  figures.pairs = sample.pair_genotypes;
  figures.males = sample.male_genotypes;
  figures.forces = NeutralForces();
  figures.forces.generations = kRandomMatingGenerations;
  figures.run = Evolve(figures.trait, start, figures.forces, kPlotSpans);
  std::vector<ScreenText> pages = GenerationTablePages(figures);
  pages.push_back(GenerationPlot(figures, sample.style));
  return pages;
}

ExtraScreen* ScreenOfKey(std::span<ExtraScreen> screens, uint8_t key) {
  for (ExtraScreen& screen : screens) {
    if (screen.key == key) return &screen;
  }
  return nullptr;
}

}  // namespace

// --- The list ----------------------------------------------------------------------------

std::vector<ExtraScreen> TestExtraScreens(const TestedAnalysis& analysis) {
  std::vector<ExtraScreen> screens;
  screens.push_back({'W', "the working", ScreenPages::AtOnce(WorkingPages(analysis))});
  screens.push_back(
      {'D', "the diagram",
       ScreenPages::WhenFirstShown(DiagramPages(analysis.sample.allele_count),
                                   [&analysis](int page) { return DiagramPage(analysis, page); })});
  screens.push_back({'G', "the generations", ScreenPages::AtOnce(GenerationsPages(analysis))});
  return screens;
}

// --- The test screen ---------------------------------------------------------------------

TestedAnalysis AnalyseTest(const TestedSample& sample) {
  TestedAnalysis analysis;
  analysis.sample = sample;
  switch (sample.test_case) {
    case TestCase::kPercentages:
    case TestCase::kMalesAlone:
      break;
    case TestCase::kXLinked:
      analysis.x_linked_fit = FitXLinked(sample.x_linked_counts);
      analysis.worked = WorkXLinked(sample.x_linked_counts, analysis.x_linked_fit, kChartBars);
      analysis.testable = analysis.x_linked_fit.testable;
      break;
    case TestCase::kAutosomal:
      analysis.autosomal_fit = FitAutosomal(sample.autosomal);
      analysis.worked = WorkAutosomal(sample.autosomal, analysis.autosomal_fit, kChartBars);
      analysis.testable = analysis.autosomal_fit.testable;
      break;
  }
  return analysis;
}

ScreenText TestScreenPage(const TestedAnalysis& analysis) {
  const TestedSample& sample = analysis.sample;
  switch (sample.test_case) {
    case TestCase::kPercentages:
      return FitNeedsCountsText();
    case TestCase::kMalesAlone:
      return MaleCountsAloneText();
    case TestCase::kXLinked:
      return XLinkedFitText(sample.male_genotypes, sample.pair_genotypes, sample.x_linked_counts,
                            analysis.x_linked_fit);
    case TestCase::kAutosomal:
      break;
  }
  return AutosomalFitText(sample.pair_genotypes, sample.autosomal, analysis.autosomal_fit);
}

// --- The key loop ------------------------------------------------------------------------

void ShowTestScreens(Screen& screen, std::string_view heading, const ScreenText& hub,
                     std::span<ExtraScreen> screens, bool squares, std::string_view hub_name) {
  TestView view;
  for (;;) {
    ShowTitle(screen, heading);
    ExtraScreen* shown = ScreenOfKey(screens, view.screen);
    screen.Show(shown ? shown->pages.Page(view.page) : hub);
    screen.LineEnd();
    screen.LineEnd();
    const std::string prompt = TestPrompt(screens, view, squares, hub_name);
    screen.Write(prompt);
    for (;;) {
      const TestStep step = NextTestView(screens, view, screen.ReadKey().code);
      if (step.move == TestMove::kPunnett) {
        screen.EndKeyLine();
        return;
      }
      if (step.move == TestMove::kShow) {
        screen.EndKeyLine();
        view = step.view;
        break;
      }
      // A key that means nothing here: in a transcript, where the key ended the line, the
      // prompt stands again below it.
      if (screen.CursorOffset() == 0) screen.Write(prompt);
    }
  }
}
