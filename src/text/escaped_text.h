// Outside bytes in a printable form that can be read back, for files and messages that must
// carry any name without a byte of it acting on a terminal or breaking a line: printable
// characters as they are, a backslash as \\, and every other byte as \xHH. The same bytes on
// every platform and in every locale.
#ifndef HW_TEXT_ESCAPED_TEXT_H_
#define HW_TEXT_ESCAPED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

// Whether `text` is its own escaped form: printable ASCII without a backslash, or valid UTF-8
// of printable characters.
bool IsPlainText(std::string_view text);

// Appends the escaped form of `text`. Printable means valid UTF-8 that is no control character
// (C0, DEL, C1): a byte of an invalid or unfinished sequence is written \xHH by itself.
void AppendEscaped(std::string& out, std::string_view text);
std::string EscapedForm(std::string_view text);

// The escaped form of at most `most_characters` characters of `text` (an escaped byte counts as
// one) in single quotes, with "..." before the closing quote when the text goes on: a piece of
// a file as a message quotes it.
std::string QuotedForm(std::string_view text, std::size_t most_characters = 40);

#endif  // HW_TEXT_ESCAPED_TEXT_H_
