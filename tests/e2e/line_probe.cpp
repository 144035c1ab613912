// A test-only program that drives the console alone: every line read comes back as
// "[line]" on the next row, and a few lines are commands, so that line editing, cursor moves
// and key codes can be checked on a pseudo-terminal apart from the dialogue.
//   move C R   MoveCursor(C, R), then writes "*"
//   clear      ClearToLineEnd()
//   key        reads one key and writes its code, and its second code when the first is 0
//   quit       ends with status 0
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal.h"

int main() {
  OpenTerminal();
  for (;;) {
    std::string line = ReadLine();
    Write("[" + line + "]");
    WriteLineEnd();
    int column = 0;
    int row = 0;
    char rest = 0;
    if (line == "quit") {
      return 0;
    } else if (std::sscanf(line.c_str(), "move %d %d%c", &column, &row, &rest) == 2) {
      MoveCursor(column, row);
      Write("*");
    } else if (line == "clear") {
      ClearToLineEnd();
    } else if (line == "key") {
      int code = ReadKeyCode();
      std::string text = std::to_string(code);
      if (code == 0) text += " " + std::to_string(ReadKeyCode());
      Write(text);
      WriteLineEnd();
    }
  }
}
