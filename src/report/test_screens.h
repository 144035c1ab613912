// The test screen and the screens behind it, as one list: each extra screen is an entry of
// TestExtraScreens (its key, its name in the prompt, its pages and how they are made) and a
// page function beside it; the navigation, the prompt and the key loop walk the list. The
// sample's case and its fit are worked out once, for the test screen and every page behind it.
#ifndef HW_REPORT_TEST_SCREENS_H_
#define HW_REPORT_TEST_SCREENS_H_

#include <span>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "report/chart_style.h"
#include "report/test_navigation.h"
#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"
#include "text/screen_text.h"

// What a tested analysis is, decided once from the study.
enum class TestCase {
  kPercentages,  // percentage mode: a test needs the counts
  kMalesAlone,   // an X-linked trait without a female sample: nothing to test
  kXLinked,      // an X-linked trait with both sexes
  kAutosomal,    // an autosomal trait in count mode
};

// The study as the test reads it.
struct TestedSample {
  TestCase test_case = TestCase::kAutosomal;
  bool x_linked = false;
  int allele_count = 0;
  TAlleles alleles;
  TGenotypes pair_genotypes;      // pair order: the autosomal classes, the X-linked females'
  TGenotypes male_genotypes;      // X-linked: A/-, one for each allele
  AutosomalCounts autosomal;      // kAutosomal
  XLinkedCounts x_linked_counts;  // kXLinked
  // kPercentages: the report's frequencies, parallel to the pair genotypes and to the alleles.
  TLongFrequencies genotype_frequencies;
  TShortFrequencies allele_frequencies;
  ChartStyle style = ChartStyle::kBraille;
};

// The sample with its fit, which the test screen and the pages behind it read.
struct TestedAnalysis {
  TestedSample sample;
  AutosomalFit autosomal_fit;  // kAutosomal
  XLinkedFit x_linked_fit;     // kXLinked
  WorkedFit worked;            // kAutosomal and kXLinked
  bool testable = false;       // the fit has a test (two alleles present, and females)
};

// Fits the sample's counts, as its case says.
TestedAnalysis AnalyseTest(const TestedSample& sample);

// The body of the test screen.
ScreenText TestScreenPage(const TestedAnalysis& analysis);

// The extra screens behind the test screen, in the order of the prompt. A page made when first
// shown reads `analysis`, which must outlive the list.
std::vector<ExtraScreen> TestExtraScreens(const TestedAnalysis& analysis);

// Shows `hub` (the test screen's body) under the title `heading`, then the pages its keys open
// (report/test_navigation.h), until a key leads on to the Punnett squares (`squares`: an
// X-linked trait's two). On a terminal that takes no escapes, where the next screen cannot
// clear the window, that key ends its line, so that the next title does not run into the prompt.
// The prompts call the hub `hub_name`.
void ShowTestScreens(Screen& screen, std::string_view heading, const ScreenText& hub,
                     std::span<ExtraScreen> screens, bool squares,
                     std::string_view hub_name = kTestScreenName);

#endif  // HW_REPORT_TEST_SCREENS_H_
