// A row is measured from what it shows: the same glyphs, and so the same cells, as the screen
// writes for it. What it shows is printable text only, so its cells never depend on its column.
#include "text/screen_text.h"

#include <string>
#include <string_view>
#include <utility>

#include "text/text_display.h"

// Collects text as rows of pieces and turns it into what the screen gets only on request. AddPiece
// keeps the text as given, with the row's current colour, and Shown later passes each piece
// through PrintableForm. DisplayCells measures that same form, so the blanks that the alignment
// methods work out from it agree with the output.
std::string TextPiece::Shown() const { return PrintableForm(text); }

TextRow& TextRow::AddPiece(std::string_view text, PieceKind kind) {
  // Empty text adds no piece, so a row given only empty strings still counts as empty().
  if (!text.empty()) pieces_.push_back({std::string(text), kind, colour_});
  return *this;
}

TextRow& TextRow::Add(std::string_view program_text) {
  return AddPiece(program_text, PieceKind::kProgram);
}

TextRow& TextRow::AddUser(std::string_view user_text) {
  return AddPiece(user_text, PieceKind::kUser);
}

TextRow& TextRow::Blanks(int count) {
  if (count > 0) AddPiece(std::string(static_cast<std::size_t>(count), ' '), PieceKind::kProgram);
  return *this;
}

// A row already wider than `cells` gives a negative count, which Blanks ignores.
TextRow& TextRow::PadTo(int cells) { return Blanks(cells - Cells()); }

TextRow& TextRow::AddRight(std::string_view program_text, int cells) {
  Blanks(cells - DisplayCells(program_text));
  return Add(program_text);
}

TextRow& TextRow::AddEndingAt(std::string_view program_text, int cells) {
  // With 3 cells held, a 5-cell text and `cells` 10, this pads to 5 and the text fills cells 6 to
  // 10.
  PadTo(cells - DisplayCells(program_text));
  return Add(program_text);
}

TextRow& TextRow::AddCentred(const TextRow& content, int cells) {
  const int room = cells - content.Cells();
  // Room 7 gives 3 blanks before and 4 after; negative room gives counts that Blanks ignores.
  Blanks(room / 2);
  Append(content);
  return Blanks(room - room / 2);
}

TextRow& TextRow::Append(const TextRow& other) {
  // The pieces keep the colours they had in `other`; this row's colour for later pieces stays as
  // it was.
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  return *this;
}

TextRow& TextRow::In(Colour colour) {
  colour_ = colour;
  return *this;
}

int TextRow::Cells() const { return DisplayCells(Shown()); }

std::string TextRow::Shown() const {
  std::string shown;
  for (const TextPiece& piece : pieces_) shown += piece.Shown();
  return shown;
}

TextRow& ScreenText::AddRow(TextRow row) {
  rows_.push_back(std::move(row));
  return rows_.back();
}

ScreenText& ScreenText::AddEmptyRow() {
  rows_.emplace_back();
  return *this;
}

ScreenText& ScreenText::Append(const ScreenText& other) {
  rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
  return *this;
}

std::vector<std::string> ScreenText::Lines() const {
  std::vector<std::string> lines;
  for (const TextRow& row : rows_) lines.push_back(row.Shown());
  return lines;
}

int ScreenText::Width() const {
  int widest = 0;
  for (const TextRow& row : rows_) {
    const int cells = row.Cells();
    if (cells > widest) widest = cells;
  }
  return widest;
}

std::string PrintableForm(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    switch (glyph.kind) {
      case GlyphKind::kText:
        shown += glyph.Shown(text);
        break;
      case GlyphKind::kTab:
        shown += "^I";
        break;
      case GlyphKind::kLineEnd:
        shown += "^J";
        break;
    }
    // Comes after the switch because Shown is given the text with this glyph still at its front.
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return shown;
}

int DisplayCells(std::string_view text) {
  int cells = 0;
  // Measuring the printable form makes a tab count as the two glyphs ^ and I.
  const std::string shown = PrintableForm(text);
  for (std::string_view rest = shown; !rest.empty();) {
    const Glyph glyph = FirstGlyph(rest);
    cells += glyph.cells;
    rest.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return cells;
}
