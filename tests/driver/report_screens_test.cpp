// The report screen and the Punnett screen of whole analyses, run in-process on a scripted
// terminal and read back row by row as the user sees them.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/whole_program.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"

namespace hwtest {
namespace {

// The rows above the table depend on the heading and on the population; the table follows on
// the next free row.
struct ReportHeadCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  std::string name;
  // The answers that EnterAnalysis gives. Fields a case leaves out keep the defaults of Analysis.
  Analysis analysis;
  // The whole screen down to the prompt in its last entry; the test also derives the row of the
  // cursor from the length of this list.
  std::vector<std::string> report;
};

// Holds no state; it only ties the parameter type to the tests.
class ReportHeadTest : public testing::TestWithParam<ReportHeadCase> {};

TEST_P(ReportHeadTest, ShowsEveryRow) {
  DialogueSession session(WholeProgram());
  ASSERT_TRUE(EnterAnalysis(session, GetParam().analysis));
  const std::vector<std::string>& report = GetParam().report;
  EXPECT_TRUE(ShowsScreen(session, report));
  // The prompt for a single square has 36 characters and the cursor waits right behind them. The
  // row is right only if the list ends with the prompt and the screen has not scrolled.
  EXPECT_EQ(session.Cursor(), (Position{37, static_cast<int>(report.size())}));
  // The first empty row ends the banner, so its index is the number of banner rows: 2 for a
  // heading and its underline.
  const auto banner_end = std::find(report.begin(), report.end(), "");
  ExpectBannerColours(session, static_cast<int>(banner_end - report.begin()));
}

// 72 and 96 of 200 are 36% and 48%, so the first two cases share one table, which TypicalReport
// puts below the rows that differ. The last genotype is never entered: it is the remainder, 32 of
// 200 or 16%. With one allele there is nothing to count at all, hence the empty list.
INSTANTIATE_TEST_SUITE_P(
    ReportScreensTest, ReportHeadTest,
    testing::Values(
        ReportHeadCase{"PopulationOf200WithDetails",
                       {.species = "Drosophila",
                        .trait = "eye colour",
                        .details = "field survey",
                        .alleles = {"A", "a"},
                        .population = "200",
                        .counts = {"72", "96"}},
                       TypicalReport({
                           "Drosophila, eye colour (field survey).",
                           "======================================",
                           "",
                           "Studied population size = 200.",
                           "",
                       })},
        // No population line and no empty line after it: the frequencies move up to row 4.
        ReportHeadCase{"Percentages",
                       {.alleles = {"A", "a"}, .population = "", .counts = {"36", "48"}},
                       TypicalReport({
                           "Sample species, sample trait.",
                           "=============================",
                           "",
                       })},
        ReportHeadCase{"OneAllele",
                       {.alleles = {"A"}, .population = "150", .counts = {}},
                       {
                           "Sample species, sample trait.",
                           "=============================",
                           "",
                           "Studied population size = 150.",
                           "",
                           "Allele frequencies: A: 1.00000.",
                           "",
                           "Equilibrium freqencies:",
                           "",
                           "  Genotype A/A  1.00000",
                           "",
                           "",
                           "Hit ENTER to draw the Punnett Square",
                       }}),
    [](const testing::TestParamInfo<ReportHeadCase>& param_info) { return param_info.param.name; });

// For an X-linked trait the counts belong to alleles and not to genotypes. Two answers are enough
// for three alleles, since C gets the rest: 100 - 20 - 30 = 50.
const Analysis kXLinked = {
    .linkage = "y", .alleles = {"A", "B", "C"}, .population = "100", .counts = {"20", "30"}};

// Females follow the products of the allele frequencies, so A/B is 2 x 0.2 x 0.3 = 0.12, while the
// male rows repeat the allele frequencies. The list has 24 rows and so just fits a window of 25.
const std::vector<std::string> kXLinkedReport = {
    "Sample species, sample trait.",
    "=============================",
    "",
    "Studied population size = 100.",
    "",
    "Allele frequencies: A: 0.20000, B: 0.30000, C: 0.50000.",
    "",
    "Equilibrium frequencies (females):",
    "",
    "  Genotype A/A  0.04000",
    "  Genotype A/B  0.12000",
    "  Genotype A/C  0.20000",
    "  Genotype B/B  0.09000",
    "  Genotype B/C  0.30000",
    "  Genotype C/C  0.25000",
    "",
    "Equilibrium frequencies (males):",
    "",
    "  Genotype A/-  0.20000",
    "  Genotype B/-  0.30000",
    "  Genotype C/-  0.50000",
    "",
    "",
    "Hit ENTER to draw the Punnett Squares",
};

// 29 lines: on 25 rows the top four scroll away and the final prompt sits on the last row.
const std::vector<std::string> kXLinkedSquares = {
    "Sample species, sample trait.",
    "=============================",
    "",
    "Equilibrium frequencies (females):",
    "",
    "  -----------------------------------------",
    "  |   |     A     |     B     |     C     |",
    "  -----------------------------------------",
    "  | A |    A/A    |    A/B    |    A/C    |",
    "  |   |  0.04000  |  0.06000  |  0.10000  |",
    "  -----------------------------------------",
    "  | B |    A/B    |    B/B    |    B/C    |",
    "  |   |  0.06000  |  0.09000  |  0.15000  |",
    "  -----------------------------------------",
    "  | C |    A/C    |    B/C    |    C/C    |",
    "  |   |  0.10000  |  0.15000  |  0.25000  |",
    "  -----------------------------------------",
    "",
    "Equilibrium frequencies (males):",
    "",
    "  -----------------------------------------",
    "  |   |     A     |     B     |     C     |",
    "  -----------------------------------------",
    "  | - |    A/-    |    B/-    |    C/-    |",
    "  |   |  0.20000  |  0.30000  |  0.50000  |",
    "  -----------------------------------------",
    "",
    "",
    "Hit ESC to exit, any other key to restart...",
};

// The parameter is the number of rows of the terminal.
class XLinkedScreensTest : public testing::TestWithParam<int> {};

TEST_P(XLinkedScreensTest, TwoTablesThenTwoSquares) {
  const int rows = GetParam();
  DialogueSession session(WholeProgram(), TerminalOf(rows));
  ASSERT_TRUE(EnterAnalysis(session, kXLinked));
  EXPECT_TRUE(ShowsScreen(session, kXLinkedReport));
  // The plural "Squares" makes this prompt one character longer than the other, hence column 38.
  // Row 24 holds for both heights, because the report scrolls on neither.
  EXPECT_EQ(session.Cursor(), (Position{38, 24}));

  ASSERT_TRUE(DrawSquares(session));
  EXPECT_TRUE(ShowsScreen(session, kXLinkedSquares));
  // On 25 rows the prompt ends up on the last row, min(25, 29) = 25; on 50 rows it stays where it
  // was written, on row 29.
  const int prompt_row = std::min(rows, static_cast<int>(kXLinkedSquares.size()));
  EXPECT_EQ(session.Cursor(), (Position{46, prompt_row}));
}

// 25 is too low for the 29 lines of the squares and 50 leaves room to spare, so scrolling and not
// scrolling are both covered.
INSTANTIATE_TEST_SUITE_P(ReportScreensTest, XLinkedScreensTest, testing::Values(25, 50),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return "Rows" + std::to_string(param_info.param);
                         });

