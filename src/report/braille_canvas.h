// A picture in dots on a grid of character cells, 2 dots wide and 4 high each, shown as braille
// patterns (U+2800..U+28FF, one cell wide on every terminal) or, for terminals that cannot show
// them, as ASCII characters that follow the same strokes. Letters put in a cell replace its dots.
// Pure and deterministic: the same drawing gives the same rows to the byte.
#ifndef HW_REPORT_BRAILLE_CANVAS_H_
#define HW_REPORT_BRAILLE_CANVAS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The dots of one cell as the bits of its braille pattern: dots 1, 2, 3 and 7 down the left
// column are bits 0, 1, 2 and 6, dots 4, 5, 6 and 8 down the right column bits 3, 4, 5 and 7.
using CellDots = uint8_t;

// The bit of the dot at (`column` 0..1, `row` 0..3) of a cell, counted from its top left.
CellDots DotBit(int column, int row);
// The UTF-8 text of the braille pattern U+2800 + `dots`; a cell without dots is a blank.
std::string BraillePattern(CellDots dots);
// The ASCII character nearest to the stroke that `dots` draw in a cell: ' ' without dots; '|'
// for a stroke down one column, ':' for one with gaps; '/' and '\' for a stroke that rises or
// falls by a dot or more across the two columns; otherwise a level stroke by its height: '\''
// or '"' high, '-' in the middle, '.' or '_' low (one column or both).
char AsciiStroke(CellDots dots);

class BrailleCanvas {
 public:
  // A grid of `columns` x `rows` cells, all empty.
  BrailleCanvas(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int DotColumns() const { return 2 * columns_; }
  int DotRows() const { return 4 * rows_; }

  // Sets the dot at (x, y), counted in dots from 0 at the top left, drawn in `ink` (0..15): the
  // inks say which marks a cell carries, for colour, and rank them: where several meet in a
  // cell, the ASCII rows, which have one stroke to a cell, show the highest ink's dots alone. A
  // dot outside the grid is dropped.
  void Plot(int x, int y, int ink);
  // Every dot of the straight line from (x0, y0) to (x1, y1), both ends included, one dot per
  // step along the longer axis (Bresenham's), so that the line has no gaps.
  void Line(int x0, int y0, int x1, int y1, int ink);
  // Puts `text` from the cell at (`column`, `row`) rightwards, each character in the cells it
  // takes, in its printable form (text_display.h), hiding the dots there. A character that
  // would run past the last column is dropped with all that follows.
  void Put(int column, int row, std::string_view text, int ink);

  // The dots of a cell in every ink, and in one.
  CellDots Dots(int column, int row) const;
  CellDots InkDots(int column, int row, int ink) const { return At(column, row).dots[ink]; }
  // The inks that reach a cell as bits (1 << ink), dots and text alike.
  uint16_t Inks(int column, int row) const { return At(column, row).inks; }
  // Whether text put in the cell hides its dots (the second cell of a wide character included).
  bool HoldsText(int column, int row) const { return At(column, row).covered; }

  // What a cell shows: the text put there (empty for a wide character's second cell), else its
  // braille pattern (a blank without dots) or, with `braille` false, the AsciiStroke of its
  // highest ink's dots.
  std::string CellText(int column, int row, bool braille) const;
  // One text per row, every cell written: braille patterns for the dots, blanks for empty
  // cells, put text as it was put.
  std::vector<std::string> BrailleRows() const;
  // The same rows with the AsciiStroke of the cell's highest ink in place of each pattern.
  std::vector<std::string> AsciiRows() const;

 private:
  static constexpr int kInks = 16;

  struct Cell {
    CellDots dots[kInks] = {};  // by ink
    uint16_t inks = 0;
    bool covered = false;  // text lies over the cell; `text` empty for a wide character's second
    std::string text;
  };

  Cell& At(int column, int row) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  std::vector<std::string> Render(bool braille) const;

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
};

#endif  // HW_REPORT_BRAILLE_CANVAS_H_
