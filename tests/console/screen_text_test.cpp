// Screens composed as values: what a row shows and the cells it takes, the padding helpers, and
// the one writer that puts a composed screen through a Screen.
#include "text/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "support/scripted_console.h"
#include "support/virtual_terminal.h"

namespace {

const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD

// Outside text shows in its printable form, measured by the cells of what shows.
TEST(ScreenTextTest, UserTextIsMeasuredByWhatItShows) {
  const struct {
    const char* what;
    std::string text;
    std::string shown;
    int cells;
  } cases[] = {
      {"ASCII", "A/a", "A/a", 3},
      {"a control character", "\x01/a", "^A/a", 4},
      {"DEL", "\x7f", "^?", 2},
      {"a byte of no character", "\xff/a", kReplacement + "/a", 3},
      {"a C1 control", "\xc2\x85", "<U+0085>", 8},
      {"a wide character", "\xe4\xb8\xad", "\xe4\xb8\xad", 2},
      {"a combining mark", "e\xcc\x81", "e\xcc\x81", 1},
      {"a line feed", "a\nb", "a^Jb", 4},
  };
  for (const auto& c : cases) {
    TextRow row;
    row.AddUser(c.text);
    EXPECT_EQ(row.Shown(), c.shown) << c.what;
    EXPECT_EQ(row.Cells(), c.cells) << c.what;
  }
}

// The program's own text is meant to be printable ASCII; a wrong caller's control bytes still
// come out in their printable form, never as they are, in every build.
TEST(ScreenTextTest, ProgramTextIsCheckedToo) {
  TextRow row;
  row.Add("bell\x07 and \x1b[2J");
  EXPECT_EQ(row.Shown(), "bell^G and ^[[2J");
  EXPECT_EQ(row.Cells(), 16);
}

TEST(ScreenTextTest, PaddingCountsCells) {
  TextRow row;
  row.Add("  ").AddUser("\x01/\x01").PadTo(10).AddRight("42", 6).Add("|");
  EXPECT_EQ(row.Shown(), "  ^A/^A       42|");
  EXPECT_EQ(row.Cells(), 17);
  // A row already past the field gets no padding.
  TextRow wide;
  wide.Add("0123456789").PadTo(4).AddRight("12345", 3);
  EXPECT_EQ(wide.Shown(), "012345678912345");
}

TEST(ScreenTextTest, CentringPutsAnOddBlankAfter) {
  const struct {
    std::string content;
    int cells;
    std::string shown;
  } cases[] = {
      {"A/A", 11, "    A/A    "},       {"A", 11, "     A     "},
      {"A/-", 11, "    A/-    "},       {"\x01/a", 11, "   ^A/a    "},
      {"\x01/\x01", 11, "   ^A/^A   "}, {"0123456789ABCD", 11, "0123456789ABCD"},
  };
  for (const auto& c : cases) {
    TextRow content;
    content.AddUser(c.content);
    TextRow row;
    row.AddCentred(content, c.cells);
    EXPECT_EQ(row.Shown(), c.shown) << c.content;
  }
}

// A tab shows in caret form, as other controls: its cells do not depend on where it stands.
TEST(ScreenTextTest, TabsShowInCaretForm) {
  TextRow row;
  row.Add("ab").AddUser("\t").Add("|");
  EXPECT_EQ(row.Shown(), "ab^I|");
  EXPECT_EQ(row.Cells(), 5);
  EXPECT_EQ(DisplayCells("01234567\t"), 10);
  EXPECT_EQ(PrintableForm("a\tb\nc"), "a^Ib^Jc");
}

TEST(ScreenTextTest, TheWriterEndsEveryRowAndSetsTheColoursItNames) {
  ScreenText text;
  text.AddRow().In(Colour::kYellow).Add("Title");
  text.AddEmptyRow();
  text.AddRow().In(Colour::kLightGrey).Add("grey ").AddUser("\x01");
  text.AddRow().Add("no colour named");
  hwtest::ScriptedConsole console(hwtest::TerminalOf(5, 20));
  Screen screen(console);
  screen.Show(text);
  EXPECT_EQ(console.output(), "\x1b[0;93mTitle\n\n\x1b[0;37mgrey ^A\nno colour named\n");
  hwtest::VirtualTerminal terminal(20, 5);
  terminal.Feed(console.output());
  EXPECT_EQ(terminal.Row(3), "grey ^A");
  EXPECT_EQ(terminal.ForegroundColour(1, 1), 11);
  EXPECT_EQ(terminal.ForegroundColour(1, 4), 7);
  EXPECT_EQ(terminal.Cursor(), (hwtest::Position{1, 5}));
  EXPECT_EQ(text.Lines(), (std::vector<std::string>{"Title", "", "grey ^A", "no colour named"}));
  EXPECT_EQ(text.Width(), 15);
}

}  // namespace
