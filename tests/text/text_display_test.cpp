// DecodeFirst, CodePointCells, FirstGlyph: tables of byte sequences at the edges of UTF-8, and
// a walk over every short byte string checked against a slow, obvious decoder.
#include "text/text_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  Utf8Status status;
  char32_t code_point;  // with kCharacter
  int length;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeFirstTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFirstTest, GivesTheCharacterOrRefusesTheFirstByte) {
  const DecodeCase& c = GetParam();
  const Utf8Character character = DecodeFirst(c.bytes);
  EXPECT_EQ(character.status, c.status);
  EXPECT_EQ(character.length, c.length);
  if (c.status == Utf8Status::kCharacter) {
    EXPECT_EQ(static_cast<uint32_t>(character.code_point), static_cast<uint32_t>(c.code_point));
  }
}

std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeFirstTest,
    testing::Values(
        // The first and last code point of every length.
        DecodeCase{"Nul", std::string(1, '\0'), Utf8Status::kCharacter, 0, 1},
        DecodeCase{"Del", "\x7f", Utf8Status::kCharacter, 0x7F, 1},
        DecodeCase{"FirstTwoByte", "\xc2\x80", Utf8Status::kCharacter, 0x80, 2},
        DecodeCase{"LastTwoByte", "\xdf\xbf", Utf8Status::kCharacter, 0x7FF, 2},
        DecodeCase{"FirstThreeByte", "\xe0\xa0\x80", Utf8Status::kCharacter, 0x800, 3},
        DecodeCase{"LastBeforeSurrogates", "\xed\x9f\xbf", Utf8Status::kCharacter, 0xD7FF, 3},
        DecodeCase{"FirstAfterSurrogates", "\xee\x80\x80", Utf8Status::kCharacter, 0xE000, 3},
        DecodeCase{"LastThreeByte", "\xef\xbf\xbf", Utf8Status::kCharacter, 0xFFFF, 3},
        DecodeCase{"FirstFourByte", "\xf0\x90\x80\x80", Utf8Status::kCharacter, 0x10000, 4},
        DecodeCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", Utf8Status::kCharacter, 0x10FFFF, 4},
        DecodeCase{"OnlyTheFirstCharacter", "\xc3\xa9x", Utf8Status::kCharacter, 0xE9, 2},
        // Overlong forms: ESC in two, three and four bytes, and the longest overlong of each.
        DecodeCase{"OverlongEscInTwo", "\xc0\x9b", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"OverlongTwoByte", "\xc1\xbf", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"OverlongEscInThree", "\xe0\x80\x9b", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"OverlongThreeByte", "\xe0\x9f\xbf", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"OverlongFourByte", "\xf0\x8f\xbf\xbf", Utf8Status::kInvalid, 0, 1},
        // Surrogates, and what lies above U+10FFFF.
        DecodeCase{"FirstSurrogate", "\xed\xa0\x80", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"LastSurrogate", "\xed\xbf\xbf", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"LeadF5", "\xf5\x80\x80\x80", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"ByteFF", "\xff", Utf8Status::kInvalid, 0, 1},
        // Stray continuation bytes, and sequences that another byte breaks off.
        DecodeCase{"StrayContinuation", "\x80", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"LastContinuation", "\xbf\xbf", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"BrokenByAscii", "\xe2\x82Z", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"BrokenByALead", "\xc3\xc3\xa9", Utf8Status::kInvalid, 0, 1},
        DecodeCase{"ThirdByteOutOfRange", "\xe2\x82\xc0", Utf8Status::kInvalid, 0, 1},
        // Cut short at the end: it may yet become whole.
        DecodeCase{"UnfinishedTwoByte", "\xc3", Utf8Status::kUnfinished, 0, 1},
        DecodeCase{"UnfinishedThreeByte", "\xe2\x82", Utf8Status::kUnfinished, 0, 2},
        DecodeCase{"UnfinishedFourByte", "\xf0\x9f\x98", Utf8Status::kUnfinished, 0, 3}),
    CaseName);

TEST(CodePointCellsTest, TakesTheWidthsOfTheCLibrary) {
  struct Case {
    char32_t code_point;
    int cells;
  };
  // The test runs under the "C" locale, as the program does: the widths must not depend on it.
  const Case cases[] = {
      {U'a', 1},   {0xE9, 1},  {0x4E2D, 2}, {0x1F600, 2}, {0x0301, 0}, {0x200B, 0},
      {0xFFFD, 1}, {0x9B, -1}, {0x85, -1},  {0x1B, -1},   {0x7F, -1},  {0x2028, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePointCells(c.code_point), c.cells)
        << "U+" << std::hex << static_cast<uint32_t>(c.code_point);
  }
}

