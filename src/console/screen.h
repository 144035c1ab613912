// Screen output at a cursor: text, line ends, clearing, cursor moves and the foreground colour.
// The cursor's column is followed here from what is written, so that line editing can erase
// across a line wrap.
#ifndef HW_CONSOLE_SCREEN_H_
#define HW_CONSOLE_SCREEN_H_

#include <string_view>

// Writes text at the cursor, in the printable form of text_display.h (^A, <U+009B>, U+FFFD for
// a byte of no valid character), so that typed or piped text can never act on the terminal and
// all that is written is valid UTF-8. Tabs and line feeds keep their effect.
void Write(std::string_view text);
void Write(char character);
// Writes text of the program's own that is printable ASCII by construction (labels, prompts,
// rules, number text, never an answer): it goes into the output unscanned.
void WriteAscii(std::string_view text);
// Moves the cursor to column 1 of the next line, scrolling below the last row.
void WriteLineEnd();
// WriteAscii and WriteLineEnd in one piece: `line` is printable ASCII of the program's own
// followed by one line feed, its last byte.
void WriteAsciiLine(std::string_view line);

void ClearScreen();     // blanks the window (not the scrollback); cursor to (1, 1)
void ClearToLineEnd();  // blanks from the cursor to the right edge; the cursor stays
// Moves the cursor; a column or row that is 0 or outside the window leaves it where it is.
void MoveCursor(int column, int row);
// Foreground colour 0..15 for all that follows (7 light grey, 14 yellow); the background stays.
void SetTextColour(int colour);

// Cells written since column 1 of the cursor's line, counting on across rows that the window
// wrapped (a cursor move sets it to its column). Line editing measures its echo with it.
int CursorOffset();

// Line editing: moves the cursor back `cells` cells along the wrapped line, up a row where the
// line wrapped, and blanks them; the cursor stays on the first blanked cell.
void EraseCellsBack(int cells);

#endif  // HW_CONSOLE_SCREEN_H_
