// Byte-string helpers used to build prompts and titles.
#ifndef HW_TEXT_STRING_OPS_H_
#define HW_TEXT_STRING_OPS_H_

#include <string>
#include <string_view>

// Replaces the first occurrence of `pattern` (byte for byte); without one, `text` comes back.
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);

#endif  // HW_TEXT_STRING_OPS_H_
