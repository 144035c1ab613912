// LineBuilder against the same pieces written one by one through screen.h: the same bytes and
// the same cursor offset after them, whatever the pieces hold and however long the line grows.
#include "console/line_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace {

enum class Piece { kAscii, kUser };

struct Part {
  Piece piece;
  std::string text;
};

struct Written {
  std::string bytes;
  int offset_after = 0;
};

// Writes `parts` (after `lead`, some text already on the line) one by one or through a builder,
// with a line end at the close when `end_line`, and returns what came out.
Written WriteParts(const std::string& lead, const std::vector<Part>& parts, bool end_line,
                   bool through_builder) {
  std::string sink;
  CaptureOutputForTest(&sink);
  WriteLineEnd();  // column 1, whatever an earlier test left
  Write(lead);
  if (through_builder) {
    LineBuilder line;
    for (const Part& part : parts) {
      if (part.piece == Piece::kAscii) {
        line.Append(part.text);
      } else {
        line.AppendUserText(part.text);
      }
    }
    if (end_line) {
      line.WriteLine();
    } else {
      line.Write();
    }
  } else {
    for (const Part& part : parts) {
      if (part.piece == Piece::kAscii) {
        WriteAscii(part.text);
      } else {
        Write(part.text);
      }
    }
    if (end_line) WriteLineEnd();
  }
  const int offset = CursorOffset();
  CaptureOutputForTest(nullptr);
  return {sink, offset};
}

struct BuilderCase {
  const char* what;
  std::string lead;
  std::vector<Part> parts;
};

class LineBuilderTest : public testing::TestWithParam<BuilderCase> {};

TEST_P(LineBuilderTest, WritesWhatThePiecesWrittenOneByOneWrite) {
  const BuilderCase& c = GetParam();
  for (bool end_line : {false, true}) {
    const Written alone = WriteParts(c.lead, c.parts, end_line, /*through_builder=*/false);
    const Written built = WriteParts(c.lead, c.parts, end_line, /*through_builder=*/true);
    EXPECT_EQ(built.bytes, alone.bytes) << c.what << (end_line ? ", line ended" : "");
    EXPECT_EQ(built.offset_after, alone.offset_after) << c.what;
  }
}

const std::string kLong(150, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderTest,
    testing::Values(
        BuilderCase{"nothing", "", {}},
        BuilderCase{"a Punnett line",
                    "",
                    {{Piece::kAscii, "  | "},
                     {Piece::kUser, "A"},
                     {Piece::kAscii, " |    "},
                     {Piece::kUser, "A"},
                     {Piece::kAscii, "/"},
                     {Piece::kUser, "a"},
                     {Piece::kAscii, "    |"}}},
        // Symbols that are no printable ASCII: a control character, a byte of no character,
        // a C1 control, a character of two bytes, a combining mark and a wide character.
        BuilderCase{"stand-ins between labels",
                    "",
                    {{Piece::kAscii, "  "},
                     {Piece::kUser, "\x01"},
                     {Piece::kAscii, "/"},
                     {Piece::kUser, "\xff"},
                     {Piece::kAscii, " = "},
                     {Piece::kUser, "\xc2\x9b"},
                     {Piece::kUser, "\xc3\xa9"},
                     {Piece::kUser, "e\xcc\x81"},
                     {Piece::kUser, "\xe6\xbc\xa2"},
                     {Piece::kAscii, "."}}},
        // A byte cut short at the end of a symbol stands alone, as in the whole name.
        BuilderCase{"a lead byte cut short", "", {{Piece::kUser, "\xc3"}, {Piece::kAscii, "/a"}}},
        // Tab stops and a wide character at the row's edge depend on the column reached, so
        // the text built before them must be counted first.
        BuilderCase{"tabs after built text",
                    "ab",
                    {{Piece::kAscii, "Genotype "},
                     {Piece::kUser, "\t"},
                     {Piece::kAscii, "x"},
                     {Piece::kUser, "y\tz"}}},
        BuilderCase{"a wide character at the last column",
                    std::string(75, '.'),
                    {{Piece::kAscii, "abcd"}, {Piece::kUser, "\xe6\xbc\xa2"}}},
        BuilderCase{
            "a line feed in user text",
            "",
            {{Piece::kAscii, "before "}, {Piece::kUser, "a\nb"}, {Piece::kAscii, " after"}}},
        // Longer than the builder's buffer, in small pieces and in one.
        BuilderCase{"a line past the buffer in pieces",
                    "",
                    {{Piece::kAscii, kLong},
                     {Piece::kUser, kLong},
                     {Piece::kAscii, "|"},
                     {Piece::kUser, kLong}}},
        BuilderCase{
            "one piece past the buffer",
            "",
            {{Piece::kAscii, "<"}, {Piece::kAscii, kLong + kLong + kLong}, {Piece::kAscii, ">"}}}));

}  // namespace
