// The de Finetti diagram one key from the test screen, in whole dialogues run in-process: its
// page below the heading with the prompt on row 24 of an 80 x 24 window, the keys that lead to it
// and away, one page per allele for five alleles, the females of an X-linked trait, the sentences
// where there is no diagram, the ASCII form where the console shows no braille, and the same text
// in a transcript.
#include <optional>
#include <string>
#include <vector>

#include "driver/whole_program.h"
#include "report/de_finetti_figures.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"
#include "support/scripted_console.h"

namespace hwtest {
namespace {

const Analysis kClassroom = {
    .alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true};

const std::vector<std::string> kHeading = {"Sample species, sample trait.",
                                           "=============================", ""};

TAlleles Symbols(const std::vector<std::string>& symbols) {
  TAlleles alleles;
  for (std::size_t i = 0; i < symbols.size(); ++i) alleles[static_cast<int>(i) + 1] = symbols[i];
  return alleles;
}

TGenotypes Pairs(const std::vector<std::string>& symbols) {
  TGenotypes genotypes;
  const std::vector<std::string> names = PairGenotypes(symbols);
  for (std::size_t i = 0; i < names.size(); ++i) genotypes[static_cast<int>(i) + 1] = names[i];
  return genotypes;
}

AutosomalCounts CountsOf(const std::vector<int64_t>& pairs, int alleles) {
  AutosomalCounts counts;
  counts.allele_count = alleles;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    counts.genotypes[static_cast<int>(i) + 1] = pairs[i];
  return counts;
}

// The window of most terminals, which every page of the diagram keeps to.
constexpr ConsoleKind kWindow = TerminalOf(24);

// The whole window: the heading, `page`, two empty rows and the prompt on row 24.
std::vector<std::string> Screen(const std::vector<std::string>& page, const std::string& prompt) {
  std::vector<std::string> screen = kHeading;
  screen.insert(screen.end(), page.begin(), page.end());
  while (screen.size() < 21) screen.emplace_back();
  screen.insert(screen.end(), {"", "", prompt});
  return screen;
}

// D shows the diagram below the heading, its last row on row 21 and the prompt on row 24; B
// goes back to the test screen, D again to the diagram, ENTER on to the Punnett squares.
TEST(DiagramScreenTest, OneKeyFromTheTestScreen) {
  DialogueSession session(WholeProgram(/*test=*/true), kWindow);
  ASSERT_TRUE(EnterAnalysis(session, kClassroom));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  session.Type("d");
  const std::string prompt = "Hit ENTER to draw the Punnett Square, B for the test screen";
  ASSERT_TRUE(WaitForPrompt(session, 24, prompt));
  const std::vector<std::string> page =
      AutosomalDiagramPage(Symbols({"A", "B"}), Pairs({"A", "B"}), CountsOf({45, 30, 25}, 2), 1,
                           ChartStyle::kBraille)
          .Lines();
  ASSERT_EQ(page.size(), 18u);
  EXPECT_TRUE(ShowsScreen(session, Screen(page, prompt)));
  EXPECT_EQ(session.Row(21), "A/A                                B/B");
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  // O in yellow, E in light green as the parabola, the legend in light grey.
  EXPECT_EQ(session.Cell(16, 16), "O");
  EXPECT_EQ(session.ForegroundColour(16, 16), kBrightYellow);
  EXPECT_EQ(session.Cell(16, 13), "E");
  EXPECT_EQ(session.ForegroundColour(16, 13), 10);
  EXPECT_EQ(session.ForegroundColour(41, 4), kLightGrey);
  EXPECT_EQ(session.ForegroundColour(1, 24), kLightGrey);

  session.Type("b");
  ASSERT_TRUE(WaitForPrompt(session, TestScreenPrompt(false)));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium in the studied population of 100:");
  session.Type("D");
  ASSERT_TRUE(WaitForPrompt(session, 24, prompt));
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(4), "Equilibrium freqencies:");
}

// Five alleles: a page for each allele against the rest; the digits choose it, ENTER and B turn
// the pages, T goes back to the test screen.
TEST(DiagramScreenTest, FiveAllelesOnePagePerAllele) {
  DialogueSession session(WholeProgram(/*test=*/true), kWindow);
  const Analysis analysis = {
      .alleles = {"A", "B", "C", "D", "E"},
      .population = "150",
      .counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5", "10", "5", "5", "10", "5"},
      .test = true};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  session.Type("d");
  ASSERT_TRUE(WaitForPrompt(session, 24, "Hit ENTER for page 2, B for the test screen"));
  EXPECT_TRUE(session.Row(4).ends_with("A against B, C, D and E together")) << session.Dump();
  EXPECT_TRUE(session.Row(5).ends_with("(allele 1 of 5, keys 1-5):")) << session.Dump();
  session.Type("3");
  ASSERT_TRUE(
      WaitForPrompt(session, 24, "Hit ENTER for page 4, B for page 2, T for the test screen"));
  const AutosomalCounts counts =
      CountsOf({30, 10, 10, 10, 10, 10, 5, 5, 5, 10, 5, 5, 10, 5, 20}, 5);
  const std::vector<std::string> symbols = {"A", "B", "C", "D", "E"};
  const std::vector<std::string> third =
      AutosomalDiagramPage(Symbols(symbols), Pairs(symbols), counts, 3, ChartStyle::kBraille)
          .Lines();
  EXPECT_TRUE(ShowsScreen(
      session, Screen(third, "Hit ENTER for page 4, B for page 2, T for the test screen")));
  EXPECT_EQ(session.Row(21), "C/C                        other/other");
  session.Type("\r");
  ASSERT_TRUE(session.WaitForRow(
      4, "               D/other                  D against A, B, C and E together"));
  session.Type("5");
  ASSERT_TRUE(WaitForPrompt(session, 24,
                            "Hit ENTER to draw the Punnett Square, B for page 4, T for the test "
                            "screen"));
  session.Type("t");
  ASSERT_TRUE(WaitForPrompt(session, TestScreenPrompt(false)));
}

// The females in the triangle, M on the base at the males' allele frequency.
TEST(DiagramScreenTest, FemalesBesideTheMales) {
  DialogueSession session(WholeProgram(/*test=*/true), kWindow);
  const Analysis analysis = {.linkage = "y",
                             .alleles = {"A", "B"},
                             .population = "50",
                             .counts = {"20"},
                             .test = true,
                             .female_population = "80",
                             .female_counts = {"30", "40"}};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  session.Type("d");
  ASSERT_TRUE(WaitForPrompt(session, 24,
                            "Hit ENTER to draw the Punnett Squares, B for the test "
                            "screen"));
  EXPECT_TRUE(session.Row(4).ends_with("  Observed in 80 females:"));
  EXPECT_TRUE(session.Row(8).ends_with("  females' p = 0.62500, q = 0.37500"));
  // 30 A and 20 B among the males: q = 0.6, dot column 44, cell 23 of row 20.
  EXPECT_EQ(session.Cell(23, 20), "M");
  EXPECT_EQ(session.ForegroundColour(23, 20), 9);  // light red
  EXPECT_TRUE(session.Row(11).ends_with("  M: the males' q = 0.60000 (50 males)"))
      << session.Dump();
  // The verdicts of the test screen's joint test and test of the sexes.
  EXPECT_TRUE(session.Row(17).ends_with("  Females alone  fit, p = 0.6385")) << session.Dump();
  EXPECT_TRUE(session.Row(18).ends_with("  Joint test     departs, p = 0.01944"));
  EXPECT_TRUE(session.Row(19).ends_with("  Sexes          differ, p = 0.005652"));
  EXPECT_TRUE(session.Row(20).ends_with("  M off O's vertical: the sexes differ."));
}

// In percentage mode D draws the sample and the curve, without a band: percentages give no
// sample size to test.
TEST(DiagramScreenTest, PercentagesWithoutTheBand) {
  DialogueSession session(WholeProgram(/*test=*/true), kWindow);
  ASSERT_TRUE(EnterAnalysis(session, {.population = "", .counts = {"36", "48"}, .test = true}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false, /*working=*/false));
  session.Type("d");
  ASSERT_TRUE(
      WaitForPrompt(session, 24, "Hit ENTER to draw the Punnett Square, B for the test screen"));
  EXPECT_TRUE(session.Row(4).ends_with("  Observed genotype frequencies:")) << session.Dump();
  EXPECT_TRUE(session.Row(6).ends_with("  A/a  0.48000"));
  EXPECT_TRUE(session.Row(8).ends_with("  p = 0.60000 (A), q = 0.40000 (a)"));
  EXPECT_NE(session.Output().find("no test, no band."), std::string::npos);
  EXPECT_EQ(session.Output().find("Dotted curves"), std::string::npos);
  EXPECT_EQ(session.Row(21), "A/A                                a/a");
}

struct SentenceCase {
  std::string name;
  Analysis analysis;
  std::vector<std::string> rows;
};

class DiagramSentenceTest : public testing::TestWithParam<SentenceCase> {};

// Where there is nothing to place in the triangle, D shows why.
TEST_P(DiagramSentenceTest, SaysWhyThereIsNoDiagram) {
  DialogueSession session(WholeProgram(/*test=*/true), kWindow);
  const Analysis& analysis = GetParam().analysis;
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  // The generations need the females of an X-linked trait.
  ASSERT_TRUE(ShowTest(session, analysis.x_linked(), /*working=*/false, !analysis.x_linked()));
  session.Type("d");
  std::vector<std::string> screen = kHeading;
  screen.insert(screen.end(), GetParam().rows.begin(), GetParam().rows.end());
  screen.insert(screen.end(),
                {"", "", PunnettPrompt(analysis.x_linked()) + ", B for the test screen"});
  EXPECT_TRUE(session.WaitUntil([&] { return ShowsScreen(session, screen); }))
      << ShowsScreen(session, screen).message();
}

INSTANTIATE_TEST_SUITE_P(
    DiagramScreenTest, DiagramSentenceTest,
    testing::Values(
        SentenceCase{"XLinkedPercentages",
                     {.linkage = "y", .population = "", .counts = {"30"}, .test = true},
                     {"The de Finetti diagram places a sample by its genotype counts: give the",
                      "population size instead of ENTER at \"Population size (ENTER = 100%) ?\"."}},
        SentenceCase{"NoFemales",
                     {.linkage = "y", .counts = {"30"}, .test = true, .female_population = ""},
                     {"The triangle holds the females' genotypes: each male has one allele only.",
                      "Give the female population size instead of ENTER to see the diagram."}},
        SentenceCase{"OneAlleleOccurs",
                     {.counts = {"100", "0"}, .test = true},
                     {"Only one allele occurs in the counts.",
                      "Every individual lies on one corner of the triangle: there is nothing to "
                      "draw."}},
        SentenceCase{"OneAllele",
                     {.alleles = {"A"}, .counts = {}, .test = true},
                     {"With one allele every individual has the same genotype: the sample lies",
                      "on one corner of the triangle, and there is nothing to draw."}}),
    [](const testing::TestParamInfo<SentenceCase>& param_info) { return param_info.param.name; });

// A console that shows nothing beyond ASCII (TERM=dumb, a locale that is not UTF-8) gets the
// ASCII drawing of the same picture.
TEST(DiagramScreenTest, AsciiWhereBrailleDoesNotShow) {
  ConsoleKind ascii = kWindow;
  ascii.utf8 = false;
  DialogueSession session(WholeProgram(/*test=*/true), ascii);
  ASSERT_TRUE(EnterAnalysis(session, kClassroom));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  session.Type("d");
  const std::string prompt = "Hit ENTER to draw the Punnett Square, B for the test screen";
  ASSERT_TRUE(WaitForPrompt(session, 24, prompt));
  const std::vector<std::string> page =
      AutosomalDiagramPage(Symbols({"A", "B"}), Pairs({"A", "B"}), CountsOf({45, 30, 25}, 2), 1,
                           ChartStyle::kAscii)
          .Lines();
  EXPECT_TRUE(ShowsScreen(session, Screen(page, prompt)));
  for (int row = 1; row <= 24; ++row) {
    for (const char c : session.Row(row)) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "row " << row << ": " << session.Row(row);
    }
  }
}

// In a transcript the diagram is the same text as on the screen, without escape sequences: D
// and a line end are two keys, the diagram and then the Punnett squares.
TEST(DiagramScreenTest, TranscriptHoldsTheSameText) {
  const ScriptedRun run =
      RunScripted(WholeProgram(/*test=*/true), "\n\n\n2\nn\nA\nB\n100\n45\n30\ny\n\nd\n\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  std::string screen;
  for (const std::string& row : kHeading) screen += row + "\n";
  for (const std::string& row :
       AutosomalDiagramPage(Symbols({"A", "B"}), Pairs({"A", "B"}), CountsOf({45, 30, 25}, 2), 1,
                            ChartStyle::kBraille)
           .Lines()) {
    screen += row + "\n";
  }
  screen += "\n\nHit ENTER to draw the Punnett Square, B for the test screen\n";
  EXPECT_NE(run.out.find(TestScreenPrompt(false) + "\n" + screen + kHeading[0]), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace hwtest
