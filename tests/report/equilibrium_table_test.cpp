#include "report/equilibrium_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"
#include "genetics/genetic_arrays.h"
#include "report/report_heading.h"

namespace {

// Collects everything written during a test in `output`.
class EquilibriumTableTest : public testing::Test {
 protected:
  void SetUp() override { CaptureOutputForTest(&output); }
  void TearDown() override { CaptureOutputForTest(nullptr); }

  std::string output;
};

struct Table {
  TGenotypes genotypes;
  TLongFrequencies frequencies;
};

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
  ShowEquilibriumTable('X', female.genotypes, female.frequencies, 3, 'F');
  WriteLineEnd();  // the report's own line between the tables
  ShowEquilibriumTable('X', male.genotypes, male.frequencies, 2, 'M');
  EXPECT_EQ(output,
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
    output.clear();
    ShowEquilibriumTable('N', table.genotypes, table.frequencies, 3, sex);
    EXPECT_EQ(output, expected) << "sex " << sex;
  }
}

TEST_F(EquilibriumTableTest, OneAlleleShowsItsHomozygote) {
  const Table table = MakeTable({"A/A"}, {1.0});
  ShowEquilibriumTable('N', table.genotypes, table.frequencies, 1, 'F');
  EXPECT_EQ(output, "Equilibrium freqencies:\n\n  Genotype A/A  1.00000\n");
}

// Five decimals, rounded, with no blank before the number (negative values included); positions
// after the count are not shown.
TEST_F(EquilibriumTableTest, RoundsToFiveDecimalsAndStopsAtTheCount) {
  const Table table =
      MakeTable({"A/A", "A/B", "B/B", "C/C"}, {0.005625, -0.16125, 1.155625, 0.123455});
  ShowEquilibriumTable('N', table.genotypes, table.frequencies, 3, 'F');
  EXPECT_EQ(output,
            "Equilibrium freqencies:\n"
            "\n"
            "  Genotype A/A  0.00563\n"
            "  Genotype A/B  -0.16125\n"
            "  Genotype B/B  1.15563\n");
}

TEST_F(EquilibriumTableTest, CountZeroWritesHeadingAndEmptyLineOnly) {
  const Table table = MakeTable({"A/-"}, {1.0});
  ShowEquilibriumTable('X', table.genotypes, table.frequencies, 0, 'M');
  EXPECT_EQ(output, "Equilibrium frequencies (males):\n\n");
}

struct HeadingCase {
  char linkage;
  char sex;
  const char* heading;
};

class EquilibriumHeadingTest : public testing::TestWithParam<HeadingCase> {};

// Only 'X' makes a trait sex-linked and only 'M' is the male sex.
TEST_P(EquilibriumHeadingTest, DependsOnLinkageAndSex) {
  EXPECT_EQ(EquilibriumHeading(GetParam().linkage, GetParam().sex), GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, EquilibriumHeadingTest,
    testing::Values(HeadingCase{'X', 'M', "Equilibrium frequencies (males):"},
                    HeadingCase{'X', 'F', "Equilibrium frequencies (females):"},
                    HeadingCase{'X', 'm', "Equilibrium frequencies (females):"},
                    HeadingCase{'N', 'M', "Equilibrium freqencies:"},
                    HeadingCase{'N', 'F', "Equilibrium freqencies:"},
                    HeadingCase{'x', 'M', "Equilibrium freqencies:"}));

}  // namespace
