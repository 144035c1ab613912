// The screen of a dialogue on one console: text at a cursor, line ends, clearing, cursor moves
// and the foreground colour, and the keyboard: one key without echo, or one line with echo and
// simple editing (BACKSPACE, ESC to clear the line, Ctrl+Z ignored, at most 254 bytes). Every
// byte written passes one checked path: whatever the text, the console gets printable text and
// the program's own escape sequences, nothing else. The cursor's column is followed from what
// is written, so that line editing can erase across a line wrap. A console that keeps a
// transcript gets the escapes and the live echo as the terminal's alone (console.h).
#ifndef HW_CONSOLE_SCREEN_H_
#define HW_CONSOLE_SCREEN_H_

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "text/screen_text.h"

class Screen {
 public:
  explicit Screen(Console& console);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- Output -----------------------------------------------------------------------------

  // Writes text at the cursor. Printable text goes out as it is; every other character in its
  // printable form (text_display.h: ^A, <U+009B>, U+FFFD for a byte of no valid character), so
  // that no text, the program's or the user's, can act on the terminal and all that is written
  // is valid UTF-8. Tabs and line feeds keep their effect.
  void Write(std::string_view text);
  // Moves the cursor to column 1 of the next line, scrolling below the last row.
  void LineEnd();
  // Writes every row of `text`, each followed by a line end, in the colours its pieces name.
  void Show(const ScreenText& text);
  // Writes text as Write() does, on the terminal alone: the echo of an answer as it is typed,
  // which a transcript of the session shows whole once the answer is finished (Transcribe).
  void Echo(std::string_view text);
  // Sends text in the form Write() gives it to the transcript alone; the cursor stays.
  void Transcribe(std::string_view text);

  void ClearScreen();     // blanks the window (not the scrollback); cursor to (1, 1)
  void ClearToLineEnd();  // blanks from the cursor to the right edge; the cursor stays
  // Moves the cursor; a column or row that is 0 or outside the window leaves it where it is.
  void MoveCursor(int column, int row);
  // Writes `text` over row `row` of the window, on the terminal alone and only where the cursor
  // can move, and puts the cursor at column 1 of the row below. What was written before stays
  // in a transcript, and on a terminal that cannot move the cursor.
  void RewriteRow(int row, std::string_view text);
  // Foreground colour 0..15 for all that follows (7 light grey, 14 yellow); the background stays.
  void SetTextColour(int colour);

  // Cells written since column 1 of the cursor's line, counting on across rows that the window
  // wrapped (a cursor move sets it to its column). Line editing measures its echo with it.
  int CursorOffset() const { return offset_; }
  // Line editing: moves the cursor back `cells` cells along the wrapped line, up a row where the
  // line wrapped, and blanks them; the cursor stays on the first blanked cell.
  void EraseCellsBack(int cells);

  // --- Input ------------------------------------------------------------------------------

  // Waits for one key, which is not echoed: its code, and for a key without a character code 0
  // and its scan code. The key's line ends in a transcript (and in a piped run, where each
  // byte is a key); on the terminal the cursor stays after the prompt.
  Key ReadKey();
  // On a terminal that takes no escapes, where a new screen cannot clear the window, ends the
  // line of the key ReadKey() just read, so that what follows does not run into the prompt.
  // Elsewhere it does nothing: a terminal clears, a transcript has the line end already.
  void EndKeyLine();
  // The key as one code at a time: a key without a character returns 0, and the next call
  // returns its second code.
  uint8_t ReadKeyCode();
  // Reads one line with echo; the result holds the typed bytes as they came, without the line
  // end, whatever form their echo took (see Write). BACKSPACE takes the last character with the
  // combining marks that joined it; a byte of no valid character counts as a character. The
  // result views a buffer of the screen's, valid until the next ReadLine or WaitForEnter.
  std::string_view ReadLine();
  // Reads a line like ReadLine and discards it.
  void WaitForEnter();

 private:
  int Columns() const;
  // Text and line ends, for the terminal and the transcript alike (for the terminal alone
  // while an answer is echoed); escape sequences, for the terminal alone.
  void WriteBytes(std::string_view bytes) {
    if (echoing_) {
      console_.ShowOnly(bytes);
    } else {
      console_.Write(bytes);
    }
  }
  void WriteControl(std::string_view bytes) { console_.ShowOnly(bytes); }
  void WriteSequence(std::string_view introducer, int first, std::string_view final_bytes);
  void WriteSequence(std::string_view introducer, int first, int second,
                     std::string_view final_bytes);
  void WriteTab();
  void WriteCharacter(std::string_view shown, int cells);
  Key NextTerminalKey();
  Key NextPipedKey();

  Console& console_;

  // Cells written since column 1 of the cursor's line, and whether the last thing written was a
  // cell (so that an offset at a row boundary means the terminal's wrap is still pending).
  int offset_ = 0;
  bool last_was_cell_ = false;
  int colour_ = -1;       // the foreground colour last set; -1 before any
  bool echoing_ = false;  // within Echo()

  KeyDecoder decoder_;
  const int escape_delay_ms_;
  int pending_second_code_ = -1;  // the scan code that follows a 0 from ReadKeyCode
  bool key_line_open_ = false;    // the last key came from the terminal, its line not ended
  bool skip_line_feed_ = false;   // a lone CR ended the last piped line; an LF next is its tail
  // The line that ReadLine reads, which its result views.
  LineEditor line_;
};

// Blanks rows first..last (rows outside the window are passed over, as MoveCursor passes over
// them), then puts the cursor at column 1 of row `first`.
void ClearRows(Screen& screen, int32_t first, int32_t last);

#endif  // HW_CONSOLE_SCREEN_H_
