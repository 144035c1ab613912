// Screens composed as values: rows of pieces, each piece either text of the program's own or
// text from outside (an allele symbol, a genotype name), which shows in its printable form, and
// each with an optional colour. Pure: a screen is made by a function, measured in display cells
// and compared in a test without a terminal; Screen::Show writes it, a line end after each row.
#ifndef HW_TEXT_SCREEN_TEXT_H_
#define HW_TEXT_SCREEN_TEXT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The colours the program sets, by their numbers in the PC palette.
enum class Colour {
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

enum class PieceKind {
  kProgram,  // the program's own text: printable ASCII by construction, and the braille
             // patterns of a picture
  kUser,     // text from outside, shown in its printable form
};

struct TextPiece {
  std::string text;  // as given; Shown() is what the screen gets
  PieceKind kind = PieceKind::kProgram;
  std::optional<Colour> colour;  // empty: the colour in force

  // The bytes written for the piece: its PrintableForm(), so that no piece can act on the
  // terminal and its cells never depend on the column it starts in.
  std::string Shown() const;
};

// One row of a screen, built left to right; every measure counts display cells from column 1.
class TextRow {
 public:
  // Text of the program's own. It is meant to be printable ASCII; a byte that is not (a wrong
  // caller) shows in its printable form all the same, never as it is.
  TextRow& Add(std::string_view program_text);
  // Text from outside, shown in its printable form.
  TextRow& AddUser(std::string_view user_text);
  TextRow& Blanks(int count);
  // Blanks up to `cells` cells from the start of the row; none when the row is that wide.
  TextRow& PadTo(int cells);
  // The program's `text` right-aligned in a field of `cells` cells.
  TextRow& AddRight(std::string_view program_text, int cells);
  // The program's `text` with its last cell at cell `cells` from the start of the row, or right
  // after what the row holds when that is past it: a right-aligned column of a table.
  TextRow& AddEndingAt(std::string_view program_text, int cells);
  // The pieces of `content`, centred in a field of `cells` cells (an odd blank goes after it);
  // content wider than the field is added as it is.
  TextRow& AddCentred(const TextRow& content, int cells);
  TextRow& Append(const TextRow& other);
  // The colour of the pieces added from now on.
  TextRow& In(Colour colour);

  // The cells the row takes on a screen wide enough for it, starting at column 1.
  int Cells() const;
  // What the row shows: every piece's Shown() in turn.
  std::string Shown() const;
  const std::vector<TextPiece>& pieces() const { return pieces_; }
  bool empty() const { return pieces_.empty(); }

 private:
  TextRow& AddPiece(std::string_view text, PieceKind kind);

  std::vector<TextPiece> pieces_;
  std::optional<Colour> colour_;
};

// Rows of a screen, or of a part of one, in order.
class ScreenText {
 public:
  // Adds a row and returns it, to be filled at once (a later AddRow may move it).
  TextRow& AddRow(TextRow row = {});
  ScreenText& AddEmptyRow();
  ScreenText& Append(const ScreenText& other);

  const std::vector<TextRow>& rows() const { return rows_; }
  // Every row as it shows, for tests and failure messages.
  std::vector<std::string> Lines() const;
  // The cells of the widest row.
  int Width() const;

 private:
  std::vector<TextRow> rows_;
};

// Outside text as a row of a composed screen shows it: printable characters as they are, every
// other character in its printable form (text_display.h: ^A, <U+009B>, U+FFFD), and tabs and
// line feeds in caret form too (^I, ^J), so that it stays on its row and takes the same cells
// wherever it stands.
std::string PrintableForm(std::string_view text);

// The cells that the printable form of `text` takes.
int DisplayCells(std::string_view text);

#endif  // HW_TEXT_SCREEN_TEXT_H_
