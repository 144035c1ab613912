// A test-only program that drives the console alone: every line read comes back as "[line]"
// on the next row, then the line's commands run, so that line editing, cursor moves and key
// codes can be checked on a pseudo-terminal apart from the dialogue.
//   move C R   MoveCursor(C, R), then writes "*"
//   clear      ClearToLineEnd()
//   key        reads one key and writes its code (and its second code when the first is 0)
//   hex        writes the bytes of the line read before this one in hex ("4D C2 9B"), since
//              the "[line]" row shows the line in its printable form
//   quit       ends with status 0
// Commands joined by ";" run one after the other ("move 0 45;clear"), with no line end between
// them.
#include <cstdio>
#include <sstream>
#include <string>

#include "console/screen.h"
#include "console/terminal.h"

namespace {

std::string previous_line;

void WriteHex(Screen& screen, const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", static_cast<unsigned char>(line[i]));
    screen.Write(hex);
  }
  screen.LineEnd();
}

void RunCommand(Screen& screen, const std::string& command) {
  int column = 0;
  int row = 0;
  char rest = 0;
  if (std::sscanf(command.c_str(), "move %d %d%c", &column, &row, &rest) == 2) {
    screen.MoveCursor(column, row);
    screen.Write("*");
  } else if (command == "clear") {
    screen.ClearToLineEnd();
  } else if (command == "key") {
    int code = screen.ReadKeyCode();
    screen.Write(std::to_string(code));
    if (code == 0) {
      screen.Write(" ");
      screen.Write(std::to_string(screen.ReadKeyCode()));
    }
    screen.LineEnd();
  } else if (command == "hex") {
    WriteHex(screen, previous_line);
  }
}

void Probe(Screen& screen) {
  for (;;) {
    const std::string line(screen.ReadLine());
    screen.Write("[");
    screen.Write(line);
    screen.Write("]");
    screen.LineEnd();
    if (line == "quit") return;
    std::istringstream commands(line);
    for (std::string command; std::getline(commands, command, ';');) RunCommand(screen, command);
    previous_line = line;
  }
}

}  // namespace

int main() {
  ProcessTerminal terminal;
  try {
    terminal.Open();
    Screen screen(terminal);
    Probe(screen);
    terminal.Flush();
  } catch (const SessionEnd& end) {
    return terminal.Report(end);
  }
  return 0;
}
