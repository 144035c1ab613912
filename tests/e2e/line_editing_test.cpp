// Line input and cursor moves of the console as a terminal shows them, on a pseudo-terminal
// through line_probe: every line the probe reads comes back as "[line]" on the next row. What a
// line holds and the codes of keys are checked in-process (tests/console).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_harness.h"

namespace {

using e2e::Position;
using e2e::PtyOptions;
using e2e::PtySession;

// A string of `count` characters 0123456789 0123..., so that a cut shows where it happened.
std::string Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + i % 10));
  return text;
}

// `text` as the window shows it, one string per row: a UTF-8 character takes one cell, a
// control character two in caret form (^A).
std::vector<std::string> Wrapped(const std::string& text, int columns) {
  std::vector<std::string> rows(1);
  int cells = 0;
  auto put = [&](std::string_view glyph, bool new_cell) {
    if (new_cell && cells == columns) {
      rows.emplace_back();
      cells = 0;
    }
    rows.back() += glyph;
    if (new_cell) ++cells;
  };
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      put("^", true);
      put(std::string(1, static_cast<char>(byte + 0x40)), true);
    } else {
      put(std::string(1, c), (byte & 0xC0) != 0x80);
    }
  }
  return rows;
}

// Names each case of a table after its `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& case_info) const {
    return case_info.param.name;
  }
};

// Failure messages name a case of a table instead of dumping its bytes.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// One typing step and the whole screen it must leave.
struct Step {
  std::string typed;
  std::vector<std::string> rows;
  Position cursor;
};

void RunSteps(PtySession& probe, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    probe.Type(steps[i].typed);
    ASSERT_TRUE(probe.WaitForScreen(steps[i].rows, steps[i].cursor));
  }
}

// --- Echo and editing of one line -------------------------------------------------------

struct EditCase {
  const char* name;
  std::string typed;   // before ENTER
  std::string echo;    // row 1 when the line ends
  std::string result;  // row 2: "[line]" as the probe writes it back
};

class LineEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditTest, EchoAndResult) {
  const EditCase& c = GetParam();
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type(c.typed + "\r");
  ASSERT_TRUE(probe.WaitForRow(2, c.result));
  EXPECT_EQ(probe.Row(1), c.echo) << probe.Dump();
  EXPECT_EQ(probe.Cursor(), (Position{1, 3})) << probe.Dump();
}

// Each edit is followed by a character typed after it, which shows where the cursor was left.
INSTANTIATE_TEST_SUITE_P(
    Console, LineEditTest,
    testing::Values(EditCase{"Text", "hello, world", "hello, world", "[hello, world]"},
                    EditCase{"EmptyLine", "", "", "[]"},
                    EditCase{"ControlCharacterInCaretForm", "x\x01y", "x^Ay", "[x^Ay]"},
                    EditCase{"TabJoinsTheLine", "a\tb", "a       b", "[a      b]"},
                    EditCase{"CtrlZIgnored",
                             "a\x1a"
                             "b",
                             "ab", "[ab]"},
                    EditCase{"DelRemovesLastCharacter", "abc\x7fZ", "abZ", "[abZ]"},
                    EditCase{"BsRemovesLastCharacter", "abc\x08Z", "abZ", "[abZ]"},
                    EditCase{"MoreBackspacesThanCharacters", "ab\x7f\x7f\x7f\x08Z", "Z", "[Z]"},
                    EditCase{"BackspaceRemovesCaretFormWhole", "x\x01\x7fZ", "xZ", "[xZ]"},
                    EditCase{"TwoByteCharacter", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac",
                             "[\xc3\xa9\xe2\x82\xac]"},
                    EditCase{"BackspaceRemovesTwoByteCharacter", "x\xc3\xa9\x7fZ", "xZ", "[xZ]"},
                    EditCase{"BackspaceRemovesThreeByteCharacter", "x\xe2\x82\xac\x7fZ", "xZ",
                             "[xZ]"},
                    EditCase{"UpIgnored", "ab\x1b[Acd", "abcd", "[abcd]"},
                    EditCase{"F1Ignored", "ab\x1bOPcd", "abcd", "[abcd]"},
                    EditCase{"DeleteKeyIgnored", "ab\x1b[3~cd", "abcd", "[abcd]"},
                    EditCase{"CtrlRightIgnored", "ab\x1b[1;5Ccd", "abcd", "[abcd]"},
                    EditCase{"AltLetterIgnored", "ab\x1bxcd", "abcd", "[abcd]"}),
    CaseName());

