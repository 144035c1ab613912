// Byte-string helpers used to build prompts, titles and messages.
#ifndef HW_TEXT_STRING_OPS_H_
#define HW_TEXT_STRING_OPS_H_

#include <string>
#include <string_view>

// Replaces the first occurrence of `pattern` (byte for byte); without one, `text` comes back.
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);

// Each line of `text` broken at blanks into lines of at most `width` bytes (a word longer than
// that stands alone on its line); every line ends with a line end. For ASCII text such as a
// summary, where bytes are cells.
std::string WrapAtBlanks(std::string_view text, std::size_t width);

#endif  // HW_TEXT_STRING_OPS_H_
