// The test of the equilibrium (--test) in whole dialogues run in-process: the test screen on an
// 80 x 25 window for two and five alleles, the sentences where there is nothing to test, the
// female sample of an X-linked trait, and the screen in a transcript.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver/whole_program.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"
#include "support/scripted_console.h"

namespace hwtest {
namespace {

// The MN blood groups of 1000 people: 298 MM, 489 MN, 213 NN.
const Analysis kBloodGroups = {
    .alleles = {"M", "N"}, .population = "1000", .counts = {"298", "489"}, .test = true};

const std::vector<std::string> kBloodGroupsTest = {
    "Sample species, sample trait.",
    "=============================",
    "",
    "Test of the equilibrium in the studied population of 1000:",
    "",
    "  Genotype    Observed       Expected",
    "  M/M              298         294.31",
    "  M/N              489         496.39",
    "  N/N              213         209.31",
    "",
    "  Chi-square test   0.2215 with 1 degree of freedom, p = 0.6379",
    "  G test            0.2215 with 1 degree of freedom, p = 0.6379",
    "  Exact test        p = 0.6557: chance of M/N counts no more likely than 489",
    "  Exact mid-p       p = 0.6331, tables as probable as observed counted half",
    "  One-sided exact   too few heterozygotes p = 0.3362, too many p = 0.7090",
    "  Heterozygosity    Ho = 0.48900, He = 0.49639, F = 0.01488",
    "",
    "At the 5% level the counts fit the equilibrium (exact p = 0.6557).",
    "",
    "",
    "Hit ENTER for the Punnett Square; W working, D diagram, G generations",
};

// Every row is at most `columns` wide, so that nothing wrapped.
testing::AssertionResult NoRowWiderThan(const DialogueSession& session, int columns) {
  for (int row = 1; row <= session.rows(); ++row) {
    if (static_cast<int>(session.Row(row).size()) > columns) {
      return testing::AssertionFailure() << "row " << row << " is wider than " << columns << "\n"
                                         << session.Dump();
    }
  }
  return testing::AssertionSuccess();
}

TEST(FitScreenTest, TwoAllelesFromReportToPunnettSquare) {
  DialogueSession session(WholeProgram(/*test=*/true));
  ASSERT_TRUE(EnterAnalysis(session, kBloodGroups));
  EXPECT_EQ(session.Row(session.Cursor().row), kTestPrompt);

  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_TRUE(ShowsScreen(session, kBloodGroupsTest));
  EXPECT_EQ(session.Cursor(), (Position{70, 21}));
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  EXPECT_EQ(session.ForegroundColour(3, 7), kLightGrey);

  // The Punnett screen follows as without the option, and ESC ends the program.
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(4), "Equilibrium freqencies:");
  session.Type("\x1b");
  std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
}

// Five alleles give fifteen genotypes in two columns; the whole screen stays in 80 x 24.
TEST(FitScreenTest, FiveAllelesFitTheWindow) {
  DialogueSession session(WholeProgram(/*test=*/true), TerminalOf(24));
  Analysis analysis = {
      .alleles = {"A", "B", "C", "D", "E"},
      .population = "150",
      .counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5", "10", "5", "5", "10", "5"},
      .test = true};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");  // nothing scrolled away
  EXPECT_EQ(session.Row(4), "Test of the equilibrium in the studied population of 150:");
  EXPECT_EQ(session.Row(6),
            "  Genotype    Observed       Expected    Genotype    Observed       Expected");
  EXPECT_EQ(session.Row(7),
            "  A/A               30          16.67    B/E                5           9.75");
  EXPECT_EQ(session.Row(14), "  B/D                5           6.75");
  EXPECT_TRUE(session.Row(15).starts_with("  Chi-square test ")) << session.Dump();
  EXPECT_TRUE(session.Row(15).find("with 10 degrees of freedom") != std::string::npos);
  EXPECT_TRUE(session.Row(17).starts_with("  Exact test ")) << session.Dump();
  EXPECT_TRUE(session.Row(21).starts_with("At the 5% level the counts ")) << session.Dump();
  EXPECT_EQ(session.Row(24), TestScreenPrompt(false));
  EXPECT_TRUE(NoRowWiderThan(session, 79));
}

struct SentenceCase {
  std::string name;
  Analysis analysis;
  std::vector<std::string> rows;  // from row 4
  bool generations = true;        // G has pages: not for the males of an X-linked trait alone
};

class FitSentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(FitSentenceTest, SaysWhyThereIsNothingToTest) {
  DialogueSession session(WholeProgram(/*test=*/true), TerminalOf(24));
  const Analysis& analysis = GetParam().analysis;
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, analysis.x_linked(), /*working=*/false, GetParam().generations));
  std::vector<std::string> screen = {"Sample species, sample trait.",
                                     "=============================", ""};
  screen.insert(screen.end(), GetParam().rows.begin(), GetParam().rows.end());
  // The diagram's key leads to a sentence too.
  screen.insert(
      screen.end(),
      {"", "", TestScreenPrompt(analysis.x_linked(), /*working=*/false, GetParam().generations)});
  EXPECT_TRUE(ShowsScreen(session, screen));
}