const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD
const std::string kWide = "\xe4\xb8\xad";         // U+4E2D, two cells
const std::string kAcute = "\xcc\x81";            // U+0301, a combining mark

// Text that would act on the terminal, or that is no valid UTF-8, and characters of other
// widths than one: the echo and the line written back show each in a printable form, and
// BACKSPACE takes each whole.
INSTANTIATE_TEST_SUITE_P(
    Unsafe, LineEditTest,
    testing::Values(
        // U+009B is the one-character form of ESC [: as it is, it would clear the screen.
        EditCase{"C1ControlInVisibleForm",
                 "Mus\xc2\x9b"
                 "2J",
                 "Mus<U+009B>2J", "[Mus<U+009B>2J]"},
        EditCase{"NextLineInVisibleForm",
                 "a\xc2\x85"
                 "b",
                 "a<U+0085>b", "[a<U+0085>b]"},
        EditCase{"BackspaceRemovesTheC1FormWhole", "x\xc2\x9b\x7fZ", "xZ", "[xZ]"},
        EditCase{"InvalidByteAsReplacement",
                 "a\xff"
                 "b",
                 "a" + kReplacement + "b", "[a" + kReplacement + "b]"},
        EditCase{"OverlongEscByteByByte",
                 "\xe0\x80\x9b"
                 "x",
                 kReplacement + kReplacement + kReplacement + "x",
                 "[" + kReplacement + kReplacement + kReplacement + "x]"},
        EditCase{"SurrogateByteByByte", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement,
                 "[" + kReplacement + kReplacement + kReplacement + "]"},
        EditCase{"AboveU10FFFFByteByByte", "\xf4\x90\x80\x80",
                 kReplacement + kReplacement + kReplacement + kReplacement,
                 "[" + kReplacement + kReplacement + kReplacement + kReplacement + "]"},
        EditCase{"CutShortByAnotherCharacter", "\xe2\x82Z", kReplacement + kReplacement + "Z",
                 "[" + kReplacement + kReplacement + "Z]"},
        EditCase{"BackspaceRemovesOneInvalidByte", "a\xe2\x82\x7fZ", "a" + kReplacement + "Z",
                 "[a" + kReplacement + "Z]"},
        EditCase{"BackspaceRemovesTheMarkWithItsCharacter", "xe" + kAcute + "\x7fZ", "xZ", "[xZ]"},
        EditCase{"BackspaceRemovesWideCharacters", "ab" + kWide + kWide + "\x7f\x7fZ", "abZ",
                 "[abZ]"},
        // A mark with nothing of the line before it shows on a blank of its own.
        EditCase{"LeadingMarkOnABlank", kAcute + "Z", " " + kAcute + "Z", "[" + kAcute + "Z]"},
        EditCase{"BackspaceRemovesALeadingMark", kAcute + "\x7fZ", "Z", "[Z]"}),
    CaseName());

// The widths hold whatever locale the environment names.
TEST(LineEditing, WideAndCombiningCharactersAreErasedWhole) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    PtySession probe(HW_LINE_PROBE_PATH, PtyOptions{.env = {{"LC_ALL", locale}}});
    RunSteps(probe, {
                        {"ab" + kWide + kWide, {"ab" + kWide + kWide}, {7, 1}},
                        {"\x7f\x7f", {"ab"}, {3, 1}},
                        {kWide + "e" + kAcute, {"ab" + kWide + "e" + kAcute}, {6, 1}},
                        {"\x7f", {"ab" + kWide}, {5, 1}},
                        {"\x1b", {""}, {1, 1}},
                        {"ok\r", {"ok", "[ok]"}, {1, 3}},
                    });
    if (HasFatalFailure()) return;
  }
}

