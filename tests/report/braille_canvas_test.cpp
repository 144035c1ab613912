#include "report/braille_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Dot = std::pair<int, int>;  // x, y

// Every dot set on the canvas, read back cell by cell through the patterns' bits.
std::set<Dot> DotsOf(const BrailleCanvas& canvas) {
  std::set<Dot> dots;
  for (int row = 0; row < canvas.Rows(); ++row) {
    for (int column = 0; column < canvas.Columns(); ++column) {
      for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 4; ++dy) {
          if (canvas.Dots(column, row) & DotBit(dx, dy)) {
            dots.insert({2 * column + dx, 4 * row + dy});
          }
        }
      }
    }
  }
  return dots;
}

struct DotCase {
  int x;
  int y;
  const char* pattern;  // the braille pattern of that dot alone, as Unicode numbers the dots
};

TEST(BrailleCanvasTest, EachDotIsItsBrailleDot) {
  // Dots 1, 2, 3, 7 down the left column and 4, 5, 6, 8 down the right: U+2801, U+2802,
  // U+2804, U+2840 and U+2808, U+2810, U+2820, U+2880.
  const DotCase cases[] = {
      {0, 0, "⠁"}, {0, 1, "⠂"}, {0, 2, "⠄"}, {0, 3, "⡀"},
      {1, 0, "⠈"}, {1, 1, "⠐"}, {1, 2, "⠠"}, {1, 3, "⢀"},
  };
  for (const DotCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    BrailleCanvas canvas(1, 1);
    canvas.Plot(c.x, c.y, 0);
    EXPECT_EQ(canvas.BrailleRows(), std::vector<std::string>{c.pattern});
  }
  EXPECT_EQ(BraillePattern(0), " ");
  EXPECT_EQ(BraillePattern(0xFF), "⣿");
  EXPECT_EQ(BraillePattern(0x3F), "⠿");
}

TEST(BrailleCanvasTest, DotsFindTheirCells) {
  BrailleCanvas canvas(3, 2);
  canvas.Plot(3, 5, 0);  // cell (1, 1), right column, second row
  canvas.Plot(4, 0, 0);  // cell (2, 0), left column, top row
  canvas.Plot(5, 7, 0);  // cell (2, 1), right column, bottom row
  EXPECT_EQ(canvas.BrailleRows(), (std::vector<std::string>{"  ⠁", " ⠐⢀"}));
  // Off the grid: dropped, whatever side.
  canvas.Plot(-1, 0, 0);
  canvas.Plot(6, 0, 0);
  canvas.Plot(0, 8, 0);
  canvas.Plot(0, -1, 0);
  EXPECT_EQ(DotsOf(canvas), (std::set<Dot>{{3, 5}, {4, 0}, {5, 7}}));
}

struct LineCase {
  int x0, y0, x1, y1;
};

// A line's dots: both ends, one dot for each step along the longer axis, never further than half
// a dot from the true line across the shorter axis, and the same whichever end it starts from.
TEST(BrailleCanvasTest, LinesHaveNoGapsAndStayOnTheLine) {
  const LineCase cases[] = {
      {0, 0, 9, 0},  {0, 0, 0, 11}, {0, 0, 7, 7},  {0, 11, 9, 0}, {2, 3, 9, 5},
      {9, 1, 1, 10}, {4, 4, 4, 4},  {0, 11, 5, 0}, {1, 0, 8, 11}, {8, 2, 0, 3},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    BrailleCanvas forward(5, 3);
    forward.Line(c.x0, c.y0, c.x1, c.y1, 0);
    BrailleCanvas backward(5, 3);
    backward.Line(c.x1, c.y1, c.x0, c.y0, 0);
    const std::set<Dot> dots = DotsOf(forward);
    const int dx = c.x1 - c.x0;
    const int dy = c.y1 - c.y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(dots.size(), static_cast<std::size_t>(steps + 1));
    EXPECT_TRUE(dots.count({c.x0, c.y0}));
    EXPECT_TRUE(dots.count({c.x1, c.y1}));
    for (const Dot& dot : dots) {
      // Distance across the shorter axis from the exact line through both ends.
      if (std::abs(dx) >= std::abs(dy)) {
        const double y = c.y0 + static_cast<double>(dy) * (dot.first - c.x0) / (dx == 0 ? 1 : dx);
        EXPECT_LE(std::fabs(dot.second - y), 0.5) << dot.first << "," << dot.second;
      } else {
        const double x = c.x0 + static_cast<double>(dx) * (dot.second - c.y0) / dy;
        EXPECT_LE(std::fabs(dot.first - x), 0.5) << dot.first << "," << dot.second;
      }
    }
    // One dot per step: no two dots share a place along the longer axis.
    std::set<int> along;
    for (const Dot& dot : dots) along.insert(std::abs(dx) >= std::abs(dy) ? dot.first : dot.second);
    EXPECT_EQ(along.size(), dots.size());
    // Ties at half a dot may go either way; the dots may differ there, but never the count.
    EXPECT_EQ(DotsOf(backward).size(), dots.size());
  }
}

