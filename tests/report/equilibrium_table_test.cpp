/*
 * Checks the printed table of equilibrium frequencies as exact text, from its heading to its last
 * line end. Each test builds parallel lists of genotype names and frequencies, has
 * ShowEquilibriumTable write them through a screen on a scripted console, and compares what the
 * console collected. Linkage and sex choose the heading, and the count passed in, not the size of
 * the lists, decides how many rows follow.
 */
#include "report/equilibrium_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "report/headings.h"
#include "support/scripted_console.h"

namespace {

// Writes through a screen on pipes, where no escape sequence is written: the output is the
// text itself.
class EquilibriumTableTest : public testing::Test {
 protected:
  const std::string& output() const { return console_.output(); }

  hwtest::ScriptedConsole console_{hwtest::kPipes};
  // Built from console_, so it has to be declared after it: members are initialised in the order
  // of declaration.
  Screen screen{console_};
};

// The two lists belong together by position, starting at 1.
struct Table {
  TGenotypes genotypes;
  TLongFrequencies frequencies;
};

// The loop runs over the names and reads the frequencies unchecked, so there must be at least as
// many frequencies as names.
Table MakeTable(const std::vector<std::string>& genotypes, const std::vector<double>& frequencies) {
  Table table;
  for (int i = 1; i <= static_cast<int>(genotypes.size()); ++i) {
    table.genotypes[i] = genotypes[static_cast<std::size_t>(i - 1)];
    table.frequencies[i] = frequencies[static_cast<std::size_t>(i - 1)];
  }
  return table;
}

TEST_F(EquilibriumTableTest, XLinkedTraitShowsFemaleAndMaleTables) {
  const Table female = MakeTable({"A/A", "A/B", "B/B"}, {0.36, 0.48, 0.16});
  const Table male = MakeTable({"A/-", "B/-"}, {0.6, 0.4});
  ShowEquilibriumTable(screen, 'X', female.genotypes, female.frequencies, 3, 'F');
  // A table ends with the line end of its last row, so without this call the males' heading would
  // follow directly on the B/B row.
  screen.LineEnd();  // the report's own line between the tables
  ShowEquilibriumTable(screen, 'X', male.genotypes, male.frequencies, 2, 'M');
  EXPECT_EQ(output(),
            "Equilibrium frequencies (females):\n"
            "\n"
            "  Genotype A/A  0.36000\n"
            "  Genotype A/B  0.48000\n"
            "  Genotype B/B  0.16000\n"
            "\n"
            "Equilibrium frequencies (males):\n"
            "\n"
            "  Genotype A/-  0.60000\n"
            "  Genotype B/-  0.40000\n");
}

TEST_F(EquilibriumTableTest, AutosomalTraitHasOneHeadingWhateverTheSex) {
  const Table table = MakeTable({"A/A", "A/B", "B/B"}, {0.36, 0.48, 0.16});
  const std::string expected =
      "Equilibrium freqencies:\n"
      "\n"
      "  Genotype A/A  0.36000\n"
      "  Genotype A/B  0.48000\n"
      "  Genotype B/B  0.16000\n";
  for (char sex : {'F', 'M'}) {
    // A console of its own for each sex, since the output collects and the second comparison would
    // otherwise see both tables.
    hwtest::ScriptedConsole console(hwtest::kPipes);
    Screen on_pipes(console);
    ShowEquilibriumTable(on_pipes, 'N', table.genotypes, table.frequencies, 3, sex);
    EXPECT_EQ(console.output(), expected) << "sex " << sex;
  }
}

TEST_F(EquilibriumTableTest, OneAlleleShowsItsHomozygote) {
  const Table table = MakeTable({"A/A"}, {1.0});
  ShowEquilibriumTable(screen, 'N', table.genotypes, table.frequencies, 1, 'F');
  EXPECT_EQ(output(), "Equilibrium freqencies:\n\n  Genotype A/A  1.00000\n");
}

// Five decimals, rounded, with no blank before the number (negative values included); positions
// after the count are not shown.
TEST_F(EquilibriumTableTest, RoundsToFiveDecimalsAndStopsAtTheCount) {
  // 0.005625 shows as 0.00563 and 1.155625 as 1.15563. The fourth pair lies beyond the count of 3
  // given below and must leave no row.
  const Table table =
      MakeTable({"A/A", "A/B", "B/B", "C/C"}, {0.005625, -0.16125, 1.155625, 0.123455});
  ShowEquilibriumTable(screen, 'N', table.genotypes, table.frequencies, 3, 'F');
  EXPECT_EQ(output(),
            "Equilibrium freqencies:\n"
            "\n"
            "  Genotype A/A  0.00563\n"
            "  Genotype A/B  -0.16125\n"
            "  Genotype B/B  1.15563\n");
}

TEST_F(EquilibriumTableTest, CountZeroWritesHeadingAndEmptyLineOnly) {
  // The table does hold a row, so its absence from the output comes from the count of 0.
  const Table table = MakeTable({"A/-"}, {1.0});
  ShowEquilibriumTable(screen, 'X', table.genotypes, table.frequencies, 0, 'M');
  EXPECT_EQ(output(), "Equilibrium frequencies (males):\n\n");
}

}  // namespace
