// One line as it is typed, as a value: keys in, the echo out to whatever shows it, the line's
// bytes at the end. BACKSPACE takes the last character with the combining marks that joined it,
// ESC the whole line, Ctrl+Z nothing; at most kMaxLineBytes bytes, further characters ignored
// until ENTER. The line keeps every byte as it was typed (a byte of no valid character counts
// as one character); only its echo is made safe, by the screen that writes it. Pure: the echo
// goes to a LineEcho, which a test can be.
#ifndef HW_CONSOLE_LINE_EDITOR_H_
#define HW_CONSOLE_LINE_EDITOR_H_

#include <cstdint>
#include <string_view>

// The most bytes a line may hold; further characters are ignored until ENTER.
inline constexpr int kMaxLineBytes = 254;

// Where the echo of a line goes. The cells a piece takes depend on where the cursor stands (a
// tab, a wide character at the end of a row), so the one that shows it says; a rubout then
// erases exactly those cells.
class LineEcho {
 public:
  virtual ~LineEcho() = default;
  // Shows the echo of one character (a lone combining mark with a blank before it) and returns
  // the cells it took.
  virtual int Show(std::string_view piece) = 0;
  // Blanks `cells` cells back from the cursor, which stays on the first blanked cell.
  virtual void Erase(int cells) = 0;
};

class LineEditor {
 public:
  // A key of the line by its code (a key without a character takes no part): ENTER finishes
  // the line, BACKSPACE, ESC and Ctrl+Z edit it, every other code is a byte of the line.
  void Key(uint8_t code, LineEcho& echo);

  bool Finished() const { return finished_; }
  // The bytes typed so far, as they came: all of them once finished.
  std::string_view Line() const {
    return std::string_view(bytes_, static_cast<std::size_t>(length_));
  }

 private:
  // One character of the line as it stands in the line and on the screen: a character with the
  // marks that joined it, or a byte that is no part of a valid character.
  struct TypedCharacter {
    int bytes;
    int cells;
    bool takes_marks;  // a combining mark typed next joins it (not so after a tab)
  };

  void Type(uint8_t byte, LineEcho& echo);
  void RubOut(LineEcho& echo);
  void Clear(LineEcho& echo);
  void ReleaseHeld(LineEcho& echo);
  void Append(std::string_view character, LineEcho& echo);
  std::string_view Held() const {
    return std::string_view(held_, static_cast<std::size_t>(held_length_));
  }

  char bytes_[kMaxLineBytes];
  int length_ = 0;
  // Every character takes a byte at least, so the line never holds more than this many.
  TypedCharacter characters_[kMaxLineBytes];
  int count_ = 0;
  // A character's bytes are held until it is whole; bytes that turn out to begin no character
  // each stand alone, so that every byte of the line belongs to exactly one character.
  char held_[4];
  int held_length_ = 0;
  bool finished_ = false;
};

#endif  // HW_CONSOLE_LINE_EDITOR_H_
