// The program entry: one analysis after another until one ends with ESC.
#include "driver/analysis.h"
#include "console/terminal.h"

int main() {
  OpenTerminal();
  RunProgram();
  return 0;
}
