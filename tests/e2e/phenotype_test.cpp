// The phenotype dialogue (--phenotype) of the real program: on an 80 x 25 terminal every
// screen of an autosomal and of an X-linked analysis keeps to the window (no row reaches the
// last column, the banner stays on the first row) with the answers echoed where they were
// typed, and on pipes the option leads to the phenotype screen. The screens' rows are checked
// in-process (tests/driver).
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

// A prompt and the answer typed at it.
using Step = std::pair<std::string, std::string>;

struct PhenotypeCase {
  std::string name;
  std::vector<Step> study;        // the first screen: the study and the two alleles
  std::vector<Step> frequencies;  // the second screen
  std::string heading;
  bool x_linked = false;
  std::string carriers_row;  // a row of the phenotype screen
  int first_row = 7;         // the row of the first frequency question
};

// Nothing reaches column 80, where a terminal wraps, and the first row is still `title`.
testing::AssertionResult KeepsToTheWindow(const PtySession& session, const std::string& title) {
  if (session.Row(1) != title) {
    return testing::AssertionFailure() << "row 1 is no longer \"" << title << "\"\n"
                                       << session.Dump();
  }
  for (int row = 1; row <= session.rows(); ++row) {
    if (!session.Cell(80, row).empty()) {
      return testing::AssertionFailure() << "row " << row << " reaches column 80\n"
                                         << session.Dump();
    }
  }
  return testing::AssertionSuccess();
}

class PhenotypeScreensTest : public testing::TestWithParam<PhenotypeCase> {};

TEST_P(PhenotypeScreensTest, EveryScreenKeepsToTheWindow) {
  const PhenotypeCase& c = GetParam();
  PtySession session(kProgram, {.arguments = {"--phenotype"}});
  ASSERT_TRUE(session.started());
  for (const auto& [prompt, answer] : c.study) ASSERT_TRUE(Answer(session, prompt, answer));
  // The last answer of a screen is echoed before the next screen clears it.
  ASSERT_TRUE(WaitForPrompt(session, c.frequencies.front().first));
  EXPECT_TRUE(KeepsToTheWindow(session, kProgramTitle));
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  for (std::size_t i = 0; i < c.frequencies.size(); ++i) {
    const auto& [prompt, answer] = c.frequencies[i];
    ASSERT_TRUE(WaitForPrompt(session, prompt));
    session.Type(answer);
    // The question of F follows an empty row and two of its common values.
    const int row = c.first_row + static_cast<int>(i) + (i == 2 && !c.x_linked ? 3 : 0);
    ASSERT_TRUE(session.WaitForRow(row, TrimRight(prompt + answer)));
    session.Type("\r");
  }

  ASSERT_TRUE(WaitForPrompt(session, PunnettPrompt(c.x_linked)));
  EXPECT_TRUE(KeepsToTheWindow(session, c.heading));
  EXPECT_TRUE(session.WaitForText(c.carriers_row));
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  EXPECT_EQ(session.ForegroundColour(1, 4), kLightGrey);

  ASSERT_TRUE(DrawSquares(session));
  session.Type("\x1b");
  const std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Dump();
  EXPECT_EQ(*status, ExitStatus::Code(0));
}

INSTANTIATE_TEST_SUITE_P(
    PhenotypeTest, PhenotypeScreensTest,
    testing::Values(
        PhenotypeCase{"CysticFibrosis",
                      {{kSpeciesPrompt, "Homo sapiens"},
                       {kTraitPrompt, "cystic fibrosis"},
                       {kDetailsPrompt, "newborn screening"},
                       {"Alleles (ENTER = 2)    ? ", ""},
                       {kLinkagePrompt, "n"},
                       {"  Dominant allele  ? ", "A"},
                       {"  Recessive allele ? ", "a"}},
                      {{"Population size (ENTER = none)      ? ", "250000"},
                       {"Recessive phenotype a/a             ? ", "1 in 2500"},
                       {"Inbreeding F (ENTER = none)         ? ", ""}},
                      "Homo sapiens, cystic fibrosis (newborn screening).",
                      false,
                      "Carriers A/a: 2pq = 0.03920 of everyone, 0.03922 of those without the "
                      "trait.",
                      8},
        // The longest phenotype screen: the affected females counted and tested.
        PhenotypeCase{"ColourBlindness",
                      {{kSpeciesPrompt, "Homo sapiens"},
                       {kTraitPrompt, "red-green colour blindness"},
                       {kDetailsPrompt, ""},
                       {"Alleles (ENTER = 2)    ? ", "2"},
                       {kLinkagePrompt, "y"},
                       {"  Dominant allele  ? ", "C"},
                       {"  Recessive allele ? ", "c"}},
                      {{"Males counted (ENTER = none)        ? ", "1200"},
                       {"Affected males c/-                  ? ", "100"},
                       {"Affected females c/c (ENTER = none) ? ", "9 of 1300"}},
                      "Homo sapiens, red-green colour blindness.",
                      true,
                      "Carrier females C/c: 2pq = 0.15278 of all females, 0.15385 of the "
                      "unaffected."}),
    [](const testing::TestParamInfo<PhenotypeCase>& param_info) { return param_info.param.name; });

// On pipes the option leads the real program to the phenotype screen; the key at the end is
// one byte.
TEST(PhenotypeTest, PipedAnalysis) {
  const PipeRun run =
      RunWithPipes(kProgram, "Tribolium\nblack body\n\n\nn\nB\nb\n1000\n90\n\n\n\x1b", {},
                   kDefaultDeadline, PipeMode::kBlocking, {"-p"});
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, ExitStatus::Code(0)) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("  Genotype B/b               0.42000        2.38          420.00\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  |   |  0.49000  |  0.21000  |\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace e2e
