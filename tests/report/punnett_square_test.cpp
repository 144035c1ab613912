/*
 * Draws Punnett squares through a Screen onto a scripted console and compares the captured text
 * with the expected grid, character by character. Each test builds its gamete and frequency lists,
 * calls DrawPunnettSquare, then reads everything written since the fixture was made. The first
 * gamete list heads the columns and the second the rows, and the two counts follow in that order.
 * A cell's value is the product of its two allele frequencies, except in the male square. Expected
 * grids are written out in full, save for five alleles, where the layout is checked by line index.
 */
#include "report/punnett_square.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "genetics/genetic_arrays.h"
#include "genetics/position_lists.h"
#include "support/scripted_console.h"

namespace {

// Writes through a screen on pipes, where no escape sequence is written: the output is the
// text itself.
class PunnettSquareTest : public testing::Test {
 protected:
  // The text accumulates over a test, so after two draws it holds both squares.
  const std::string& output() const { return console_.output(); }

  // Must stay declared before the screen: members are initialised in declaration order, and the
  // screen is constructed from this console.
  hwtest::ScriptedConsole console_{hwtest::kPipes};
  Screen screen{console_};
};

// getline drops each newline and yields no extra entry after a final one, while blank lines inside
// the text are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Each heterozygote A/B fills two cells, both named A/B and each with half of 2pq.
TEST_F(PunnettSquareTest, AutosomalTwoAlleles) {
  const TGametes gametes = MakeList<TGametes>({"A", "B"});
  // 0.6 * 0.6 = 0.36, 0.6 * 0.4 = 0.24 twice and 0.4 * 0.4 = 0.16, so the four cells add up to 1.
  DrawPunnettSquare(screen, 'N', MakeList<TShortFrequencies>({0.6, 0.4}), gametes, gametes, 2, 2,
                    'F');
  EXPECT_EQ(output(),
            "Equilibrium freqencies:\n"
            "\n"
            "  -----------------------------\n"
            "  |   |     A     |     B     |\n"
            "  -----------------------------\n"
            "  | A |    A/A    |    A/B    |\n"
            "  |   |  0.36000  |  0.24000  |\n"
            "  -----------------------------\n"
            "  | B |    A/B    |    B/B    |\n"
            "  |   |  0.24000  |  0.16000  |\n"
            "  -----------------------------\n");
}

// The female square is computed as the autosomal one; the male square has the single row "-"
// and the allele frequencies themselves in its cells.
TEST_F(PunnettSquareTest, XLinkedFemaleAndMaleSquares) {
  const TShortFrequencies allele_freq = MakeList<TShortFrequencies>({0.3, 0.7});
  const TGametes gametes = MakeList<TGametes>({"A", "B"});
  const TGametes male_gametes = MakeList<TGametes>({"-"});
  DrawPunnettSquare(screen, 'X', allele_freq, gametes, gametes, 2, 2, 'F');
  // A square ends with its bottom rule and no blank line, so without this call the male title
  // would directly follow the female grid.
  screen.LineEnd();  // the report's own line between the squares
  // Two columns and one row: the counts must match the lengths of their own lists.
  DrawPunnettSquare(screen, 'X', allele_freq, gametes, male_gametes, 2, 1, 'M');
  EXPECT_EQ(output(),
            "Equilibrium frequencies (females):\n"
            "\n"
            "  -----------------------------\n"
            "  |   |     A     |     B     |\n"
            "  -----------------------------\n"
            "  | A |    A/A    |    A/B    |\n"
            "  |   |  0.09000  |  0.21000  |\n"
            "  -----------------------------\n"
            "  | B |    A/B    |    B/B    |\n"
            "  |   |  0.21000  |  0.49000  |\n"
            "  -----------------------------\n"
            "\n"
            "Equilibrium frequencies (males):\n"
            "\n"
            "  -----------------------------\n"
            "  |   |     A     |     B     |\n"
            "  -----------------------------\n"
            "  | - |    A/-    |    B/-    |\n"
            "  |   |  0.30000  |  0.70000  |\n"
            "  -----------------------------\n");
}

// The smallest square: one column makes a rule of 17 dashes after the two-space indent.
TEST_F(PunnettSquareTest, OneAllele) {
  const TGametes gametes = MakeList<TGametes>({"A"});
  DrawPunnettSquare(screen, 'N', MakeList<TShortFrequencies>({1.0}), gametes, gametes, 1, 1, 'F');
  EXPECT_EQ(output(),
            "Equilibrium freqencies:\n"
            "\n"
            "  -----------------\n"
            "  |   |     A     |\n"
            "  -----------------\n"
            "  | A |    A/A    |\n"
            "  |   |  1.00000  |\n"
            "  -----------------\n");
}

// Symbols entered as B then A: the lower position, not the character, comes first.
TEST_F(PunnettSquareTest, NamesCellsByAllelePosition) {
  const TGametes gametes = MakeList<TGametes>({"B", "A"});
  // 0.125 and 0.875 are exact in binary, so their products are true ties at the fifth decimal:
  // 0.015625 must print as 0.01563 and 0.765625 as 0.76563, where rounding ties to even would give
  // 0.01562 and 0.76562.
  DrawPunnettSquare(screen, 'N', MakeList<TShortFrequencies>({0.125, 0.875}), gametes, gametes, 2,
                    2, 'F');
  EXPECT_EQ(output(),
            "Equilibrium freqencies:\n"
            "\n"
            "  -----------------------------\n"
            "  |   |     B     |     A     |\n"
            "  -----------------------------\n"
            "  | B |    B/B    |    B/A    |\n"
            "  |   |  0.01563  |  0.10938  |\n"
            "  -----------------------------\n"
            "  | A |    B/A    |    A/A    |\n"
            "  |   |  0.10938  |  0.76563  |\n"
            "  -----------------------------\n");
}

TEST_F(PunnettSquareTest, FiveAllelesFillSixtySevenColumns) {
  const TGametes gametes = MakeList<TGametes>({"A", "B", "C", "D", "E"});
  DrawPunnettSquare(screen, 'X', MakeList<TShortFrequencies>({0.1, 0.2, 0.3, 0.15, 0.25}), gametes,
                    gametes, 5, 5, 'F');
  const std::vector<std::string> lines = Lines(output());
  // Title and blank line, then rule, symbols and rule, then three lines for each of five rows: 20
  // in all. The assertion stops the test before the fixed indices below could run past the end.
  ASSERT_EQ(lines.size(), 2u + 3u + 5u * 3u);
  EXPECT_EQ(lines[0], "Equilibrium frequencies (females):");
  EXPECT_EQ(lines[1], "");
  // Seven cells of indent and row label plus 12 for each of five columns make 67, two of them the
  // indent.
  const std::string rule = "  " + std::string(65, '-');
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 67u) << "line " << i + 1;
    // The top rule is at index 2; the others close the header and each row, at 4, 7, 10, 13, 16
    // and 19.
    if (i == 2 || i % 3 == 1) {
      EXPECT_EQ(lines[i], rule) << "line " << i + 1;
    }
  }
  EXPECT_EQ(lines[3], "  |   |     A     |     B     |     C     |     D     |     E     |");
  // Row r has its names at index 3r + 2 and its values one below, so the fifth row is at 17 and
  // 18.
  EXPECT_EQ(lines[17], "  | E |    A/E    |    B/E    |    C/E    |    D/E    |    E/E    |");
  EXPECT_EQ(lines[18], "  |   |  0.02500  |  0.05000  |  0.07500  |  0.03750  |  0.06250  |");
}

}  // namespace
