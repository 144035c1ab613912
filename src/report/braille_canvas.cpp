#include "report/braille_canvas.h"

#include <cassert>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_display.h"

namespace {

// Unicode's braille dot order: dots 1 to 3 down the left column, 4 to 6 down the right, then
// dots 7 and 8 below them, added later to the six-dot patterns.
constexpr CellDots kDotBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// The rows (bit r for row r) that a cell's dots take in one of its columns.
unsigned ColumnRows(CellDots dots, int column) {
  unsigned rows = 0;
  for (int row = 0; row < 4; ++row) {
    if (dots & kDotBits[column][row]) rows |= 1u << row;
  }
  return rows;
}

struct RowSpread {
  int count = 0;
  int top = 4;
  int bottom = -1;
  int sum = 0;  // of the rows, for the mean
};

RowSpread SpreadOf(unsigned rows) {
  RowSpread spread;
  for (int row = 0; row < 4; ++row) {
    if (!(rows & (1u << row))) continue;
    ++spread.count;
    spread.sum += row;
    if (row < spread.top) spread.top = row;
    spread.bottom = row;
  }
  return spread;
}

double Mean(const RowSpread& spread) { return static_cast<double>(spread.sum) / spread.count; }

}  // namespace

CellDots DotBit(int column, int row) {
  assert(column >= 0 && column < 2 && row >= 0 && row < 4);
  return kDotBits[column][row];
}

std::string BraillePattern(CellDots dots) {
  if (dots == 0) return " ";
  // U+2800 + dots in UTF-8: 1110'0010, 10'1000'dd, 10'dddddd.
  const std::string pattern = {static_cast<char>(0xE2), static_cast<char>(0xA0 | (dots >> 6)),
                               static_cast<char>(0x80 | (dots & 0x3F))};
  return pattern;
}

char AsciiStroke(CellDots dots) {
  if (dots == 0) return ' ';
  const unsigned left = ColumnRows(dots, 0);
  const unsigned right = ColumnRows(dots, 1);
  const RowSpread all = SpreadOf(left | right);
  const bool both_columns = left != 0 && right != 0;
  const bool tall = all.bottom - all.top >= 2;
  if (both_columns) {
    // y grows downwards: a left column lower than the right one rises to the right.
    const double rise = Mean(SpreadOf(left)) - Mean(SpreadOf(right));
    if (rise >= 1) return '/';
    if (rise <= -1) return '\\';
    if (tall) return '|';
  } else if (tall) {
    return all.count == all.bottom - all.top + 1 ? '|' : ':';
  }
  // A level stroke, by the mean height of its dots over both columns.
  const double mean = static_cast<double>(SpreadOf(left).sum + SpreadOf(right).sum) /
                      (SpreadOf(left).count + SpreadOf(right).count);
  if (mean < 1) return both_columns ? '"' : '\'';
  if (mean > 2) return both_columns ? '_' : '.';
  return '-';
}

BrailleCanvas::BrailleCanvas(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {
  assert(columns > 0 && rows > 0);
}

CellDots BrailleCanvas::Dots(int column, int row) const {
  CellDots dots = 0;
  for (CellDots ink_dots : At(column, row).dots) dots |= ink_dots;
  return dots;
}

void BrailleCanvas::Plot(int x, int y, int ink) {
  assert(ink >= 0 && ink < kInks);
  if (x < 0 || y < 0 || x >= DotColumns() || y >= DotRows()) return;
  Cell& cell = At(x / 2, y / 4);
  cell.dots[ink] |= kDotBits[x % 2][y % 4];
  cell.inks |= static_cast<uint16_t>(1u << ink);
}

void BrailleCanvas::Line(int x0, int y0, int x1, int y1, int ink) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int step_x = x0 < x1 ? 1 : -1;
  const int step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(x0, y0, ink);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
}

void BrailleCanvas::Put(int column, int row, std::string_view text, int ink) {
  assert(ink >= 0 && ink < kInks);
  if (row < 0 || row >= rows_ || column < 0) return;
  const auto ink_bit = static_cast<uint16_t>(1u << ink);
  int at = column;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    std::string shown(glyph.Shown(text));
    int cells = glyph.cells;
    if (glyph.kind != GlyphKind::kText) {
      // A tab or a line end would move the rest of the row: its caret form stands in.
      shown = glyph.kind == GlyphKind::kTab ? "^I" : "^J";
      cells = 2;
    }
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
    if (cells == 0) {
      // A mark that joins the character before it; alone it sits on a blank.
      if (at == column) {
        shown.insert(0, " ");
        cells = 1;
      } else {
        At(at - 1, row).text += shown;
        continue;
      }
    }
    if (at + cells > columns_) return;
    if (cells == static_cast<int>(shown.size()) && IsAllPrintableAscii(shown)) {
      // ASCII stand-ins and plain ASCII: one byte to a cell.
      for (char c : shown) {
        Cell& cell = At(at++, row);
        cell.covered = true;
        cell.inks |= ink_bit;
        cell.text.assign(1, c);
      }
      continue;
    }
    for (int i = 0; i < cells; ++i) {
      Cell& cell = At(at + i, row);
      cell.covered = true;
      cell.inks |= ink_bit;
      cell.text = i == 0 ? shown : std::string();
    }
    at += cells;
  }
}

std::string BrailleCanvas::CellText(int column, int row, bool braille) const {
  const Cell& cell = At(column, row);
  if (cell.covered) return cell.text;
  if (braille) return BraillePattern(Dots(column, row));
  int ink = kInks - 1;
  while (ink > 0 && cell.dots[ink] == 0) --ink;
  return std::string(1, AsciiStroke(cell.dots[ink]));
}

std::vector<std::string> BrailleCanvas::Render(bool braille) const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    std::string line;
    for (int column = 0; column < columns_; ++column) line += CellText(column, row, braille);
    rows.push_back(std::move(line));
  }
  return rows;
}

std::vector<std::string> BrailleCanvas::BrailleRows() const { return Render(true); }

std::vector<std::string> BrailleCanvas::AsciiRows() const { return Render(false); }
