// Keyboard input: one key at a time without echo, or one line with echo and simple editing
// (BACKSPACE, ESC to clear the line, Ctrl+Z ignored, at most 254 bytes).
#ifndef HW_CONSOLE_KEYBOARD_H_
#define HW_CONSOLE_KEYBOARD_H_

#include <cstdint>
#include <string_view>

// The most bytes a line may hold; further characters are ignored until ENTER.
inline constexpr int kMaxLineBytes = 254;

// Waits for one key and returns its code; a key without a character returns 0, and the next
// call returns its second code.
uint8_t ReadKeyCode();

// Reads one line with echo; the result holds the typed bytes as they came, without the line
// end, whatever form their echo took (see Write). BACKSPACE takes the last character with the
// combining marks that joined it; a byte of no valid character counts as a character. The
// result views a buffer of the keyboard's, valid until the next ReadLine or WaitForEnter.
std::string_view ReadLine();

// Reads a line like ReadLine and discards it.
void WaitForEnter();

#endif  // HW_CONSOLE_KEYBOARD_H_