INSTANTIATE_TEST_SUITE_P(
    FitScreenTest, FitSentenceTest,
    testing::Values(
        SentenceCase{"Percentages",
                     {.population = "", .counts = {"36", "48"}, .test = true},
                     {"A test of the equilibrium needs the genotype counts: give the population "
                      "size",
                      "instead of ENTER at \"Population size (ENTER = 100%) ?\"."}},
        SentenceCase{"MaleCountsAlone",
                     {.linkage = "y", .counts = {"30"}, .test = true, .female_population = ""},
                     {"Each male shows his one allele: the male counts give the allele "
                      "frequencies and",
                      "fit them exactly, so they cannot depart from the equilibrium. A test "
                      "needs the",
                      "female counts too: give the female population size instead of ENTER."},
                     /*generations=*/false},
        SentenceCase{
            "OneAlleleOccurs",
            {.counts = {"100", "0"}, .test = true},
            {"Test of the equilibrium in the studied population of 100:", "",
             "  Genotype    Observed       Expected", "  A/A              100         100.00",
             "  A/a                0           0.00", "  a/a                0           0.00", "",
             "Only one allele occurs in the counts: there is nothing to test."}}),
    [](const testing::TestParamInfo<SentenceCase>& param_info) { return param_info.param.name; });

// X-linked traits tested with both sexes: the test screen from the title to its prompt.
struct BothSexesCase {
  std::string name;
  Analysis analysis;
  std::vector<std::string> body;  // the rows below the heading's empty row, up to the verdict
};

class XLinkedScreenTest : public testing::TestWithParam<BothSexesCase> {};

