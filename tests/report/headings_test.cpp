#include "report/headings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"
#include "support/virtual_terminal.h"

namespace {

TEST(ShowTitleTest, UnderlinesEveryCellOfTheTitle) {
  struct Case {
    std::string title;
    std::string shown;  // the title row as written
    int cells;
  };
  const Case cases[] = {
      {"Sample species, sample trait.", "Sample species, sample trait.", 29},
      // Two bytes to a cell.
      {"Espa\xc3\xb1"
       "a, sample trait.",
       "Espa\xc3\xb1"
       "a, sample trait.",
       21},
      // Two cells to a wide character, none to a combining mark.
      {"\xe4\xb8\xad\xe6\x96\x87, x.", "\xe4\xb8\xad\xe6\x96\x87, x.", 8},
      {"Cafe\xcc\x81, x.", "Cafe\xcc\x81, x.", 8},
      // Stand-ins take the cells of what they show.
      {"Mus\xc2\x9b"
       "2J, x.",
       "Mus<U+009B>2J, x.", 17},
      {"M\x01, \xff.", "M^A, \xef\xbf\xbd.", 7},
  };
  for (const Case& c : cases) {
    hwtest::ScriptedConsole console(hwtest::kPipes);
    Screen screen(console);
    ShowTitle(screen, c.title);
    EXPECT_EQ(console.output(),
              c.shown + "\n" + std::string(static_cast<std::size_t>(c.cells), '=') + "\n\n");
  }
}

// On a colour terminal the title and its underline are yellow and what follows light grey; a
// title wider than the window wraps, and its underline with it.
TEST(ShowTitleTest, YellowBannerOnAClearedScreen) {
  hwtest::ScriptedConsole console(hwtest::TerminalOf(10, 20));
  Screen screen(console);
  screen.Write("left from before");
  ShowTitle(screen, "A title of 25 characters");
  screen.Write("text");
  hwtest::VirtualTerminal terminal(20, 10);
  terminal.Feed(console.output());
  EXPECT_EQ(terminal.Row(1), "A title of 25 charac");
  EXPECT_EQ(terminal.Row(2), "ters");
  EXPECT_EQ(terminal.Row(3), std::string(20, '='));
  EXPECT_EQ(terminal.Row(4), "====");
  EXPECT_EQ(terminal.Row(5), "");
  EXPECT_EQ(terminal.Row(6), "text");
  for (int column : {1, 20}) EXPECT_EQ(terminal.ForegroundColour(column, 1), 11);
  EXPECT_EQ(terminal.ForegroundColour(4, 4), 11);
  EXPECT_EQ(terminal.ForegroundColour(1, 6), 7);
}

struct HeadingCase {
  char linkage;
  char sex;
  const char* heading;
};

class EquilibriumHeadingTest : public testing::TestWithParam<HeadingCase> {};

// Only 'X' makes a trait sex-linked and only 'M' is the male sex.
TEST_P(EquilibriumHeadingTest, DependsOnLinkageAndSex) {
  EXPECT_EQ(EquilibriumHeading(InheritanceOf(GetParam().linkage), SexOf(GetParam().sex)),
            GetParam().heading);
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
