// The screen on a scripted console: the one checked write path, and the blanking of a band of
// rows on windows smaller and larger than the band.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/scripted_console.h"
#include "support/virtual_terminal.h"

namespace {

// Whatever the text, the console gets printable text: control bytes and C1 controls in their
// printable form, a byte of no character as U+FFFD; tabs and line feeds keep their effect.
TEST(ScreenTest, EveryWriteIsChecked) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  screen.Write("ok \x1b[2J \x07 \xc2\x9b \xff\tend\n");
  EXPECT_EQ(console.output(), "ok ^[[2J ^G <U+009B> \xef\xbf\xbd\tend\n");
}

TEST(ScreenTest, ClearRowsBlanksTheBandWithinTheWindow) {
  for (int rows : {25, 50}) {
    SCOPED_TRACE("window of " + std::to_string(rows) + " rows");
    hwtest::ScriptedConsole console(hwtest::TerminalOf(rows, 10));
    Screen screen(console);
    for (int row = 1; row < rows; ++row) {
      screen.Write("row " + std::to_string(row));
      screen.LineEnd();
    }
    screen.Write("last");
    ClearRows(screen, 6, 45);
    screen.Write("*");
    hwtest::VirtualTerminal terminal(10, rows);
    terminal.Feed(console.output());
    EXPECT_EQ(terminal.Row(5), "row 5");
    EXPECT_EQ(terminal.Row(6), "*");
    for (int row = 7; row <= std::min(rows, 45); ++row) EXPECT_EQ(terminal.Row(row), "");
    if (rows > 45) {
      EXPECT_EQ(terminal.Row(46), "row 46");
    }
    EXPECT_EQ(terminal.Cursor(), (hwtest::Position{2, 6}));
  }
}

// Without escape sequences nothing is cleared and the cursor is not moved.
TEST(ScreenTest, ClearRowsWritesNothingWithoutEscapes) {
  hwtest::ScriptedConsole console(hwtest::kPipes);
  Screen screen(console);
  ClearRows(screen, 6, 45);
  screen.ClearScreen();
  screen.SetTextColour(14);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