// Five alleles give the widest lines: the frequency line has 79 characters and every grid line
// 67, so none of them may wrap on 80 columns.
TEST(ReportScreensTest, FiveAllelesFitTheWindow) {
  // The report takes 27 rows and the squares 26, so on 25 rows both would scroll. With 50 the full
  // screens can be compared.
  DialogueSession session(WholeProgram(), TerminalOf(50));
  // Counts at equilibrium for 0.1, 0.2, 0.3, 0.15 and 0.25 in a population of 400.
  const Analysis analysis = {
      .alleles = {"A", "B", "C", "D", "E"},
      .population = "400",
      .counts = {"4", "16", "24", "12", "20", "16", "48", "24", "40", "36", "36", "60", "9", "30"}};
  // Five alleles make 15 genotypes, but only 14 counts are entered, in the order of the report's
  // rows. They add up to 375, which leaves 25 of 400 for E/E, or 0.0625. A/B, for example, is 2 x
  // 0.1 x 0.2 x 400 = 16.
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  const std::vector<std::string> report = {
      "Sample species, sample trait.",
      "=============================",
      "",
      "Studied population size = 400.",
      "",
      "Allele frequencies: A: 0.10000, B: 0.20000, C: 0.30000, D: 0.15000, E: 0.25000.",
      "",
      "Equilibrium freqencies:",
      "",
      "  Genotype A/A  0.01000",
      "  Genotype A/B  0.04000",
      "  Genotype A/C  0.06000",
      "  Genotype A/D  0.03000",
      "  Genotype A/E  0.05000",
      "  Genotype B/B  0.04000",
      "  Genotype B/C  0.12000",
      "  Genotype B/D  0.06000",
      "  Genotype B/E  0.10000",
      "  Genotype C/C  0.09000",
      "  Genotype C/D  0.09000",
      "  Genotype C/E  0.15000",
      "  Genotype D/D  0.02250",
      "  Genotype D/E  0.07500",
      "  Genotype E/E  0.06250",
      "",
      "",
      "Hit ENTER to draw the Punnett Square",
  };
  EXPECT_TRUE(ShowsScreen(session, report));
  EXPECT_EQ(session.Cursor(), (Position{37, 27}));

  ASSERT_TRUE(DrawSquares(session));
  // The label column with its borders is 5 characters wide and each allele adds 12, so five
  // alleles need 5 + 5 x 12 = 65 dashes behind the indent of two.
  const std::string rule = "  " + std::string(65, '-');
  // The square is symmetric: A/B stands in row A and in row B with 0.02 each, together the 0.04 of
  // the report. Only the cells on the diagonal, such as C/C, show the report's figure unchanged.
  const std::vector<std::string> squares = {
      "Sample species, sample trait.",
      "=============================",
      "",
      "Equilibrium freqencies:",
      "",
      rule,
      "  |   |     A     |     B     |     C     |     D     |     E     |",
      rule,
      "  | A |    A/A    |    A/B    |    A/C    |    A/D    |    A/E    |",
      "  |   |  0.01000  |  0.02000  |  0.03000  |  0.01500  |  0.02500  |",
      rule,
      "  | B |    A/B    |    B/B    |    B/C    |    B/D    |    B/E    |",
      "  |   |  0.02000  |  0.04000  |  0.06000  |  0.03000  |  0.05000  |",
      rule,
      "  | C |    A/C    |    B/C    |    C/C    |    C/D    |    C/E    |",
      "  |   |  0.03000  |  0.06000  |  0.09000  |  0.04500  |  0.07500  |",
      rule,
      "  | D |    A/D    |    B/D    |    C/D    |    D/D    |    D/E    |",
      "  |   |  0.01500  |  0.03000  |  0.04500  |  0.02250  |  0.03750  |",
      rule,
      "  | E |    A/E    |    B/E    |    C/E    |    D/E    |    E/E    |",
      "  |   |  0.02500  |  0.05000  |  0.07500  |  0.03750  |  0.06250  |",
      rule,
      "",
      "",
      "Hit ESC to exit, any other key to restart...",
  };
  EXPECT_TRUE(ShowsScreen(session, squares));
  // Row 26 is the length of the list, so nothing has scrolled.
  EXPECT_EQ(session.Cursor(), (Position{46, 26}));
}