// The widths read through LOCPATH, in a process of its own, since the locale is opened once per
// process. The C library keeps a copy of the path list that it never frees: the leak check of
// the checked build must not end the process with a report for it, whatever the environment
// that runs the tests sets.
TEST(CodePointCellsDeathTest, LocaleFromLocpathEndsTheProcessCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("LOCPATH", "/usr/lib/locale", 1);
        const int cells = CodePointCells(0x4E2D);
        std::exit(cells == 2 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

struct GlyphCase {
  const char* name;
  std::string text;
  GlyphKind kind;
  int length;
  int cells;
  std::string shown;
};

void PrintTo(const GlyphCase& c, std::ostream* out) { *out << c.name; }

class FirstGlyphTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(FirstGlyphTest, ShowsTheFirstCharacterSafely) {
  const GlyphCase& c = GetParam();
  const Glyph glyph = FirstGlyph(c.text);
  EXPECT_EQ(glyph.kind, c.kind);
  EXPECT_EQ(glyph.length, c.length);
  if (c.kind == GlyphKind::kText) {
    EXPECT_EQ(glyph.cells, c.cells);
    EXPECT_EQ(glyph.Shown(c.text), c.shown);
  }
}

std::string GlyphName(const testing::TestParamInfo<GlyphCase>& info) { return info.param.name; }

const std::string kReplacement = "\xef\xbf\xbd";

INSTANTIATE_TEST_SUITE_P(
    Glyphs, FirstGlyphTest,
    testing::Values(
        GlyphCase{"Letter", "ab", GlyphKind::kText, 1, 1, "a"},
        GlyphCase{"Tab", "\tb", GlyphKind::kTab, 1, 0, ""},
        GlyphCase{"LineFeed", "\n", GlyphKind::kLineEnd, 1, 0, ""},
        GlyphCase{"C0InCaretForm", "\x01", GlyphKind::kText, 1, 2, "^A"},
        GlyphCase{"EscInCaretForm", "\x1b[2J", GlyphKind::kText, 1, 2, "^["},
        GlyphCase{"CarriageReturnInCaretForm", "\r", GlyphKind::kText, 1, 2, "^M"},
        GlyphCase{"DelInCaretForm", "\x7f", GlyphKind::kText, 1, 2, "^?"},
        GlyphCase{"NulInCaretForm", std::string(1, '\0'), GlyphKind::kText, 1, 2, "^@"},
        GlyphCase{"AccentedLetter", "\xc3\xa9t\xc3\xa9", GlyphKind::kText, 2, 1, "\xc3\xa9"},
        GlyphCase{"WideCharacter", "\xe4\xb8\xad", GlyphKind::kText, 3, 2, "\xe4\xb8\xad"},
        GlyphCase{"CombiningMark", "\xcc\x81", GlyphKind::kText, 2, 0, "\xcc\x81"},
        GlyphCase{"Emoji", "\xf0\x9f\x98\x80", GlyphKind::kText, 4, 2, "\xf0\x9f\x98\x80"},
        // C1 controls and other code points that print nothing of their own.
        GlyphCase{"Csi",
                  "\xc2\x9b"
                  "2J",
                  GlyphKind::kText, 2, 8, "<U+009B>"},
        GlyphCase{"NextLine", "\xc2\x85", GlyphKind::kText, 2, 8, "<U+0085>"},
        GlyphCase{"FirstC1", "\xc2\x80", GlyphKind::kText, 2, 8, "<U+0080>"},
        GlyphCase{"LastC1", "\xc2\x9f", GlyphKind::kText, 2, 8, "<U+009F>"},
        GlyphCase{"LineSeparator", "\xe2\x80\xa8", GlyphKind::kText, 3, 8, "<U+2028>"},
        GlyphCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", GlyphKind::kText, 4, 10, "<U+10FFFF>"},
        GlyphCase{"NoBreakSpacePrints", "\xc2\xa0", GlyphKind::kText, 2, 1, "\xc2\xa0"},
        // A byte of no valid character: one U+FFFD each, the rest is read anew.
        GlyphCase{"ByteFF", "\xff", GlyphKind::kText, 1, 1, kReplacement},
        GlyphCase{"OverlongEsc", "\xe0\x80\x9b", GlyphKind::kText, 1, 1, kReplacement},
        GlyphCase{"Surrogate", "\xed\xa0\x80", GlyphKind::kText, 1, 1, kReplacement},
        GlyphCase{"AboveU10FFFF", "\xf4\x90\x80\x80", GlyphKind::kText, 1, 1, kReplacement},
        GlyphCase{"StrayContinuation", "\x9b", GlyphKind::kText, 1, 1, kReplacement},
        GlyphCase{"CutShortAtTheEnd", "\xe2\x82", GlyphKind::kText, 1, 1, kReplacement}),
    GlyphName);

// The slow, obvious reading of the first character: the code point that the lead byte's bits
// announce, accepted only when it is written in the fewest bytes, is no surrogate and is at
// most U+10FFFF. Returns the length, or 0 when the bytes form no character.
int ObviousCharacterLength(std::string_view bytes, char32_t* code_point) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  int length = 0;
  if (lead < 0x80)
    length = 1;
  else if ((lead & 0xE0) == 0xC0)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0)
    length = 4;
  if (length == 0 || bytes.size() < static_cast<std::size_t>(length)) return 0;
  char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    if ((byte & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *code_point = value;
  return length;
}

// Walks `text` glyph by glyph as the screen does and checks what it would write: valid UTF-8,
// no control character but tab and line feed, no C1 control, and the text's own bytes
// wherever they are a printable character.
void ExpectShownSafely(const std::string& text) {
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = std::string_view(text).substr(at);
    const Glyph glyph = FirstGlyph(rest);
    ASSERT_GE(glyph.length, 1);
    ASSERT_LE(static_cast<std::size_t>(glyph.length), rest.size());
    char32_t code_point = 0;
    const int length = ObviousCharacterLength(rest, &code_point);
    if (length == 0) {
      ASSERT_EQ(glyph.length, 1) << "at byte " << at;
    } else {
      ASSERT_EQ(glyph.length, length) << "at byte " << at;
      const bool printable = (code_point >= 0x20 && code_point < 0x7F) ||
                             (code_point >= 0xA0 && CodePointCells(code_point) >= 0);
      if (printable) {
        ASSERT_EQ(glyph.stand_in_length, 0) << "printable character at " << at;
      }
    }
    if (glyph.kind == GlyphKind::kText) shown += glyph.Shown(rest);
    at += static_cast<std::size_t>(glyph.length);
  }
  for (std::size_t i = 0; i < shown.size();) {
    char32_t code_point = 0;
    const int length = ObviousCharacterLength(std::string_view(shown).substr(i), &code_point);
    ASSERT_GT(length, 0) << "invalid UTF-8 at byte " << i << " of what is shown";
    ASSERT_FALSE(code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0))
        << "control character U+" << std::hex << static_cast<uint32_t>(code_point) << " shown";
    i += static_cast<std::size_t>(length);
  }
}

