// The plot of a run of generations (--evolve) on a real terminal of 80 x 24: each braille
// pattern takes one cell, so that the axis and the curve stand in their columns, nothing
// reaches the 80th column or scrolls the banner away, and the curve comes in its colour; a dumb
// terminal gets the ASCII drawing without escape sequences. What the screens say is checked
// in-process (tests/report, tests/driver).
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"

namespace e2e {
namespace {

PtyOptions Evolving(std::vector<EnvSetting> env = {}) {
  PtyOptions options;
  options.rows = 24;
  options.arguments = {"--evolve"};
  options.env = std::move(env);
  return options;
}

constexpr int kYellow = 11;

// Two alleles from 25 A/A and 50 A/a of 100, every force at its default but the fitness of
// a/a (0.5) and drift (N = 20, 10 replicates), for 100 generations; then the plot.
void ShowPlot(PtySession& session) {
  const std::vector<std::pair<std::string, std::string>> answers = {
      {kSpeciesPrompt, ""},
      {kTraitPrompt, ""},
      {kDetailsPrompt, ""},
      {kAllelesPrompt, "2"},
      {kLinkagePrompt, "n"},
      {AllelePrompt(1), "A"},
      {AllelePrompt(2), "a"},
      {kPopulationPrompt, "100"},
      {GenotypePrompt("A/A"), "25"},
      {GenotypePrompt("A/a"), "50"},
      {kConfirmPrompt, "y"},
      {"Fitness of A/A (ENTER = 1) ? ", ""},
      {"Fitness of A/a (ENTER = 1) ? ", ""},
      {"Fitness of a/a (ENTER = 1) ? ", "0.5"},
      {"Rate of mutation of A to a a generation (ENTER = 0) ? ", ""},
      {"Rate of mutation of a to A a generation (ENTER = 0) ? ", ""},
      {"Rate of migration, the migrants' share a generation (ENTER = 0) ? ", ""},
      {"Coefficient of inbreeding F of the matings (ENTER = 0) ? ", ""},
      {"Share of selfing among the matings (ENTER = 0) ? ", ""},
      {"Drift: population size N (ENTER = infinite) ? ", "20"},
      {"Number of replicate populations (ENTER = 10) ? ", ""},
      {"Random seed of the draws (ENTER = 1) ? ", ""},
      {"Number of generations (ENTER = 100) ? ", ""},
  };
  for (const auto& [prompt, answer] : answers) ASSERT_TRUE(Answer(session, prompt, answer));
  ASSERT_TRUE(session.WaitForText("Hit ENTER for page 2 of the table"));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText("Hit ENTER for the plot, B for the table"));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText("Hit ENTER for the working, B for page 2 of the table"));
}

bool IsBraille(const std::string& cell) {
  return cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xE2 &&
         (static_cast<unsigned char>(cell[1]) & 0xFC) == 0xA0;
}

// The picture's rows 5 to 16 hold the axis in column 6 and the dots from column 7 to 70.
TEST(EvolutionPlotTest, BrailleCellsStandInTheirColumns) {
  PtySession session(kProgram, Evolving());
  ShowPlot(session);
  EXPECT_EQ(session.Row(1), "Sample species, sample trait.") << session.Dump();
  EXPECT_EQ(session.Row(4), "Frequency of a over 100 generations");
  EXPECT_EQ(session.Row(5).substr(0, 6), " 1.0 |");
  EXPECT_EQ(session.Row(16).substr(0, 6), " 0.0 |");
  EXPECT_EQ(session.Row(17), "     +" + std::string(64, '-'));
  int braille = 0;
  int yellow = 0;
  for (int row = 5; row <= 16; ++row) {
    EXPECT_EQ(session.Cell(6, row), "|");
    for (int column = 7; column <= 70; ++column) {
      if (IsBraille(session.Cell(column, row))) {
        ++braille;
        yellow += session.ForegroundColour(column, row) == kYellow;
      }
    }
    EXPECT_TRUE(session.Cell(71, row).empty() || session.Cell(71, row) == " ") << row;
  }
  EXPECT_GT(braille, 64);
  EXPECT_GT(yellow, 16);  // the infinite population's curve across the picture
  for (int row = 1; row <= session.rows(); ++row) EXPECT_TRUE(session.Cell(80, row).empty());
  EXPECT_EQ(session.Cursor().row, 24);
}

// A dumb terminal: ASCII strokes, no braille and no escape sequence anywhere.
TEST(EvolutionPlotTest, DumbTerminalGetsTheAsciiDrawing) {
  PtySession session(kProgram, Evolving({{"TERM", "dumb"}}));
  ShowPlot(session);
  EXPECT_EQ(session.Output().find("\xe2\xa0"), std::string::npos);
  EXPECT_EQ(session.Output().find("\xe2\xa1"), std::string::npos);
  EXPECT_EQ(session.Output().find("\x1b["), std::string::npos);
  EXPECT_NE(session.Output().find(" 0.5 |"), std::string::npos);
  EXPECT_NE(session.Output().find("     +" + std::string(64, '-')), std::string::npos);
}

}  // namespace
}  // namespace e2e
