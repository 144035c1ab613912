// The screen's keyboard: keys come from the console through the key decoder. When the input is
// a pipe or a file, each byte is a key and a line ends at LF (a CR before it is dropped) or at a
// lone CR; the answer is then echoed whole with its line end, so that a transcript reads like
// the dialogue.
#include <string_view>

#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/screen.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kDelete = 127;

// The echo of a line as it is typed, on the terminal alone (the transcript gets the finished
// line); the cells of each piece are the cursor's move.
class LiveEcho final : public LineEcho {
 public:
  explicit LiveEcho(Screen& screen) : screen_(screen) {}
  int Show(std::string_view piece) override {
    const int before = screen_.CursorOffset();
    screen_.Echo(piece);
    return screen_.CursorOffset() - before;
  }
  void Erase(int cells) override { screen_.EraseCellsBack(cells); }

 private:
  Screen& screen_;
};

// No echo while the line is typed: the finished line is written whole.
class NoEcho final : public LineEcho {
 public:
  int Show(std::string_view) override { return 0; }
  void Erase(int) override {}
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

Key Screen::ReadKey() {
  const bool from_terminal = console_.InputIsTerminal();
  const Key key = from_terminal ? NextTerminalKey() : NextPipedKey();
  // A piped run shows the answer's line end, and so does the transcript of a session.
  if (from_terminal) {
    console_.TranscribeOnly("\n");
  } else {
    LineEnd();
  }
  key_line_open_ = from_terminal;
  return key;
}

void Screen::EndKeyLine() {
  if (!key_line_open_ || console_.EscapesEnabled()) return;
  key_line_open_ = false;
  WriteControl("\n");
  offset_ = 0;
  last_was_cell_ = false;
}

uint8_t Screen::ReadKeyCode() {
  if (pending_second_code_ >= 0) {
    const uint8_t code = static_cast<uint8_t>(pending_second_code_);
    pending_second_code_ = -1;
    return code;
  }
  const Key key = ReadKey();
  if (key.code == 0) pending_second_code_ = key.scan;
  return key.code;
}

std::string_view Screen::ReadLine() {
  // The typed line is shown as it is edited only when both ends are a terminal; otherwise the
  // finished line is echoed whole.
  const bool from_terminal = console_.InputIsTerminal();
  const bool live = from_terminal && console_.OutputIsTerminal();
  LiveEcho live_echo(*this);
  NoEcho no_echo;
  LineEcho& echo = live ? static_cast<LineEcho&>(live_echo) : no_echo;
  line_ = LineEditor();
  while (!line_.Finished()) {
    line_.Key((from_terminal ? NextTerminalKey() : NextPipedKey()).code, echo);
  }
  // The transcript of a session shows the answer whole, as a piped run echoes it.
  if (live) {
    Transcribe(line_.Line());
  } else {
    Write(line_.Line());
  }
  LineEnd();
  return line_.Line();
}

void Screen::WaitForEnter() { ReadLine(); }
