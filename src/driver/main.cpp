// The program entry: one analysis after another until one ends with ESC.
#include "console/terminal.h"
#include "driver/analysis.h"

int main() {
  OpenTerminal();
  RunProgram();
  return 0;
}
