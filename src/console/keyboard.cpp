// Keys come from the terminal through the key decoder. When the input is a pipe or a file,
// each byte is a key and a line ends at LF (a CR before it is dropped) or at a lone CR; the
// answer is then echoed whole with its line end, so that a transcript reads like the dialogue.
#include "console/keyboard.h"

#include <cstdlib>
#include <vector>

#include "console/key_decoder.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kDelete = 127;

KeyDecoder decoder;
int pending_second_code = -1;  // the scan code that follows a 0 from ReadKeyCode
bool skip_line_feed = false;   // a lone CR ended the last piped line; an LF next is its tail

int EscapeDelay() {
  static const int delay = EscapeDelayMs(std::getenv("ESCDELAY"));
  return delay;
}

Key NextTerminalKey() {
  for (;;) {
    int byte = ReadByte(decoder.Pending() ? EscapeDelay() : -1);
    std::optional<Key> key =
        byte < 0 ? decoder.Timeout() : decoder.Feed(static_cast<uint8_t>(byte));
    if (key) return *key;
  }
}

// A piped byte as a key: line ends and rubouts are normalised as a keyboard would send them.
Key NextPipedKey() {
  for (;;) {
    uint8_t byte = static_cast<uint8_t>(ReadByte(-1));
    bool after_lone_cr = skip_line_feed;
    skip_line_feed = false;
    if (byte == kLineFeed && after_lone_cr) continue;
    if (byte == kEnter) skip_line_feed = true;
    if (byte == kLineFeed) byte = kEnter;
    if (byte == kDelete) byte = kBackspace;
    return Key{byte, 0};
  }
}

Key NextKey() { return InputIsTerminal() ? NextTerminalKey() : NextPipedKey(); }

// The bytes a UTF-8 character takes, from its first byte; 0 for a byte that cannot start one.
int Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// One typed character as it stands in the line and on the screen.
struct TypedCharacter {
  int bytes;
  int cells;
};

class LineEditor {
 public:
  explicit LineEditor(bool live_echo) : live_echo_(live_echo) {}

  void Type(uint8_t byte) {
    if (partial_left_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        partial_ += static_cast<char>(byte);
        if (--partial_left_ == 0) Append(partial_);
        return;
      }
      partial_left_ = 0;  // a broken character is dropped, never stored
    }
    int length = Utf8Length(byte);
    if (length == 0) return;
    partial_.assign(1, static_cast<char>(byte));
    if (length == 1) {
      Append(partial_);
    } else {
      partial_left_ = length - 1;
    }
  }

  void RubOut() {
    partial_left_ = 0;
    if (characters_.empty()) return;
    TypedCharacter last = characters_.back();
    characters_.pop_back();
    line_.resize(line_.size() - static_cast<std::size_t>(last.bytes));
    if (live_echo_) EraseCellsBack(last.cells);
  }

  void Clear() {
    partial_left_ = 0;
    int cells = 0;
    for (const TypedCharacter& typed : characters_) cells += typed.cells;
    characters_.clear();
    line_.clear();
    if (live_echo_) EraseCellsBack(cells);
  }

  std::string Finish() {
    if (!live_echo_) Write(line_);
    WriteLineEnd();
    return std::move(line_);
  }

 private:
  void Append(const std::string& character) {
    if (line_.size() + character.size() > static_cast<std::size_t>(kMaxLineBytes)) return;
    line_ += character;
    int cells = 0;
    if (live_echo_) {
      int before = CursorOffset();
      Write(character);
      cells = CursorOffset() - before;
    }
    characters_.push_back({static_cast<int>(character.size()), cells});
  }

  bool live_echo_;
  std::string line_;
  std::vector<TypedCharacter> characters_;
  std::string partial_;
  int partial_left_ = 0;
};

}  // namespace

uint8_t ReadKeyCode() {
  if (pending_second_code >= 0) {
    uint8_t code = static_cast<uint8_t>(pending_second_code);
    pending_second_code = -1;
    return code;
  }
  Key key = NextKey();
  if (!InputIsTerminal()) WriteLineEnd();  // the transcript shows the answer's line end
  if (key.code == 0) pending_second_code = key.scan;
  return key.code;
}

std::string ReadLine() {
  // The typed line is shown as it is edited only when both ends are a terminal; otherwise the
  // finished line is echoed whole.
  LineEditor editor(InputIsTerminal() && OutputIsTerminal());
  for (;;) {
    Key key = NextKey();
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

void WaitForEnter() { ReadLine(); }
