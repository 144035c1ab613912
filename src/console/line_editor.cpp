#include "console/line_editor.h"

#include <cstring>
#include <string>

#include "text/text_display.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kCtrlZ = 26;

}  // namespace

void LineEditor::Key(uint8_t code, LineEcho& echo) {
  if (finished_ || code == 0) return;
  switch (code) {
    case kEnter:
      ReleaseHeld(echo);
      finished_ = true;
      return;
    case kBackspace:
      RubOut(echo);
      return;
    case kEscape:
      Clear(echo);
      return;
    case kCtrlZ:
      return;
    default:
      Type(code, echo);
  }
}

void LineEditor::Type(uint8_t byte, LineEcho& echo) {
  held_[held_length_++] = static_cast<char>(byte);
  const Utf8Character character = DecodeFirst(Held());
  switch (character.status) {
    case Utf8Status::kUnfinished:
      return;
    case Utf8Status::kCharacter:
      Append(Held(), echo);
      held_length_ = 0;
      return;
    case Utf8Status::kInvalid:
      if (held_length_ == 1) {
        held_length_ = 0;
        Append(std::string_view(held_, 1), echo);
        return;
      }
      // The new byte broke the held ones off: they stand alone, and it begins anew.
      --held_length_;
      ReleaseHeld(echo);
      Type(byte, echo);
      return;
  }
}

void LineEditor::RubOut(LineEcho& echo) {
  ReleaseHeld(echo);
  if (count_ == 0) return;
  const TypedCharacter last = characters_[--count_];
  length_ -= last.bytes;
  echo.Erase(last.cells);
}

void LineEditor::Clear(LineEcho& echo) {
  held_length_ = 0;
  int cells = 0;
  for (int i = 0; i < count_; ++i) cells += characters_[i].cells;
  count_ = 0;
  length_ = 0;
  echo.Erase(cells);
}

// Bytes held for a character that never came whole join the line one by one.
void LineEditor::ReleaseHeld(LineEcho& echo) {
  const int held = held_length_;
  held_length_ = 0;
  for (int i = 0; i < held; ++i) Append(std::string_view(&held_[i], 1), echo);
}

void LineEditor::Append(std::string_view character, LineEcho& echo) {
  const int size = static_cast<int>(character.size());
  if (length_ + size > kMaxLineBytes) return;
  const Glyph glyph = FirstGlyph(character);
  const bool mark = glyph.kind == GlyphKind::kText && glyph.cells == 0;
  const bool joins = mark && count_ > 0 && characters_[count_ - 1].takes_marks;
  std::memcpy(bytes_ + length_, character.data(), character.size());
  length_ += size;
  // A mark with no character of the line to join shows on a blank of its own, so that erasing
  // it cannot leave it on the prompt.
  const int cells = mark && !joins ? echo.Show(" " + std::string(character)) : echo.Show(character);
  if (joins) {
    characters_[count_ - 1].bytes += size;
    characters_[count_ - 1].cells += cells;
    return;
  }
  characters_[count_++] = {size, cells, glyph.kind == GlyphKind::kText};
}