TEST(LineEditing, WideCharactersAndStandInsAcrossTheWrap) {
  PtySession probe(HW_LINE_PROBE_PATH, PtyOptions{.columns = 10, .rows = 10, .env = {}});
  RunSteps(probe, {
                      // A wide character does not fit the last cell: it goes to the next row whole.
                      {"abcdefghi" + kWide, {"abcdefghi", kWide}, {3, 2}},
                      {"\x7f", {"abcdefghi"}, {10, 1}},
                      // After the last cell is taken, it starts the next row.
                      {"j" + kWide, {"abcdefghij", kWide}, {3, 2}},
                      {kAcute, {"abcdefghij", kWide + kAcute}, {3, 2}},
                      {"\x7f", {"abcdefghij"}, {1, 2}},
                      {"k\xc2\x9b", {"abcdefghij", "k<U+009B>"}, {10, 2}},
                      {"\x7f", {"abcdefghij", "k"}, {2, 2}},
                      {"\xc2\x9b", {"abcdefghij", "k<U+009B>"}, {10, 2}},
                      {"\xc2\x9b", {"abcdefghij", "k<U+009B><", "U+009B>"}, {8, 3}},
                      {"\x1b", {""}, {1, 1}},
                      {"ok\r", {"ok", "[ok]"}, {1, 3}},
                  });
}

// A dumb terminal takes no escape sequence at all: erasing steps back over each cell.
TEST(LineEditing, DumbTerminalErasesWithoutEscapes) {
  PtySession probe(HW_LINE_PROBE_PATH, PtyOptions{.env = {{"TERM", "dumb"}}});
  RunSteps(probe, {
                      {"abc\x7f\x7fZ", {"aZ"}, {3, 1}},
                      {"\x01" + kWide + "\xc2\x9b", {"aZ^A" + kWide + "<U+009B>"}, {15, 1}},
                      {"\x7f\x7f", {"aZ^A"}, {5, 1}},
                      {"\x1b", {""}, {1, 1}},
                      {"ok\r", {"ok", "[ok]"}, {1, 3}},
                  });
  EXPECT_EQ(probe.Output().find('\x1b'), std::string::npos);
}

TEST(LineEditing, MultiByteCharacterTakesOneCell) {
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type("\xc3\xa9\xe2\x82\xac");
  ASSERT_TRUE(probe.WaitForScreen({"\xc3\xa9\xe2\x82\xac"}, {3, 1}));
  EXPECT_EQ(probe.Cell(1, 1), "\xc3\xa9");
  EXPECT_EQ(probe.Cell(2, 1), "\xe2\x82\xac");
  probe.Type("\x7f");
  ASSERT_TRUE(probe.WaitForScreen({"\xc3\xa9"}, {2, 1}));
}

TEST(LineEditing, BackspaceOnAnEmptyLineDoesNothing) {
  PtySession probe(HW_LINE_PROBE_PATH);
  RunSteps(probe, {
                      // The line starts after the "*", in the middle of a row...
                      {"move 0 45\r", {"move 0 45", "[move 0 45]", "*"}, {2, 3}},
                      {"\x7f\x08Z\r", {"move 0 45", "[move 0 45]", "*Z", "[Z]"}, {1, 5}},
                      // ...and at column 1 below an earlier line.
                      {"\x7f"
                       "Y\r",
                       {"move 0 45", "[move 0 45]", "*Z", "[Z]", "Y", "[Y]"},
                       {1, 7}},
                  });
}

TEST(LineEditing, EscClearsTheTypedLineOnly) {
  PtySession probe(HW_LINE_PROBE_PATH);
  const std::vector<std::string> before = {"move 0 45", "[move 0 45]"};
  auto with = [&before](std::vector<std::string> more) {
    std::vector<std::string> rows = before;
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  };
  RunSteps(probe, {
                      {"move 0 45\r", with({"*"}), {2, 3}},
                      {"ab\x01\xc3\xa9", with({"*ab^A\xc3\xa9"}), {7, 3}},
                      // The "*" before the line stays.
                      {"\x1b", with({"*"}), {2, 3}},
                      {"xy\r", with({"*xy", "[xy]"}), {1, 5}},
                  });
}

// --- The 254-byte limit -----------------------------------------------------------------

struct LimitCase {
  const char* name;
  std::string typed;  // before ENTER
  std::string line;
};

class LineLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LineLimitTest, KeepsAtMost254Bytes) {
  const LimitCase& c = GetParam();
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type(c.typed + "\r");
  std::vector<std::string> rows = Wrapped(c.line, probe.columns());
  std::vector<std::string> result = Wrapped("[" + c.line + "]", probe.columns());
  rows.insert(rows.end(), result.begin(), result.end());
  const int next_row = static_cast<int>(rows.size()) + 1;
  ASSERT_TRUE(probe.WaitForScreen(rows, {1, next_row}));
  // The characters ignored at the limit do not spill into the next line.
  probe.Type("ok\r");
  rows.insert(rows.end(), {"ok", "[ok]"});
  ASSERT_TRUE(probe.WaitForScreen(rows, {1, next_row + 2}));
}

const std::string kA252(252, 'a');
const std::string kA253(253, 'a');

INSTANTIATE_TEST_SUITE_P(
    Console, LineLimitTest,
    testing::Values(
        LimitCase{"ExtraCharactersIgnored", Digits(300), Digits(254)},
        LimitCase{"ControlCharacterCountsOneByte", Digits(253) + "\x01Z", Digits(253) + "\x01"},
        LimitCase{"BackspaceAtTheLimitMakesRoom", Digits(254) + "\x7fZQ", Digits(253) + "Z"},
        LimitCase{"TwoByteCharacterFillsTheLastTwoBytes", kA252 + "\xc3\xa9Z", kA252 + "\xc3\xa9"},
        LimitCase{"TwoByteCharacterPastTheLimitRefusedWhole", kA253 + "\xc3\xa9Z", kA253 + "Z"},
        LimitCase{"ThreeByteCharacterPastTheLimitRefusedWhole", kA252 + "\xe2\x82\xac" + "Z",
                  kA252 + "Z"}),
    CaseName());

// --- Erasing across a line wrap ---------------------------------------------------------

TEST(LineEditing, BackspaceErasesBackAcrossTheWrap) {
  PtySession probe(HW_LINE_PROBE_PATH, PtyOptions{.columns = 20, .rows = 25, .env = {}});
  RunSteps(probe,
           {
               // 20 characters fill the row; the cursor waits on the last cell.
               {"abcdefghijklmnopqrst", {"abcdefghijklmnopqrst"}, {20, 1}},
               {"\x7f", {"abcdefghijklmnopqrs"}, {20, 1}},
               {"tu", {"abcdefghijklmnopqrst", "u"}, {2, 2}},
               {"\x7f", {"abcdefghijklmnopqrst"}, {1, 2}},
               {"\x7f", {"abcdefghijklmnopqrs"}, {20, 1}},
               {"\x7f", {"abcdefghijklmnopqr"}, {19, 1}},
               // A caret form split by the wrap goes as one character.
               {"S\x01", {"abcdefghijklmnopqrS^", "A"}, {2, 2}},
               {"\x7f", {"abcdefghijklmnopqrS"}, {20, 1}},
               {"TUV\r", {"abcdefghijklmnopqrST", "UV", "[abcdefghijklmnopqrS", "TUV]"}, {1, 5}},
           });
}

TEST(LineEditing, EditingAfterTheWrapScrolledTheWindow) {
  PtySession probe(HW_LINE_PROBE_PATH, PtyOptions{.columns = 20, .rows = 5, .env = {}});
  RunSteps(
      probe,
      {
          {"one\rtwo\r", {"one", "[one]", "two", "[two]"}, {1, 5}},
          // The 21st character wraps on the last row and scrolls the window.
          {"ABCDEFGHIJKLMNOPQRSTUVWXY",
           {"[one]", "two", "[two]", "ABCDEFGHIJKLMNOPQRST", "UVWXY"},
           {6, 5}},
          {"\x7f\x7f\x7f\x7f\x7f\x7f", {"[one]", "two", "[two]", "ABCDEFGHIJKLMNOPQRS"}, {20, 4}},
          {"TU", {"[one]", "two", "[two]", "ABCDEFGHIJKLMNOPQRST", "U"}, {2, 5}},
          {"\x1b", {"[one]", "two", "[two]"}, {1, 4}},
          {"ok\r", {"two", "[two]", "ok", "[ok]"}, {1, 5}},
      });
}