TEST(BrailleCanvasTest, LinesLeavingTheGridKeepTheirDotsInside) {
  BrailleCanvas canvas(2, 1);
  canvas.Line(-3, 1, 10, 1, 0);
  EXPECT_EQ(DotsOf(canvas), (std::set<Dot>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

struct StrokeCase {
  const char* name;
  std::vector<Dot> dots;  // within one cell
  char stroke;
};

TEST(BrailleCanvasTest, AsciiStrokesFollowTheDots) {
  const StrokeCase cases[] = {
      {"empty", {}, ' '},
      {"one column, whole", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, '|'},
      {"one column, three rows", {{1, 1}, {1, 2}, {1, 3}}, '|'},
      {"one column, every other dot", {{1, 0}, {1, 2}}, ':'},
      {"one column, ends only", {{0, 0}, {0, 3}}, ':'},
      {"rising", {{0, 3}, {1, 1}}, '/'},
      {"rising steeply", {{0, 3}, {0, 2}, {1, 1}, {1, 0}}, '/'},
      {"falling", {{0, 0}, {1, 2}}, '\\'},
      {"falling steeply", {{0, 0}, {0, 1}, {1, 2}, {1, 3}}, '\\'},
      {"both columns, tall", {{0, 0}, {0, 3}, {1, 0}, {1, 3}}, '|'},
      {"level on top", {{0, 0}, {1, 0}}, '"'},
      {"dot on top", {{1, 0}}, '\''},
      {"level, second row", {{0, 1}, {1, 1}}, '-'},
      {"level, third row", {{0, 2}, {1, 2}}, '-'},
      {"dot in the middle", {{0, 2}}, '-'},
      {"level at the bottom", {{0, 3}, {1, 3}}, '_'},
      {"dot at the bottom", {{1, 3}}, '.'},
      {"shallow rise at the bottom", {{0, 3}, {1, 2}, {1, 3}}, '_'},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CellDots dots = 0;
    for (const Dot& dot : c.dots) dots |= DotBit(dot.first, dot.second);
    EXPECT_EQ(AsciiStroke(dots), c.stroke);
  }
}

TEST(BrailleCanvasTest, AsciiRowsShowTheHighestInkOfACell) {
  BrailleCanvas canvas(3, 1);
  canvas.Line(0, 3, 5, 3, 0);  // a base line through every cell
  canvas.Line(2, 0, 2, 3, 1);  // an upright in the second cell
  canvas.Line(4, 3, 5, 2, 1);  // a rise over the base in the third
  EXPECT_EQ(canvas.AsciiRows(), std::vector<std::string>{"_|/"});
  // Braille shows all the dots.
  EXPECT_EQ(canvas.BrailleRows(), std::vector<std::string>{"⣀⣇⣠"});
  EXPECT_EQ(canvas.Inks(0, 0), 1u);
  EXPECT_EQ(canvas.Inks(1, 0), 3u);
}

TEST(BrailleCanvasTest, PutTextHidesTheDots) {
  BrailleCanvas canvas(6, 1);
  canvas.Line(0, 1, 11, 1, 0);
  canvas.Put(1, 0, "O", 2);
  canvas.Put(3, 0, "A/B", 3);
  EXPECT_EQ(canvas.BrailleRows(), std::vector<std::string>{"⠒O⠒A/B"});
  EXPECT_EQ(canvas.AsciiRows(), std::vector<std::string>{"-O-A/B"});
  EXPECT_TRUE(canvas.HoldsText(1, 0));
  EXPECT_FALSE(canvas.HoldsText(2, 0));
  EXPECT_EQ(canvas.Inks(1, 0), (1u << 0) | (1u << 2));
  EXPECT_EQ(canvas.Inks(5, 0), (1u << 0) | (1u << 3));
}

struct PutCase {
  const char* name;
  const char* text;
  int column;
  const char* row;  // the one row, braille, after the text is put on an empty 4-cell canvas
};

// Text from outside keeps its cells: wide characters take two, marks join the character before,
// controls show in caret form, and nothing runs past the last column.
TEST(BrailleCanvasTest, PutTextTakesItsCells) {
  const PutCase cases[] = {
      {"plain", "ab", 1, " ab "},
      {"cut at the edge", "abcdef", 2, "  ab"},
      {"wide", "\xe4\xb8\xad", 0, "\xe4\xb8\xad  "},
      {"wide cut whole at the edge", "x\xe4\xb8\xad", 2, "  x "},
      {"combining mark", "e\xcc\x81", 0, "e\xcc\x81   "},
      {"combining mark alone", "\xcc\x81", 1, "  \xcc\x81  "},
      {"control", "\x01", 0, "^A  "},
      {"tab", "\t", 1, " ^I "},
      {"C1 control, too long", "\xc2\x9b", 0, "    "},
      {"not UTF-8", "\xff", 3, "   \xef\xbf\xbd"},
  };
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BrailleCanvas canvas(4, 1);
    canvas.Put(c.column, 0, c.text, 0);
    EXPECT_EQ(canvas.BrailleRows(), std::vector<std::string>{c.row});
  }
  BrailleCanvas wide(4, 1);
  wide.Plot(3, 0, 0);
  wide.Put(0, 0, "\xe4\xb8\xad", 1);
  // The wide character's second cell shows nothing of its own, dots included.
  EXPECT_TRUE(wide.HoldsText(1, 0));
  EXPECT_EQ(wide.BrailleRows(), std::vector<std::string>{"\xe4\xb8\xad  "});
}

}  // namespace
