// Screen operations as fixed ECMA-48 sequences, written only when the output is a terminal
// that takes them. Colours reset the attributes first, so that no bold or blink carries over.
#include "console/screen.h"

#include <cassert>
#include <charconv>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "console/text_display.h"

namespace {

// CUP to the home position, then ED 2: blank the window. The scrollback is left alone.
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
// EL 0: blank from the cursor to the end of its row.
constexpr char kClearToLineEnd[] = "\x1b[K";
// CSI row ; column H (CUP): absolute cursor position, 1-based.
constexpr char kCursorPositionFormat[] = "\x1b[%d;%dH";
// CSI n A (CUU): cursor up n rows, same column.
constexpr char kCursorUpFormat[] = "\x1b[%dA";
// CSI n G (CHA): cursor to column n of its row.
constexpr char kCursorColumnFormat[] = "\x1b[%dG";
// SGR 0 then a foreground colour: 30-37 for the dark colours, 90-97 for the bright ones.
constexpr char kForegroundFormat[] = "\x1b[0;%dm";
// Without escapes (a dumb terminal), a cell is erased by stepping back over it.
constexpr char kBackSpaceBlank[] = "\b \b";

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kTabWidth = 8;
constexpr int kAssumedColumns = 80;

// Cells written since column 1 of the cursor's line, and whether the last thing written was a
// cell (so that an offset at a row boundary means the terminal's wrap is still pending).
int offset = 0;
bool last_was_cell = false;

int Columns() {
  int columns = GetWindowSize().columns;
  return columns > 0 ? columns : kAssumedColumns;
}

// Each "%d" of the format takes the next number. Formatted here rather than by snprintf, whose
// machinery would otherwise be paged in for the first screen.
void WriteSequence(std::string_view format, int first, int second = 0) {
  char sequence[32];
  char* end = sequence;
  const int numbers[2] = {first, second};
  int next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%d") == 0) {
      assert(next < 2);
      end = std::to_chars(end, sequence + sizeof sequence, numbers[next++]).ptr;
      ++i;
    } else {
      *end++ = format[i];
    }
  }
  WriteBytes(std::string_view(sequence, static_cast<std::size_t>(end - sequence)));
}

void WriteTab() {
  int columns = Columns();
  bool pending = last_was_cell && offset > 0 && offset % columns == 0;
  if (!pending) {
    int row_start = offset - offset % columns;
    int next_stop = (offset % columns / kTabWidth + 1) * kTabWidth;
    if (next_stop > columns - 1) next_stop = columns - 1;
    offset = row_start + next_stop;
    last_was_cell = false;
  }
  WriteBytes("\t");
}

void WriteGlyph(const Glyph& glyph, std::string_view text) {
  switch (glyph.kind) {
    case GlyphKind::kLineEnd:
      WriteLineEnd();
      return;
    case GlyphKind::kTab:
      WriteTab();
      return;
    case GlyphKind::kText:
      break;
  }
  // A wide character does not fit the last cell of a row: the terminal leaves that cell and
  // puts the character on the next row.
  if (glyph.cells == 2) {
    int columns = Columns();
    if (columns > 1 && offset % columns == columns - 1) ++offset;
  }
  WriteBytes(glyph.Shown(text));
  offset += glyph.cells;
  if (glyph.cells > 0) last_was_cell = true;
}

}  // namespace

void Write(std::string_view text) {
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next < end) {
    // Printable ASCII, all of the program's own text, goes out as it is, a run at a time.
    const char* run_end = next;
    while (run_end < end && IsPrintableAscii(static_cast<unsigned char>(*run_end))) ++run_end;
    if (run_end > next) {
      WriteAscii(std::string_view(next, static_cast<std::size_t>(run_end - next)));
      next = run_end;
      if (next == end) return;
    }
    const std::string_view rest(next, static_cast<std::size_t>(end - next));
    const Glyph glyph = FirstGlyph(rest);
    WriteGlyph(glyph, rest);
    next += glyph.length;
  }
}

void WriteAscii(std::string_view text) {
  assert(IsAllPrintableAscii(text));
  WriteBytes(text);
  offset += static_cast<int>(text.size());
  if (!text.empty()) last_was_cell = true;
}

void Write(char character) { Write(std::string_view(&character, 1)); }

void WriteLineEnd() {
  WriteBytes("\n");
  offset = 0;
  last_was_cell = false;
}

void WriteAsciiLine(std::string_view line) {
  assert(!line.empty() && line.back() == '\n');
  assert(IsAllPrintableAscii(line.substr(0, line.size() - 1)));
  WriteBytes(line);
  offset = 0;
  last_was_cell = false;
}

void ClearScreen() {
  if (EscapesEnabled()) WriteBytes(kClearScreen);
  offset = 0;
  last_was_cell = false;
}

void ClearToLineEnd() {
  if (EscapesEnabled()) WriteBytes(kClearToLineEnd);
}

void MoveCursor(int column, int row) {
  if (!EscapesEnabled()) return;
  WindowSize window = GetWindowSize();
  if (column < 1 || row < 1 || column > window.columns || row > window.rows) return;
  WriteSequence(kCursorPositionFormat, row, column);
  offset = column - 1;
  last_was_cell = false;
}

void SetTextColour(int colour) {
  if (!ColoursEnabled() || colour < 0 || colour > 15) return;
  int base = colour < 8 ? 30 : 90;
  WriteSequence(kForegroundFormat, base + kAnsiOfPcColour[colour % 8]);
}

int CursorOffset() { return offset; }

void EraseCellsBack(int cells) {
  if (cells > offset) cells = offset;
  if (cells <= 0) return;
  if (!EscapesEnabled()) {
    for (int i = 0; i < cells; ++i) WriteBytes(kBackSpaceBlank);
    offset -= cells;
    last_was_cell = false;
    return;
  }
  int columns = Columns();
  for (int i = 0; i < cells; ++i) {
    bool pending = last_was_cell && offset % columns == 0;
    int cursor_row = pending ? (offset - 1) / columns : offset / columns;
    int target = offset - 1;
    int target_row = target / columns;
    int target_column = target % columns + 1;
    if (cursor_row > target_row) WriteSequence(kCursorUpFormat, cursor_row - target_row);
    WriteSequence(kCursorColumnFormat, target_column);
    WriteBytes(" ");
    WriteSequence(kCursorColumnFormat, target_column);
    offset = target;
    last_was_cell = false;
  }
}
