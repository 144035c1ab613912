// The escaped form: a table of bytes at the edges of printable UTF-8, and every random byte
// string read back to itself through a plain reader of the form written here.
#include "text/escaped_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

TEST(EscapedTextTest, PrintableCharactersStayAndEveryOtherByteIsEscaped) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"rs123_A-B.1", "rs123_A-B.1"},
      {"locus one", "locus one"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there", "tab\\x09here"},
      {"cr\r", "cr\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\\x1b", "\\\\x1b"},  // a name that looks escaped reads back as itself
      {"G\xc3\xa9n\xc3\xa8", "G\xc3\xa9n\xc3\xa8"},  // é, è
      {"\xe2\x80\x8b", "\xe2\x80\x8b"},              // U+200B: valid, not a control
      {"\xf0\x9f\xa7\xac", "\xf0\x9f\xa7\xac"},      // U+1F9EC
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},            // U+009B, the C1 introducer of a sequence
      {"\xc2\x85", "\\xc2\\x85"},  // U+0085, a C1 line end
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xe2\x82", "\\xe2\\x82"},           // cut short
      {"\xe2\x82"
       "A",
       "\\xe2\\x82A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapedForm(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(IsPlainText(c.text), c.text == c.escaped) << c.escaped;
  }
}

// The form as a reader of the file would undo it.
std::string Unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
    } else if (text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else {
      EXPECT_EQ(text[i + 1], 'x');
      bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    }
  }
  return bytes;
}

TEST(EscapedTextTest, EveryByteStringReadsBackAndNoControlByteIsLeft) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 12, '\0');
    // Mostly bytes near the edges: controls, ASCII, lead and continuation bytes.
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random());
    const std::string escaped = EscapedForm(text);
    ASSERT_EQ(Unescaped(escaped), text);
    for (const char c : escaped) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << escaped;
    }
  }
}

TEST(EscapedTextTest, QuotedFormCountsCharactersNotBytes) {
  EXPECT_EQ(QuotedForm("x"), "'x'");
  EXPECT_EQ(QuotedForm(""), "''");
  EXPECT_EQ(QuotedForm("\xc3\xa9\x01"
                       "abc",
                       3),
            "'\xc3\xa9\\x01a...'");
  EXPECT_EQ(QuotedForm(std::string(40, 'n')), "'" + std::string(40, 'n') + "'");
  EXPECT_EQ(QuotedForm(std::string(41, 'n')), "'" + std::string(40, 'n') + "...'");
}

}  // namespace
