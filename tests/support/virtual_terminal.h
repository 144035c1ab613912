// A small terminal for tests: it renders what the program writes into rows of cells, with the
// cursor and each cell's foreground colour, as a terminal of the xterm kind with automatic
// margins shows it. It knows the sequences the program writes (cursor position, cursor up,
// cursor column, erase in line, erase the display, colours) and the controls LF (taken as CR
// LF, as a terminal's output processing sends it), CR, BS and TAB; everything else is passed
// over. The pseudo-terminal tests check the same screens on a real terminal emulator.
#ifndef HW_TESTS_SUPPORT_VIRTUAL_TERMINAL_H_
#define HW_TESTS_SUPPORT_VIRTUAL_TERMINAL_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/session_types.h"

namespace hwtest {

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows);

  // Renders more output.
  void Feed(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Rows and columns are numbered from 1; Row() trims trailing blanks.
  std::string Row(int row) const;
  std::string Cell(int column, int row) const;  // "" for a blank cell
  // The foreground colour of a cell: 0..15, or -1 for the terminal's default colour.
  int ForegroundColour(int column, int row) const;
  Position Cursor() const { return {column_ + 1, row_ + 1}; }
  // The whole screen with row numbers and the cursor, for failure messages.
  std::string Dump() const;

 private:
  struct CellState {
    std::string text;  // empty: blank
    int colour = -1;
    bool wide_tail = false;  // the second cell of a wide character
  };

  void Put(std::string_view character, int cells);
  void LineFeed();
  void Control(unsigned char byte);
  void Sequence(char final_byte, const std::vector<int>& numbers);
  void Blank(int row, int from_column, int to_column);

  int columns_;
  int rows_;
  std::vector<std::vector<CellState>> cells_;
  int column_ = 0;  // 0-based
  int row_ = 0;
  bool wrap_pending_ = false;  // the last column was written: the next character wraps
  int colour_ = -1;
  int last_column_ = -1;  // where the last character went, for a combining mark after it
  int last_row_ = -1;
  std::string pending_;  // an unfinished escape sequence or character
};

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_VIRTUAL_TERMINAL_H_