// --- Cursor moves -----------------------------------------------------------------------

struct MoveCase {
  const char* name;
  std::string command;
  Position star;  // where the "*" written after the move lands
};

class MoveCursorTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveCursorTest, StarLandsAtTheCursor) {
  const MoveCase& c = GetParam();
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type(c.command + "\r");
  ASSERT_TRUE(probe.WaitForRow(2, "[" + c.command + "]"));
  ASSERT_TRUE(
      probe.WaitUntil([&] { return probe.Cell(c.star.column, c.star.row) == "*"; }, "the \"*\""));
  int stars = 0;
  for (int row = 1; row <= probe.rows(); ++row) {
    for (char ch : probe.Row(row)) stars += ch == '*';
  }
  EXPECT_EQ(stars, 1) << probe.Dump();
  Position after_star{std::min(c.star.column + 1, probe.columns()), c.star.row};
  EXPECT_EQ(probe.Cursor(), after_star) << probe.Dump();
}

// Typed on row 1, so the cursor is at (1, 3) after the probe's "[move ...]" row; a move that
// is ignored leaves the "*" there.
INSTANTIATE_TEST_SUITE_P(Console, MoveCursorTest,
                         testing::Values(MoveCase{"ColumnZero", "move 0 3", {1, 3}},
                                         MoveCase{"RowZero", "move 3 0", {1, 3}},
                                         MoveCase{"NegativeColumn", "move -1 2", {1, 3}},
                                         MoveCase{"ColumnPastTheWindow", "move 81 3", {1, 3}},
                                         MoveCase{"RowPastTheWindow", "move 3 26", {1, 3}},
                                         MoveCase{"RowFarPastTheWindow", "move 5 45", {1, 3}},
                                         MoveCase{"Inside", "move 10 1", {10, 1}},
                                         MoveCase{"TopLeftCell", "move 1 1", {1, 1}},
                                         MoveCase{"BottomRightCell", "move 80 25", {80, 25}}),
                         CaseName());

TEST(LineEditing, ClearAfterAnIgnoredMoveClearsTheRestOfTheCurrentLine) {
  PtySession probe(HW_LINE_PROBE_PATH);
  // The first move puts a "*" into the typed text on row 1; the ignored one writes its "*"
  // right after it, and the clear takes the rest of row 1 from there.
  const std::string commands = "move 3 1;move 5 45;clear";
  probe.Type(commands + "\r");
  ASSERT_TRUE(probe.WaitForScreen({"mo**", "[" + commands + "]"}, {5, 1}));
}

// --- The end of a run -------------------------------------------------------------------

TEST(LineProbe, QuitRestoresTheTerminalSettings) {
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type("abc\r");
  ASSERT_TRUE(probe.WaitForRow(2, "[abc]"));
  probe.Type("quit\r");
  std::optional<e2e::ExitStatus> status = probe.WaitForExit();
  ASSERT_TRUE(status.has_value()) << probe.Dump();
  EXPECT_EQ(*status, e2e::ExitStatus::Code(0));
  std::optional<termios> after = probe.CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(e2e::SameTerminalSettings(probe.SettingsBeforeStart(), *after));
}

TEST(LineProbe, HangUpEndsTheProgram) {
  PtySession probe(HW_LINE_PROBE_PATH);
  probe.Type("abc");
  ASSERT_TRUE(probe.WaitForRow(1, "abc"));
  probe.HangUp();
  std::optional<e2e::ExitStatus> status = probe.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the terminal was hung up";
  EXPECT_NE(*status, e2e::ExitStatus::Code(0));
}

TEST(LineProbe, EndOfPipedInputEndsWithStatus1) {
  e2e::PipeRun run = e2e::RunWithPipes(HW_LINE_PROBE_PATH, "");
  ASSERT_TRUE(run.status.has_value()) << "still running at the end of its input";
  EXPECT_EQ(*run.status, e2e::ExitStatus::Code(1)) << "stderr: " << run.err;
  EXPECT_EQ(run.err.rfind("hardy-weinberg: ", 0), 0u) << run.err;
}

}  // namespace
