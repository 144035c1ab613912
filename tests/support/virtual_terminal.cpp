/*
 * Turns a program's output into a grid of cells that tests read back as text, colours and a
 * cursor. Feed() gathers bytes until they make up a control, an escape sequence or a UTF-8
 * character, then hands the result to Control(), Sequence() or Put(). These share the cursor, the
 * current colour and the pending wrap, and LineFeed() scrolls the grid when the cursor is on the
 * bottom row. Positions are 0-based inside and 1-based in the calls that read the screen.
 */
#include "support/virtual_terminal.h"

#include <algorithm>
#include <sstream>

#include "text/text_display.h"

namespace hwtest {
namespace {

constexpr int kTabWidth = 8;

// The numbers of a CSI sequence's parameters ("0;93" gives 0 and 93; an empty one is 0).
std::vector<int> Numbers(std::string_view parameters) {
  // Starts with one 0, so the result is never empty and Sequence() can read numbers[0] even for a
  // bare "ESC [ m".
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(rows, std::vector<CellState>(columns)) {}

void VirtualTerminal::Feed(std::string_view bytes) {
  for (char c : bytes) {
    // The bytes gathered so far outlive the call, so a sequence or character split between two
    // Feed() calls is still rendered whole.
    pending_ += c;
    const auto lead = static_cast<unsigned char>(pending_[0]);
    if (lead == 0x1b) {
      // ESC [ parameters final, or ESC and one byte.
      if (pending_.size() < 2) continue;
      if (pending_[1] != '[') {
        pending_.clear();
        continue;
      }
      const auto last = static_cast<unsigned char>(pending_.back());
      // The '[' itself lies in the range of final bytes, so a sequence of just two bytes is not
      // yet complete.
      if (pending_.size() == 2 || last < 0x40 || last > 0x7e) continue;
      Sequence(static_cast<char>(last),
               Numbers(std::string_view(pending_).substr(2, pending_.size() - 3)));
      pending_.clear();
      continue;
    }
    if (lead < 0x20 || lead == 0x7f) {
      Control(lead);
      pending_.clear();
      continue;
    }
    // Decoded again after each added byte until complete; bytes that cannot form a character are
    // dropped without moving the cursor.
    const Utf8Character character = DecodeFirst(pending_);
    if (character.status == Utf8Status::kUnfinished) continue;
    if (character.status == Utf8Status::kCharacter) {
      const int cells = character.code_point < 0x80 ? 1 : CodePointCells(character.code_point);
      Put(pending_, cells < 0 ? 1 : cells);
    }
    pending_.clear();
  }
}

void VirtualTerminal::Put(std::string_view character, int cells) {
  if (cells == 0) {
    // A combining mark joins the character before it.
    if (last_row_ >= 0) cells_[last_row_][last_column_].text += character;
    return;
  }
  // A wide character cannot be split over two rows: at column 79 of 80 it moves to the next row,
  // which also keeps the column_ + 1 below inside the row.
  if (wrap_pending_ || (cells == 2 && column_ == columns_ - 1)) {
    column_ = 0;
    wrap_pending_ = false;
    LineFeed();
  }
  cells_[row_][column_] = {std::string(character), colour_, false};
  if (cells == 2) cells_[row_][column_ + 1] = {"", colour_, true};
  last_row_ = row_;
  last_column_ = column_;
  column_ += cells;
  // The wrap waits for the next character, so a line of exactly 80 cells followed by LF moves down
  // one row, not two.
  if (column_ >= columns_) {
    column_ = columns_ - 1;
    wrap_pending_ = true;
  }
}

void VirtualTerminal::LineFeed() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(columns_, CellState{"", colour_, false});
  // The last character moved up with its row; from row 0 it is gone, and -1 makes Put() drop a
  // combining mark that follows.
  if (last_row_ >= 0) --last_row_;
}

void VirtualTerminal::Control(unsigned char byte) {
  switch (byte) {
    case '\n':  // sent as CR LF
      column_ = 0;
      wrap_pending_ = false;
      LineFeed();
      break;
    case '\r':
      column_ = 0;
      wrap_pending_ = false;
      break;
    case '\b':
      if (wrap_pending_) {
        wrap_pending_ = false;
      } else if (column_ > 0) {
        --column_;
      }
      break;
    case '\t':
      // From column 3 to 8, from 8 to 16; from 79 of 80 the next stop would be 80, so the cursor
      // stays at 79.
      column_ = std::min((column_ / kTabWidth + 1) * kTabWidth, columns_ - 1);
      wrap_pending_ = false;
      break;
    default:
      break;
  }
}

// Clears from_column up to but not including to_column; the blanks take the current colour and the
// cursor stays put.
void VirtualTerminal::Blank(int row, int from_column, int to_column) {
  for (int column = from_column; column < to_column; ++column)
    cells_[row][column] = {"", colour_, false};
}

void VirtualTerminal::Sequence(char final_byte, const std::vector<int>& numbers) {
  const int first = numbers[0];
  switch (final_byte) {
    case 'H': {  // CUP row ; column
      // A missing or zero parameter counts as 1, and positions beyond the screen stop at its edge:
      // "30;100" on 80 x 25 gives row_ 24, column_ 79.
      const int row = std::max(first, 1);
      const int column = numbers.size() > 1 ? std::max(numbers[1], 1) : 1;
      row_ = std::min(row, rows_) - 1;
      column_ = std::min(column, columns_) - 1;
      wrap_pending_ = false;
      break;
    }
    case 'A':  // CUU n
      row_ = std::max(row_ - std::max(first, 1), 0);
      wrap_pending_ = false;
      break;
    case 'G':  // CHA column
      column_ = std::min(std::max(first, 1), columns_) - 1;
      wrap_pending_ = false;
      break;
    case 'K':  // EL 0: the cursor's cell to the end of the row
      if (first == 0) Blank(row_, column_, columns_);
      break;
    case 'J':  // ED 2: the whole display
      if (first == 2) {
        for (int row = 0; row < rows_; ++row) Blank(row, 0, columns_);
      }
      break;
    case 'm':  // SGR
      // Applied in order: "0;93" first resets to -1, then sets 93 - 90 + 8 = 11.
      for (int number : numbers) {
        if (number == 0 || number == 39) colour_ = -1;
        if (number >= 30 && number <= 37) colour_ = number - 30;
        if (number >= 90 && number <= 97) colour_ = number - 90 + 8;
      }
      break;
    default:
      break;
  }
}

std::string VirtualTerminal::Row(int row) const {
  std::string text;
  for (const CellState& cell : cells_[static_cast<std::size_t>(row - 1)]) {
    if (cell.wide_tail) continue;
    text += cell.text.empty() ? " " : cell.text;
  }
  // For a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VirtualTerminal::Cell(int column, int row) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].text;
}

int VirtualTerminal::ForegroundColour(int column, int row) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].colour;
}

std::string VirtualTerminal::Dump() const {
  std::ostringstream out;
  const Position cursor = Cursor();
  out << "screen " << columns_ << "x" << rows_ << ", cursor (" << cursor.column << ", "
      << cursor.row << "):\n";
  // Trailing blank rows are left out, but never the cursor's row or the first one.
  int last = rows_;
  while (last > 1 && Row(last).empty() && cursor.row != last) --last;
  for (int row = 1; row <= last; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << Row(row) << "\n";
  }
  if (last < rows_) out << "   (rows " << last + 1 << " to " << rows_ << " are blank)\n";
  return out.str();
}

}  // namespace hwtest