// An allele that nobody carries has frequency 0, and so has every genotype that holds it; the
// zeros still carry five decimals in the tables and in the cells.
TEST(ReportScreensTest, AlleleNobodyCarries) {
  DialogueSession session(WholeProgram());
  // Zero is entered for A/A and for A/a, which leaves all 100 for a/a. The zeros are valid answers
  // and must not be refused or taken as missing.
  const Analysis analysis = {.alleles = {"A", "a"}, .population = "100", .counts = {"0", "0"}};
  ASSERT_TRUE(EnterAnalysis(session, analysis));
  const std::vector<std::string> report = {
      "Sample species, sample trait.",
      "=============================",
      "",
      "Studied population size = 100.",
      "",
      "Allele frequencies: A: 0.00000, a: 1.00000.",
      "",
      "Equilibrium freqencies:",
      "",
      "  Genotype A/A  0.00000",
      "  Genotype A/a  0.00000",
      "  Genotype a/a  1.00000",
      "",
      "",
      "Hit ENTER to draw the Punnett Square",
  };
  EXPECT_TRUE(ShowsScreen(session, report));

  ASSERT_TRUE(DrawSquares(session));
  // Three figures fill four cells, since the heterozygote stands twice. Half of zero is zero, so
  // its cells read the same as the A/a row of the report.
  const std::vector<std::string> squares = TwoAlleleSquare("0.00000", "0.00000", "1.00000");
  EXPECT_TRUE(ShowsScreen(session, squares));
}

}  // namespace
}  // namespace hwtest