TEST_P(XLinkedScreenTest, ShowsBothSexes) {
  DialogueSession session(WholeProgram(/*test=*/true), TerminalOf(24));
  ASSERT_TRUE(EnterAnalysis(session, GetParam().analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  std::vector<std::string> rows = {"Sample species, sample trait.",
                                   "=============================", ""};
  rows.insert(rows.end(), GetParam().body.begin(), GetParam().body.end());
  rows.insert(rows.end(), {"", "", TestScreenPrompt(true)});
  EXPECT_TRUE(ShowsScreen(session, rows));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, XLinkedScreenTest,
    testing::Values(
        // Males 30 A and 70 B, females 36, 48 and 16: the caption keeps its blank row; the
        // females alone fit, and the test of the sexes' allele frequencies shows why the joint
        // test fails all the same.
        BothSexesCase{
            "FemalesFitSexesDiffer",
            {.linkage = "y",
             .alleles = {"A", "B"},
             .counts = {"30"},
             .test = true,
             .female_population = "100",
             .female_counts = {"36", "48"}},
            {"Test of the equilibrium with 100 males and 100 females:", "",
             "  Genotype    Observed       Expected", "  A/-               30          50.00",
             "  B/-               70          50.00", "  A/A               36          25.00",
             "  A/B               48          50.00", "  B/B               16          25.00", "",
             "  Chi-square test   24.1600 with 2 degrees of freedom, p = 5.672e-6",
             "  Exact test        p = 5.355e-6: chance of counts no more likely than these",
             "  Exact mid-p       p = 5.270e-6, tables as probable as observed counted half",
             "  Females alone     exact p = 1.000, chi-square p = 1.000",
             "  Sexes alike       exact p = 1.419e-6, chi-square p = 9.634e-7", "",
             "At the 5% level the counts depart from the equilibrium (exact p = 5.355e-6)."}},
        // A published sample (males 2000 A and 3000 B, females 11250, 22500 and 11250): the
        // joint test is exact however large the sexes, p = 3.713e-42 beside the chi-square's
        // 7.106e-42.
        BothSexesCase{
            "PublishedLargeSample",
            {.linkage = "y",
             .alleles = {"A", "B"},
             .population = "5000",
             .counts = {"2000"},
             .test = true,
             .female_population = "45000",
             .female_counts = {"11250", "22500"}},
            {"Test of the equilibrium with 5000 males and 45000 females:", "",
             "  Genotype    Observed       Expected", "  A/-             2000        2473.68",
             "  B/-             3000        2526.32", "  A/A            11250       11014.40",
             "  A/B            22500       22497.51", "  B/B            11250       11488.09", "",
             "  Chi-square test   189.4952 with 2 degrees of freedom, p = 7.106e-42",
             "  Exact test        p = 3.713e-42: chance of counts no more likely than these",
             "  Exact mid-p       p = 3.713e-42, tables as probable as observed counted half",
             "  Females alone     exact p = 1.000, chi-square p = 1.000",
             "  Sexes alike       exact p = 2.561e-43, chi-square p = 4.099e-43", "",
             "At the 5% level the counts depart from the equilibrium (exact p = 3.713e-42)."}}),
    [](const testing::TestParamInfo<BothSexesCase>& param_info) { return param_info.param.name; });

TEST(FitScreenTest, XLinkedFiveAllelesFitTheWindow) {
  DialogueSession session(WholeProgram(/*test=*/true), TerminalOf(24));
  Analysis analysis = {.linkage = "y",
                       .alleles = {"A", "B", "C", "D", "E"},
                       .counts = {"20", "20", "20", "20"},
                       .test = true,
                       .female_population = "150",
                       .female_counts = {"30", "10", "10", "10", "10", "10", "5", "5", "5", "10",
                                         "5", "5", "10", "5"}};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 150 females:");
  EXPECT_TRUE(session.Row(16).starts_with("  Chi-square test ")) << session.Dump();
  EXPECT_TRUE(session.Row(16).find("with 14 degrees of freedom") != std::string::npos);
  EXPECT_TRUE(session.Row(21).starts_with("At the 5% level the counts ")) << session.Dump();
  EXPECT_EQ(session.Row(24), TestScreenPrompt(true));
  EXPECT_TRUE(NoRowWiderThan(session, 79));
}

// The female sample's dialogue: a fresh entry screen, the size refused below 1 or when not a
// whole number, counts rounded, a sum above the size refused, and "n" to enter them again.
TEST(FitScreenTest, FemaleSampleDialogue) {
  DialogueSession session(WholeProgram(/*test=*/true));
  // Up to the male confirmation, then the female sample by hand.
  ASSERT_TRUE(Answer(session, kSpeciesPrompt, ""));
  ASSERT_TRUE(Answer(session, kTraitPrompt, ""));
  ASSERT_TRUE(Answer(session, kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(session, kAllelesPrompt, "2"));
  ASSERT_TRUE(Answer(session, kLinkagePrompt, "y"));
  ASSERT_TRUE(Answer(session, AllelePrompt(1), "A"));
  ASSERT_TRUE(Answer(session, AllelePrompt(2), "a"));
  ASSERT_TRUE(Answer(session, kPopulationPrompt, "100"));
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/-"), "30"));
  ASSERT_TRUE(Answer(session, kConfirmPrompt, "y"));

  ASSERT_TRUE(Answer(session, 4, kFemalePopulationPrompt, "0"));
  ASSERT_TRUE(Answer(session, 5, kFemalePopulationPrompt, "1e3"));
  ASSERT_TRUE(Answer(session, 6, kFemalePopulationPrompt, "200"));
  EXPECT_EQ(session.Row(1), "The Hardy-Weinberg Law.");
  ASSERT_TRUE(session.WaitForRow(6, kFemaleCountsTitle));
  ASSERT_TRUE(Answer(session, 8, GenotypePrompt("A/A"), "150"));
  ASSERT_TRUE(Answer(session, 9, GenotypePrompt("A/a"), "60"));
  ASSERT_TRUE(session.WaitForRow(11, "Invalid data: Sum of genotype counts (210) > 200!"));
  ASSERT_TRUE(Answer(session, 13, kReinputPrompt, ""));
  ASSERT_TRUE(session.WaitForRow(6, kFemaleCountsTitle));
  ASSERT_TRUE(Answer(session, 8, GenotypePrompt("A/A"), "50.5"));
  ASSERT_TRUE(session.WaitForRow(9, "  value rounded to 50"));
  ASSERT_TRUE(Answer(session, 10, GenotypePrompt("A/a"), "100"));
  ASSERT_TRUE(session.WaitForRow(11, "  a/a = 50"));
  ASSERT_TRUE(Answer(session, 13, kConfirmPrompt, "n"));
  ASSERT_TRUE(Answer(session, 8, GenotypePrompt("A/A"), "40"));
  ASSERT_TRUE(Answer(session, 9, GenotypePrompt("A/a"), "100"));
  ASSERT_TRUE(session.WaitForRow(10, "  a/a = 60"));
  ASSERT_TRUE(Answer(session, 12, kConfirmPrompt, ""));

  // The report describes the equilibrium of the males; the test uses both sexes.
  ASSERT_TRUE(WaitForPrompt(session, kTestPrompt));
  EXPECT_EQ(session.Row(6), "Allele frequencies from 100 males: A: 0.30000, a: 0.70000.");
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 200 females:");
  EXPECT_EQ(session.Row(9), "  A/A               40          35.28");
}

// A classroom sample under the option: 21 A/A, 10 A/a and 2 a/a of 33, through the whole
// dialogue; without the option 33 is refused.
TEST(FitScreenTest, SmallSampleThroughTheWholeDialogue) {
  DialogueSession session(WholeProgram(/*test=*/true));
  ASSERT_TRUE(EnterAnalysis(session, {.population = "33", .counts = {"21", "10"}, .test = true}));
  EXPECT_EQ(session.Row(4), "Studied population size = 33.");
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium in the studied population of 33:");
  EXPECT_EQ(session.Row(13),
            "  Exact test        p = 0.6058: chance of A/a counts no more likely than 10");
  ASSERT_TRUE(DrawSquares(session));
  session.Type("\x1b");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));

  DialogueSession plain(WholeProgram());
  ASSERT_TRUE(Answer(plain, kSpeciesPrompt, ""));
  ASSERT_TRUE(Answer(plain, kTraitPrompt, ""));
  ASSERT_TRUE(Answer(plain, kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(plain, kAllelesPrompt, "2"));
  ASSERT_TRUE(Answer(plain, kLinkagePrompt, ""));
  ASSERT_TRUE(Answer(plain, AllelePrompt(1), "A"));
  ASSERT_TRUE(Answer(plain, AllelePrompt(2), "a"));
  ASSERT_TRUE(Answer(plain, 4, kPopulationPrompt, "33"));
  EXPECT_TRUE(WaitForPrompt(plain, 5, kPopulationPrompt));
}

// A female sample below 100 beside the males: 26 A/A, 19 A/a and 3 a/a of 48 females.
TEST(FitScreenTest, FemaleSampleBelowAHundred) {
  DialogueSession session(WholeProgram(/*test=*/true));
  Analysis analysis = {.linkage = "y",
                       .counts = {"30"},
                       .test = true,
                       .female_population = "48",
                       .female_counts = {"26", "19"}};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 48 females:");
  EXPECT_EQ(session.Row(11), "  a/a                3          11.28") << session.Dump();
  EXPECT_EQ(session.Row(16), "  Females alone     exact p = 1.000, chi-square p = 0.8483");
}

// The keys of the test screen: W opens the working (the prompt two rows below its page, as on
// every screen), ENTER turns its pages, B goes back a page,
// T to the test screen, other keys wait; from the last page ENTER draws the squares.
TEST(FitScreenTest, TheWorkingIsOneKeyAway) {
  DialogueSession session(WholeProgram(/*test=*/true), TerminalOf(24));
  ASSERT_TRUE(EnterAnalysis(session, kBloodGroups));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  session.Type("x");
  EXPECT_TRUE(ShowsScreen(session, kBloodGroupsTest));
  session.Type("w");
  ASSERT_TRUE(WaitForPrompt(session, 20, "Hit ENTER for page 2, B for the test screen"));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");
  EXPECT_EQ(session.Row(4), "The working, page 1 of 4: the allele frequencies");
  EXPECT_EQ(session.Row(7), "  M: 2 x 298 + 489 = 1085");
  EXPECT_EQ(session.Row(16), "  M/N  2 n p q = 2 x 1000 x 0.54250 x 0.45750 = 496.39");
  session.Type("\r");
  ASSERT_TRUE(
      WaitForPrompt(session, 24, "Hit ENTER for page 3, B for page 1, T for the test screen"));
  EXPECT_EQ(session.Row(4), "The working, page 2 of 4: the chi-square");
  EXPECT_EQ(session.Row(6), "  Genotype    Observed O    Expected E        O - E    (O - E)^2 / E");
  EXPECT_EQ(session.Row(8), "  M/N                489        496.39        -7.39           0.1099");
  EXPECT_EQ(session.Row(10),
            "  Chi-square: the sum, each from E unrounded                  0.2215");
  EXPECT_EQ(session.Row(12),
            "Degrees of freedom: genotype classes - 1 - (alleles - 1) = 3 - 1 - 1 = 1:");
  EXPECT_EQ(session.Row(15),
            "The chi-square's critical values: 3.841 at the 5% level, 6.635 at the 1% level.");
  session.Type("b");
  ASSERT_TRUE(session.WaitForRow(4, "The working, page 1 of 4: the allele frequencies"));
  session.Type("3");
  ASSERT_TRUE(session.WaitForRow(4, "The working, page 3 of 4: the exact test"));
  EXPECT_EQ(session.Row(6), "Given 1085 M and 915 N, each count of M/N has its probability:");
  EXPECT_EQ(session.Row(19), "  their probabilities add up to p = 0.6557.");
  session.Type("t");
  EXPECT_TRUE(ShowsScreen(session, kBloodGroupsTest));
  session.Type("W");
  ASSERT_TRUE(session.WaitForRow(4, "The working, page 1 of 4: the allele frequencies"));
  session.Type("4");
  ASSERT_TRUE(WaitForPrompt(
      session, "Hit ENTER to draw the Punnett Square, B for page 3, T for the test screen"));
  EXPECT_EQ(session.Row(4), "The working, page 4 of 4: every p, and what it adds up");
  EXPECT_EQ(session.Row(13),
            "  Yates-corrected   p = 0.6723     chi-square 0.1790, each |O - E| less 0.5");
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(4), "Equilibrium freqencies:");
}

// In a transcript each key is a byte: "w" opens the working, a line end turns the page, "t"
// goes back; a byte that means nothing writes the prompt again.
TEST(FitScreenTest, TranscriptTurnsThePagesByteByByte) {
  const ScriptedRun run = RunScripted(WholeProgram(/*test=*/true),
                                      "\n\n\n2\nn\nM\nN\n1000\n298\n489\ny\n\nxw\nt\n\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message;
  const std::string prompt = TestScreenPrompt(false);
  EXPECT_NE(run.out.find(prompt + "\n" + prompt +
                         "\nSample species, sample trait.\n"
                         "=============================\n\n"
                         "The working, page 1 of 4: the allele frequencies\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Hit ENTER for page 2, B for the test screen\nSample species, sample "
                         "trait.\n=============================\n\nThe working, page 2 of 4"),
            std::string::npos);
  EXPECT_NE(run.out.find("Hit ENTER for page 3, B for page 1, T for the test screen\nSample "
                         "species, sample trait.\n=============================\n\nTest of"),
            std::string::npos);
  EXPECT_NE(run.out.find(prompt + "\nSample species, sample trait.\n"
                                  "=============================\n\nEquilibrium freqencies:"),
            std::string::npos);
}

// Without the option nothing asks for females, even for an X-linked trait in count mode.
TEST(FitScreenTest, WithoutTheOptionNoFemaleSample) {
  DialogueSession session(WholeProgram());
  ASSERT_TRUE(EnterAnalysis(session, {.linkage = "y", .counts = {"30"}}));
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.");
}

TEST(FitScreenTest, TranscriptCarriesTheTestScreen) {
  const ScriptedRun run =
      RunScripted(WholeProgram(/*test=*/true), "\n\n\n2\nn\nM\nN\n1000\n298\n489\ny\n\n\n\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  std::string screen;
  for (const std::string& row : kBloodGroupsTest) screen += row + "\n";
  EXPECT_NE(run.out.find(std::string(kTestPrompt) + "\n" + screen), std::string::npos) << run.out;
}

// The female sample through a pipe: its own entry screen in the transcript, then the joint test.
TEST(FitScreenTest, TranscriptCarriesTheFemaleSample) {
  const ScriptedRun run = RunScripted(WholeProgram(/*test=*/true),
                                      "\n\n\n2\ny\nA\nB\n100\n30\ny\n100\n36\n48\ny\n\n\n\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message;
  const std::string female_entry =
      "Are these numbers correct (y/n) ? y\n"
      "The Hardy-Weinberg Law.\n=======================\n\n"
      "Female population size (ENTER = no females) ? 100\n"
      "Female genotype counts in the studied population:\n\n"
      "  A/A ? 36\n"
      "  A/B ? 48\n"
      "  B/B = 16\n\n"
      "Are these numbers correct (y/n) ? y\n"
      "Sample species, sample trait.\n";
  EXPECT_NE(run.out.find(female_entry), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Exact test        p = 5.355e-6: chance of counts no more likely than "
                         "these\n"),
            std::string::npos)
      << run.out;
  // The report stays that of the males, and says so beside the females.
  EXPECT_NE(run.out.find("Studied population size = 100 males; 100 females for the test.\n\n"
                         "Allele frequencies from 100 males: A: 0.30000, B: 0.70000."),
            std::string::npos);
}

}  // namespace
}  // namespace hwtest
