// Screen operations as fixed ECMA-48 sequences, written only when the output is a terminal
// that takes them. Colours reset the attributes first, so that no bold or blink carries over.
#include "console/screen.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/text_display.h"

namespace {

// CUP to the home position, then ED 2: blank the window. The scrollback is left alone.
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
// EL 0: blank from the cursor to the end of its row.
constexpr char kClearToLineEnd[] = "\x1b[K";
// The sequences below are CSI, numbers joined by ";", and a final byte.
constexpr char kCsi[] = "\x1b[";
// CSI row ; column H (CUP): absolute cursor position, 1-based.
constexpr char kCursorPosition[] = "H";
// CSI n A (CUU): cursor up n rows, same column.
constexpr char kCursorUp[] = "A";
// CSI n G (CHA): cursor to column n of its row.
constexpr char kCursorColumn[] = "G";
// CSI 0 ; n m (SGR 0, then a foreground colour: 30-37 for the dark colours, 90-97 for the bright
// ones).
constexpr char kResetThenColour[] = "\x1b[0;";
constexpr char kGraphicRendition[] = "m";
// Without escapes (a dumb terminal), a cell is erased by stepping back over it.
constexpr char kBackSpaceBlank[] = "\b \b";

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kTabWidth = 8;
constexpr int kAssumedColumns = 80;

// The decimal digits of `number` after `text`.
void AppendNumber(std::string& text, int number) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

Screen::Screen(Console& console)
    : console_(console), escape_delay_ms_(EscapeDelayMs(std::getenv("ESCDELAY"))) {}

int Screen::Columns() const {
  const int columns = console_.Window().columns;
  return columns > 0 ? columns : kAssumedColumns;
}

void Screen::WriteSequence(std::string_view introducer, int first, std::string_view final_bytes) {
  std::string sequence(introducer);
  AppendNumber(sequence, first);
  sequence += final_bytes;
  WriteControl(sequence);
}

void Screen::WriteSequence(std::string_view introducer, int first, int second,
                           std::string_view final_bytes) {
  std::string sequence(introducer);
  AppendNumber(sequence, first);
  sequence += ';';
  AppendNumber(sequence, second);
  sequence += final_bytes;
  WriteControl(sequence);
}

void Screen::WriteTab() {
  const int columns = Columns();
  const bool pending = last_was_cell_ && offset_ > 0 && offset_ % columns == 0;
  if (!pending) {
    const int row_start = offset_ - offset_ % columns;
    int next_stop = (offset_ % columns / kTabWidth + 1) * kTabWidth;
    if (next_stop > columns - 1) next_stop = columns - 1;
    offset_ = row_start + next_stop;
    last_was_cell_ = false;
  }
  WriteBytes("\t");
}

void Screen::WriteCharacter(std::string_view shown, int cells) {
  // A wide character does not fit the last cell of a row: the terminal leaves that cell and
  // puts the character on the next row.
  if (cells == 2) {
    const int columns = Columns();
    if (columns > 1 && offset_ % columns == columns - 1) ++offset_;
  }
  WriteBytes(shown);
  offset_ += cells;
  if (cells > 0) last_was_cell_ = true;
}

void Screen::Write(std::string_view text) {
  while (!text.empty()) {
    // Printable ASCII, all of the program's own text, goes out a run at a time.
    std::size_t run = 0;
    while (run < text.size() && IsPrintableAscii(static_cast<unsigned char>(text[run]))) ++run;
    if (run > 0) {
      WriteBytes(text.substr(0, run));
      offset_ += static_cast<int>(run);
      last_was_cell_ = true;
      text.remove_prefix(run);
      continue;
    }
    const Glyph glyph = FirstGlyph(text);
    switch (glyph.kind) {
      case GlyphKind::kLineEnd:
        LineEnd();
        break;
      case GlyphKind::kTab:
        WriteTab();
        break;
      case GlyphKind::kText:
        WriteCharacter(glyph.Shown(text), glyph.cells);
        break;
    }
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
}

void Screen::Echo(std::string_view text) {
  // Reset on every way out: a write that fails ends the session, but a test may go on.
  struct EchoScope {
    bool& echoing;
    explicit EchoScope(bool& flag) : echoing(flag) { echoing = true; }
    ~EchoScope() { echoing = false; }
  } scope(echoing_);
  Write(text);
}

void Screen::Transcribe(std::string_view text) {
  // The bytes that Write() sends for the text, without following the cursor.
  std::string bytes;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    switch (glyph.kind) {
      case GlyphKind::kLineEnd:
        bytes += '\n';
        break;
      case GlyphKind::kTab:
        bytes += '\t';
        break;
      case GlyphKind::kText:
        bytes += glyph.Shown(text);
        break;
    }
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  console_.TranscribeOnly(bytes);
}

void Screen::LineEnd() {
  WriteBytes("\n");
  offset_ = 0;
  last_was_cell_ = false;
}

void Screen::Show(const ScreenText& text) {
  for (const TextRow& row : text.rows()) {
    for (const TextPiece& piece : row.pieces()) {
      if (piece.colour && static_cast<int>(*piece.colour) != colour_) {
        SetTextColour(static_cast<int>(*piece.colour));
      }
      Write(piece.Shown());
    }
    LineEnd();
  }
}

void Screen::ClearScreen() {
  console_.BeginScreen();
  if (console_.EscapesEnabled()) WriteControl(kClearScreen);
  offset_ = 0;
  last_was_cell_ = false;
}

void Screen::ClearToLineEnd() {
  if (console_.EscapesEnabled()) WriteControl(kClearToLineEnd);
}

void Screen::MoveCursor(int column, int row) {
  if (!console_.EscapesEnabled()) return;
  const WindowSize window = console_.Window();
  if (column < 1 || row < 1 || column > window.columns || row > window.rows) return;
  WriteSequence(kCsi, row, column, kCursorPosition);
  offset_ = column - 1;
  last_was_cell_ = false;
}

void Screen::RewriteRow(int row, std::string_view text) {
  if (!console_.EscapesEnabled()) return;
  MoveCursor(1, row);
  ClearToLineEnd();
  Echo(text);
  MoveCursor(1, row + 1);
}

void Screen::SetTextColour(int colour) {
  if (colour < 0 || colour > 15) return;
  colour_ = colour;
  if (!console_.ColoursEnabled()) return;
  const int base = colour < 8 ? 30 : 90;
  WriteSequence(kResetThenColour, base + kAnsiOfPcColour[colour % 8], kGraphicRendition);
}

void Screen::EraseCellsBack(int cells) {
  if (cells > offset_) cells = offset_;
  if (cells <= 0) return;
  if (!console_.EscapesEnabled()) {
    for (int i = 0; i < cells; ++i) WriteControl(kBackSpaceBlank);
    offset_ -= cells;
    last_was_cell_ = false;
    return;
  }
  const int columns = Columns();
  for (int i = 0; i < cells; ++i) {
    const bool pending = last_was_cell_ && offset_ % columns == 0;
    const int cursor_row = pending ? (offset_ - 1) / columns : offset_ / columns;
    const int target = offset_ - 1;
    const int target_row = target / columns;
    const int target_column = target % columns + 1;
    if (cursor_row > target_row) WriteSequence(kCsi, cursor_row - target_row, kCursorUp);
    WriteSequence(kCsi, target_column, kCursorColumn);
    WriteControl(" ");
    WriteSequence(kCsi, target_column, kCursorColumn);
    offset_ = target;
    last_was_cell_ = false;
  }
}

void ClearRows(Screen& screen, int32_t first, int32_t last) {
  // A row below the window is no move at all, so the blanking stops at the window's last row.
  for (int32_t row = first; row <= last; ++row) {
    screen.MoveCursor(1, row);
    screen.ClearToLineEnd();
  }
  screen.MoveCursor(1, first);
}