TEST(FirstGlyphTest, EveryShortByteStringShowsAsValidPrintableText) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string text = {static_cast<char>(first), static_cast<char>(second)};
      ExpectShownSafely(text);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  // Three bytes after each lead byte whose second byte has a range of its own.
  for (int lead : {0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4}) {
    for (int second = 0x70; second < 0xD0; ++second) {
      for (int third = 0x70; third < 0xD0; ++third) {
        const std::string text = {static_cast<char>(lead), static_cast<char>(second),
                                  static_cast<char>(third), '\x80'};
        ExpectShownSafely(text);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty names the character set;
// none is the C locale.
TEST(LocaleIsUtf8Test, TakesTheFirstNamedLocale) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
      {nullptr, nullptr, "fr_FR.ISO-8859-1", false},
      {nullptr, nullptr, "en_US", false},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "en_US.UTF-16", false},
      {nullptr, nullptr, "", false},
      {"", "", "C.UTF-8", true},
      {"C", nullptr, "en_GB.UTF-8", false},
      {nullptr, "C", "en_GB.UTF-8", false},
      {"en_GB.UTF-8", "C", "C", true},
      {nullptr, "ja_JP.eucJP", "en_GB.UTF-8", false},
      {nullptr, "ja_JP.Utf-8", nullptr, true},
  };
  for (const LocaleCase& c : cases) {
    EXPECT_EQ(LocaleIsUtf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
