// The screen's keyboard: keys come from the console through the key decoder. When the input is
// a pipe or a file, each byte is a key and a line ends at LF (a CR before it is dropped) or at a
// lone CR; the answer is then echoed whole with its line end, so that a transcript reads like
// the dialogue.
#include <cstring>
#include <string_view>

#include "console/key_decoder.h"
#include "console/screen.h"
#include "text/text_display.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kDelete = 127;

// One character of the line as it stands in the line and on the screen: a character with the
// marks that joined it, or a byte that is no part of a valid character.
struct TypedCharacter {
  int bytes;
  int cells;
  bool takes_marks;  // a combining mark typed next joins it (not so after a tab)
};

// The edit state of one line: the bytes typed so far in the screen's line buffer, and the
// characters they make on the screen. The answer keeps every byte as it was typed; only its
// echo is made safe (see Screen::Write). A character's bytes are held until it is whole; bytes
// that turn out to begin no character each stand alone, so that every byte of the line belongs
// to exactly one character.
class LineEditor {
 public:
  // `live_echo`: each key is shown as it is typed; otherwise the finished line is echoed whole.
  LineEditor(Screen& screen, char (&line_bytes)[kMaxLineBytes], bool live_echo)
      : screen_(screen), line_bytes_(line_bytes), live_echo_(live_echo) {}

  void Type(uint8_t byte) {
    held_[held_length_++] = static_cast<char>(byte);
    const Utf8Character character = DecodeFirst(Held());
    switch (character.status) {
      case Utf8Status::kUnfinished:
        return;
      case Utf8Status::kCharacter:
        Append(Held());
        held_length_ = 0;
        return;
      case Utf8Status::kInvalid:
        if (held_length_ == 1) {
          held_length_ = 0;
          Append(std::string_view(held_, 1));
          return;
        }
        // The new byte broke the held ones off: they stand alone, and it begins anew.
        --held_length_;
        ReleaseHeld();
        Type(byte);
        return;
    }
  }

  void RubOut() {
    ReleaseHeld();
    if (count_ == 0) return;
    const TypedCharacter last = characters_[--count_];
    length_ -= last.bytes;
    if (live_echo_) screen_.EraseCellsBack(last.cells);
  }

  void Clear() {
    held_length_ = 0;
    int cells = 0;
    for (int i = 0; i < count_; ++i) cells += characters_[i].cells;
    count_ = 0;
    length_ = 0;
    if (live_echo_) screen_.EraseCellsBack(cells);
  }

  std::string_view Finish() {
    ReleaseHeld();
    // The transcript of a session shows the answer whole, as a piped run echoes it.
    if (live_echo_) {
      screen_.Transcribe(Line());
    } else {
      screen_.Write(Line());
    }
    screen_.LineEnd();
    return Line();
  }

 private:
  std::string_view Line() const {
    return std::string_view(line_bytes_, static_cast<std::size_t>(length_));
  }

  std::string_view Held() const {
    return std::string_view(held_, static_cast<std::size_t>(held_length_));
  }

  // Bytes held for a character that never came whole join the line one by one.
  void ReleaseHeld() {
    for (int i = 0; i < held_length_; ++i) Append(std::string_view(&held_[i], 1));
    held_length_ = 0;
  }

  void Append(std::string_view character) {
    const int size = static_cast<int>(character.size());
    if (length_ + size > kMaxLineBytes) return;
    const Glyph glyph = FirstGlyph(character);
    const bool mark = glyph.kind == GlyphKind::kText && glyph.cells == 0;
    const bool joins = mark && count_ > 0 && characters_[count_ - 1].takes_marks;
    std::memcpy(line_bytes_ + length_, character.data(), character.size());
    length_ += size;
    int cells = 0;
    if (live_echo_) {
      const int before = screen_.CursorOffset();
      // A mark with no character of the line to join shows on a blank of its own, so that
      // erasing it cannot leave it on the prompt.
      if (mark && !joins) screen_.Echo(" ");
      screen_.Echo(character);
      cells = screen_.CursorOffset() - before;
    }
    if (joins) {
      characters_[count_ - 1].bytes += size;
      characters_[count_ - 1].cells += cells;
      return;
    }
    characters_[count_++] = {size, cells, glyph.kind == GlyphKind::kText};
  }

  Screen& screen_;
  char (&line_bytes_)[kMaxLineBytes];
  const bool live_echo_;
  int length_ = 0;  // bytes of the line in line_bytes_
  // Every character takes a byte at least, so the line never holds more than this many.
  TypedCharacter characters_[kMaxLineBytes];
  int count_ = 0;
  char held_[4];
  int held_length_ = 0;
};

}  // namespace

// One byte may complete several keys (ESC ESC ENTER typed ahead): the keys the decoder holds
// are taken before the next byte is read.
Key Screen::NextTerminalKey() {
  for (;;) {
    if (std::optional<Key> key = decoder_.TakeKey()) return *key;
    const int byte = console_.ReadByte(decoder_.Pending() ? escape_delay_ms_ : -1);
    if (byte < 0) {
      decoder_.Timeout();
    } else {
      decoder_.Feed(static_cast<uint8_t>(byte));
    }
  }
}

// A piped byte as a key: line ends and rubouts are normalised as a keyboard would send them.
Key Screen::NextPipedKey() {
  for (;;) {
    uint8_t byte = static_cast<uint8_t>(console_.ReadByte(-1));
    const bool after_lone_cr = skip_line_feed_;
    skip_line_feed_ = false;
    if (byte == kLineFeed && after_lone_cr) continue;
    if (byte == kEnter) skip_line_feed_ = true;
    if (byte == kLineFeed) byte = kEnter;
    if (byte == kDelete) byte = kBackspace;
    return Key{byte, 0};
  }
}

uint8_t Screen::ReadKeyCode() {
  if (pending_second_code_ >= 0) {
    const uint8_t code = static_cast<uint8_t>(pending_second_code_);
    pending_second_code_ = -1;
    return code;
  }
  const bool from_terminal = console_.InputIsTerminal();
  const Key key = from_terminal ? NextTerminalKey() : NextPipedKey();
  // A piped run shows the answer's line end, and so does the transcript of a session.
  if (from_terminal) {
    console_.TranscribeOnly("\n");
  } else {
    LineEnd();
  }
  if (key.code == 0) pending_second_code_ = key.scan;
  return key.code;
}

std::string_view Screen::ReadLine() {
  // The typed line is shown as it is edited only when both ends are a terminal; otherwise the
  // finished line is echoed whole.
  const bool from_terminal = console_.InputIsTerminal();
  LineEditor editor(*this, line_bytes_, from_terminal && console_.OutputIsTerminal());
  for (;;) {
    const Key key = from_terminal ? NextTerminalKey() : NextPipedKey();
    if (key.code == 0) continue;  // keys without a character take no part in a line
    switch (key.code) {
      case kEnter:
        return editor.Finish();
      case kBackspace:
        editor.RubOut();
        break;
      case kEscape:
        editor.Clear();
        break;
      case kCtrlZ:
        break;
      default:
        editor.Type(key.code);
    }
  }
}

void Screen::WaitForEnter() { ReadLine(); }
