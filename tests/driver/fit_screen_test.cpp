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
    "  Exact test        p = 0.6557 over all 458 tables",
    "  Heterozygosity    Ho = 0.48900, He = 0.49639, F = 0.01488",
    "",
    "At the 5% level the counts fit the equilibrium (exact p = 0.6557).",
    "",
    "",
    "Hit ENTER to draw the Punnett Square",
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
  EXPECT_EQ(session.Cursor(), (Position{37, 19}));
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

// Five alleles give fifteen genotypes in two columns; the whole screen stays in 80 x 25.
TEST(FitScreenTest, FiveAllelesFitTheWindow) {
  DialogueSession session(WholeProgram(/*test=*/true));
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
  EXPECT_TRUE(session.Row(16).starts_with("  Chi-square test ")) << session.Dump();
  EXPECT_TRUE(session.Row(16).find("with 10 degrees of freedom") != std::string::npos);
  EXPECT_TRUE(session.Row(18).starts_with("  Exact test ")) << session.Dump();
  EXPECT_TRUE(session.Row(22).starts_with("At the 5% level the counts ")) << session.Dump();
  EXPECT_EQ(session.Row(25), PunnettPrompt(false));
  EXPECT_TRUE(NoRowWiderThan(session, 79));
}

struct SentenceCase {
  std::string name;
  Analysis analysis;
  std::vector<std::string> rows;  // from row 4
};

class FitSentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(FitSentenceTest, SaysWhyThereIsNothingToTest) {
  DialogueSession session(WholeProgram(/*test=*/true));
  const Analysis& analysis = GetParam().analysis;
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, analysis.x_linked()));
  std::vector<std::string> screen = {"Sample species, sample trait.",
                                     "=============================", ""};
  screen.insert(screen.end(), GetParam().rows.begin(), GetParam().rows.end());
  screen.insert(screen.end(), {"", "", PunnettPrompt(analysis.x_linked())});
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
                      "female counts too: give the female population size instead of ENTER."}},
        SentenceCase{
            "OneAlleleOccurs",
            {.counts = {"100", "0"}, .test = true},
            {"Test of the equilibrium in the studied population of 100:", "",
             "  Genotype    Observed       Expected", "  A/A              100         100.00",
             "  A/a                0           0.00", "  a/a                0           0.00", "",
             "Only one allele occurs in the counts: there is nothing to test."}}),
    [](const testing::TestParamInfo<SentenceCase>& param_info) { return param_info.param.name; });

// An X-linked trait tested with both sexes (males 30 A and 70 B, females 36, 48 and 16):
// the females alone fit, but the sexes carry different allele frequencies.
TEST(FitScreenTest, XLinkedWithBothSexes) {
  DialogueSession session(WholeProgram(/*test=*/true));
  Analysis analysis = {.linkage = "y",
                       .alleles = {"A", "B"},
                       .counts = {"30"},
                       .test = true,
                       .female_population = "100",
                       .female_counts = {"36", "48"}};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 100 females:");
  EXPECT_EQ(session.Row(5), "  Genotype    Observed       Expected");
  EXPECT_EQ(session.Row(6), "  A/-               30          50.00");
  EXPECT_EQ(session.Row(8), "  A/A               36          25.00");
  EXPECT_TRUE(session.Row(12).starts_with("  Chi-square test   24.")) << session.Dump();
  EXPECT_TRUE(session.Row(12).ends_with("24.1600 with 2 degrees of freedom, p = 5.672e-6"))
      << session.Dump();
  EXPECT_EQ(session.Row(13), "  Exact test        p = 5.355e-6 over all 3851 tables");
  EXPECT_EQ(session.Row(14), "  Females alone     exact p = 1.000, chi-square p = 1.000")
      << session.Dump();
  EXPECT_EQ(session.Row(16),
            "At the 5% level the counts depart from the equilibrium (exact p = 5.355e-6).");
  EXPECT_EQ(session.Row(19), PunnettPrompt(true));
}

TEST(FitScreenTest, XLinkedFiveAllelesFitTheWindow) {
  DialogueSession session(WholeProgram(/*test=*/true));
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
  EXPECT_TRUE(session.Row(17).starts_with("  Chi-square test ")) << session.Dump();
  EXPECT_TRUE(session.Row(17).find("with 14 degrees of freedom") != std::string::npos);
  EXPECT_TRUE(session.Row(22).starts_with("At the 5% level the counts ")) << session.Dump();
  EXPECT_EQ(session.Row(25), PunnettPrompt(true));
  EXPECT_TRUE(NoRowWiderThan(session, 79));
}

// The female sample's dialogue: a fresh entry screen, the size refused below 100 or when not a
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

  ASSERT_TRUE(Answer(session, 4, kFemalePopulationPrompt, "99"));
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
  EXPECT_EQ(session.Row(6), "Allele frequencies: A: 0.30000, a: 0.70000.");
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/true));
  EXPECT_EQ(session.Row(4), "Test of the equilibrium with 100 males and 200 females:");
  EXPECT_EQ(session.Row(8), "  A/A               40          35.28");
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
  EXPECT_NE(run.out.find("  Exact test        p = 5.355e-6 over all 3851 tables\n"),
            std::string::npos)
      << run.out;
  // The report stays that of the males.
  EXPECT_NE(run.out.find("Allele frequencies: A: 0.30000, B: 0.70000."), std::string::npos);
}

}  // namespace
}  // namespace hwtest
