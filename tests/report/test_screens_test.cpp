// The list behind the test screen for each case of an analysis: which screens have pages (and
// so a key), and the sentence that stands for a diagram where there is none.
#include "report/test_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/genotypes.h"
#include "report/de_finetti_figures.h"

namespace {

// A sample of `allele_count` alleles A, B, ... in `test_case`; `counts` in pair order (the
// females' for an X-linked trait), `males` the X-linked males'.
TestedSample SampleOf(TestCase test_case, int allele_count, const std::vector<int64_t>& counts,
                      const std::vector<int64_t>& males = {}) {
  TestedSample sample;
  sample.test_case = test_case;
  sample.x_linked = !males.empty() || test_case == TestCase::kMalesAlone;
  sample.allele_count = allele_count;
  for (int i = 1; i <= allele_count; ++i) sample.alleles[i] = std::string(1, 'A' + i - 1);
  int32_t observed = 0;
  int32_t pairs = 0;
  BuildGenotypeLists(sample.alleles, allele_count, sample.x_linked ? 'X' : 'N',
                     sample.male_genotypes, sample.pair_genotypes, observed, pairs);
  if (!sample.x_linked) sample.male_genotypes = {};
  sample.autosomal.allele_count = allele_count;
  sample.x_linked_counts.allele_count = allele_count;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    sample.autosomal.genotypes[static_cast<int>(i) + 1] = counts[i];
    sample.x_linked_counts.females[static_cast<int>(i) + 1] = counts[i];
  }
  for (std::size_t i = 0; i < males.size(); ++i) {
    sample.x_linked_counts.males[static_cast<int>(i) + 1] = males[i];
  }
  return sample;
}

int PagesOf(const std::vector<ExtraScreen>& screens, uint8_t key) {
  for (const ExtraScreen& screen : screens) {
    if (screen.key == key) return screen.pages.Count();
  }
  return -1;
}

TEST(TestScreensTest, EachCaseHasTheScreensItCanShow) {
  const struct {
    const char* name;
    TestedSample sample;
    bool working;  // the working has pages
    int diagram_pages;
  } cases[] = {
      {"autosomal", SampleOf(TestCase::kAutosomal, 2, {298, 489, 213}), true, 1},
      {"five alleles", SampleOf(TestCase::kAutosomal, 5, std::vector<int64_t>(15, 2)), true, 5},
      {"one allele present", SampleOf(TestCase::kAutosomal, 2, {500, 0, 0}), false, 1},
      {"percentages", SampleOf(TestCase::kPercentages, 2, {}), false, 1},
      {"males alone", SampleOf(TestCase::kMalesAlone, 3, {}, {30, 20, 50}), false, 3},
      {"both sexes", SampleOf(TestCase::kXLinked, 2, {36, 48, 16}, {30, 70}), true, 1},
  };
  for (const auto& c : cases) {
    const TestedAnalysis analysis = AnalyseTest(c.sample);
    const std::vector<ExtraScreen> screens = TestExtraScreens(analysis);
    EXPECT_EQ(PagesOf(screens, 'W') > 0, c.working) << c.name;
    EXPECT_EQ(PagesOf(screens, 'D'), c.diagram_pages) << c.name;
    EXPECT_EQ(analysis.testable, c.working) << c.name;
  }
}

// Where there is no diagram to draw, its page says why.
TEST(TestScreensTest, TheDiagramSaysWhyThereIsNone) {
  const struct {
    const char* name;
    TestedSample sample;
    ScreenText sentence;
  } cases[] = {
      {"males alone", SampleOf(TestCase::kMalesAlone, 2, {}, {30, 70}), DiagramNeedsFemalesText()},
      {"X-linked percentages", SampleOf(TestCase::kPercentages, 2, {}, {30, 70}),
       DiagramNeedsCountsText()},
  };
  for (const auto& c : cases) {
    const TestedAnalysis analysis = AnalyseTest(c.sample);
    std::vector<ExtraScreen> screens = TestExtraScreens(analysis);
    EXPECT_EQ(screens[1].pages.Page(1).Lines(), c.sentence.Lines()) << c.name;
  }
}

}  // namespace
