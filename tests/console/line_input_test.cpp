// What the screen's keyboard reads through a console: the bytes a line holds, whatever its echo
// showed, the codes of single keys, and where a key ends its line, typed on a scripted terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "support/scripted_console.h"

namespace {

const std::string kAcute = "\xcc\x81";  // U+0301, a combining mark

// The bytes in hex, "4D C2 9B".
std::string Hex(std::string_view bytes) {
  std::string hex;
  for (char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02X" : " %02X",
                  static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

// Names each case of a table after its `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& case_info) const {
    return case_info.param.name;
  }
};

// What the line holds is what was typed, byte for byte, whatever its echo showed.
struct BytesCase {
  const char* name;
  std::string typed;  // before ENTER
  std::string hex;
};

class LineBytesTest : public testing::TestWithParam<BytesCase> {};

TEST_P(LineBytesTest, TheLineKeepsTheTypedBytes) {
  const BytesCase& c = GetParam();
  hwtest::ScriptedConsole console;
  Screen screen(console);
  console.Type(c.typed + "\r");
  EXPECT_EQ(Hex(screen.ReadLine()), c.hex);
}

INSTANTIATE_TEST_SUITE_P(Console, LineBytesTest,
                         testing::Values(BytesCase{"C1Control",
                                                   "Mus\xc2\x9b"
                                                   "2J",
                                                   "4D 75 73 C2 9B 32 4A"},
                                         // A one-byte allele symbol may be any byte.
                                         BytesCase{"LoneInvalidByte", "\xff", "FF"},
                                         BytesCase{"LoneContinuationByte", "\x9b", "9B"},
                                         BytesCase{"OverlongEsc", "\xe0\x80\x9b", "E0 80 9B"},
                                         BytesCase{"CutShortThenBackspace", "a\xe2\x82\x7fZ",
                                                   "61 E2 5A"},
                                         BytesCase{"CutShortAtTheEnd", "a\xe2\x82", "61 E2 82"},
                                         BytesCase{"CombiningMark", "e" + kAcute, "65 CC 81"}),
                         CaseName());

struct KeyCase {
  const char* name;
  std::string typed;
  std::string codes;
};

class KeyCodeTest : public testing::TestWithParam<KeyCase> {};

// A key typed alone (one burst) gives its code, or 0 and its scan code: whole from ReadKey, or
// one code at a time from ReadKeyCode. Either way the key is read whole, so nothing of it
// reaches the line read next.
TEST_P(KeyCodeTest, GivesTheCodesWholeOrOneAtATime) {
  const KeyCase& c = GetParam();
  for (const bool whole : {true, false}) {
    hwtest::ScriptedConsole console;
    Screen screen(console);
    console.Type(c.typed);
    console.Type("ok\r");
    const Key key = whole ? screen.ReadKey() : Key{screen.ReadKeyCode(), 0};
    std::string codes = std::to_string(key.code);
    if (key.code == 0) {
      codes += " " + std::to_string(whole ? key.scan : screen.ReadKeyCode());
    }
    EXPECT_EQ(codes, c.codes) << (whole ? "ReadKey" : "ReadKeyCode");
    EXPECT_EQ(screen.ReadLine(), "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(Console, KeyCodeTest,
                         testing::Values(KeyCase{"F1", "\x1bOP", "0 59"},
                                         KeyCase{"Up", "\x1b[A", "0 72"},
                                         KeyCase{"LoneEsc", "\x1b", "27"},
                                         KeyCase{"Enter", "\r", "13"},
                                         KeyCase{"Letter", "a", "97"}),
                         CaseName());

// A key leads to a new screen: where the window cannot be cleared (a terminal without escapes)
// its line ends, so that the next title does not run into the prompt; a terminal that clears
// and a piped run (whose key ends its line already) get nothing more.
TEST(KeyLineTest, EndsOnlyWhereTheWindowCannotBeCleared) {
  const struct {
    const char* name;
    hwtest::ConsoleKind kind;
    std::string output;
  } cases[] = {
      {"colour terminal", hwtest::kColourTerminal, "Hit a key... Title"},
      {"dumb terminal", {true, true, false, false, {80, 25}}, "Hit a key... \nTitle"},
      {"pipes", hwtest::kPipes, "Hit a key... \nTitle"},
  };
  for (const auto& c : cases) {
    hwtest::ScriptedConsole console(c.kind);
    Screen screen(console);
    console.Type("w");
    screen.Write("Hit a key... ");
    EXPECT_EQ(screen.ReadKey().code, 'w') << c.name;
    screen.EndKeyLine();
    screen.EndKeyLine();  // once for each key
    screen.Write("Title");
    EXPECT_EQ(console.output(), c.output) << c.name;
  }
}

}  // namespace
