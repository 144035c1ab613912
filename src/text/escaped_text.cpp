#include "text/escaped_text.h"

#include <string>
#include <string_view>

#include "text/text_display.h"

namespace {

// The bytes of the printable character that `text` (not empty) begins with, or 0 when its
// first byte is to be escaped.
int PrintableLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return IsPrintableAscii(lead) && lead != '\\' ? 1 : 0;
  const Utf8Character character = DecodeFirst(text);
  if (character.status != Utf8Status::kCharacter || character.code_point < 0xA0) return 0;
  return character.length;
}

// Appends one character or one escaped byte from the front of `text`; returns the bytes taken.
std::size_t AppendFirst(std::string& out, std::string_view text) {
  const int length = PrintableLength(text);
  if (length > 0) {
    out.append(text.substr(0, static_cast<std::size_t>(length)));
    return static_cast<std::size_t>(length);
  }
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte == '\\') {
    out += "\\\\";
  } else {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return 1;
}

}  // namespace

bool IsPlainText(std::string_view text) {
  while (!text.empty()) {
    const int length = PrintableLength(text);
    if (length == 0) return false;
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
  while (!text.empty()) text.remove_prefix(AppendFirst(out, text));
}

std::string EscapedForm(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string QuotedForm(std::string_view text, std::size_t most_characters) {
  std::string shown = "'";
  for (std::size_t characters = 0; !text.empty(); ++characters) {
    if (characters == most_characters) {
      shown += "...";
      break;
    }
    text.remove_prefix(AppendFirst(shown, text));
  }
  return shown + "'";
}
