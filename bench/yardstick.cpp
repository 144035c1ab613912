// The yardsticks of the start-up timings, linked statically: without arguments a program that
// returns 0 at once; with one argument a program that writes that text in one write, waits for
// one byte of input (ESC, or the end of the input) and exits with status 0.
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 0;
  const std::size_t length = std::strlen(argv[1]);
  if (write(STDOUT_FILENO, argv[1], length) != static_cast<ssize_t>(length)) return 1;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1 && byte != '\x1b') {
  }
  return 0;
}
