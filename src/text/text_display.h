// How text that comes from outside (typed, piped) shows on a terminal without ever acting on it:
// a UTF-8 decoder that accepts any bytes, the cells a character takes (from the C library's
// tables), and a printable stand-in for every byte or character that is no printable text.
// Pure functions; what they write is always valid UTF-8, and the text itself is never changed.
#ifndef HW_TEXT_TEXT_DISPLAY_H_
#define HW_TEXT_TEXT_DISPLAY_H_

#include <string_view>

enum class Utf8Status {
  kCharacter,   // a whole, valid character
  kUnfinished,  // every byte so far fits a valid character, but it is not whole yet
  kInvalid,     // the first byte begins no valid character (overlong, surrogate, beyond U+10FFFF,
                // a stray continuation byte or a lead byte cut short)
};

struct Utf8Character {
  Utf8Status status = Utf8Status::kInvalid;
  char32_t code_point = 0;  // with kCharacter
  int length = 1;           // bytes taken: the character's with kCharacter, 1 with kInvalid, all
                            // of the text with kUnfinished
};

// The character that `bytes` (not empty) begins with.
Utf8Character DecodeFirst(std::string_view bytes);

// The cells a code point takes on the terminal: 1 or 2, 0 for one that joins the character
// before it (a combining mark), -1 for one that is not printable (C1 controls, unassigned code
// points). The widths are the C library's for a UTF-8 character type, whatever the locale of
// the environment; without such a locale every code point from U+00A0 takes one cell.
int CodePointCells(char32_t code_point);

enum class GlyphKind {
  kText,     // written as `Shown()` gives it, taking `cells` cells
  kTab,      // a tab: the screen moves to the next tab stop
  kLineEnd,  // a line feed: the screen ends the line
};

// The first character of a text as the screen shows it. Printable characters show as they are;
// C0 controls and DEL in caret form (^A, ^?); a code point that is not printable, C1 controls
// included, as "<U+" and at least four upper-case hex digits and ">" (<U+009B>); a byte that is
// no part of a valid character as U+FFFD, one for each such byte.
struct Glyph {
  GlyphKind kind = GlyphKind::kText;
  int length = 1;  // bytes of the text that it stands for
  int cells = 0;   // with kText: cells on the screen, 0 for a mark that joins the one before
  char stand_in[12] = {};
  int stand_in_length = 0;  // 0: the text's own bytes are written

  // The bytes to write for it; `text` is the text that the glyph was taken from.
  std::string_view Shown(std::string_view text) const {
    return stand_in_length > 0
               ? std::string_view(stand_in, static_cast<std::size_t>(stand_in_length))
               : text.substr(0, static_cast<std::size_t>(length));
  }
};

// `text` must not be empty.
Glyph FirstGlyph(std::string_view text);

// Whether the locale that the environment names for characters is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty (null for one that is not set), its character set
// after the "." being "UTF-8" or "utf8" in any case; none set is the C locale, which is ASCII.
// The name decides, installed or not: a terminal set for UTF-8 shows it either way.
bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether a byte is printable ASCII, which always shows as it is, one byte to a cell.
inline bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }
// Whether every byte of a text is printable ASCII.
inline bool IsAllPrintableAscii(std::string_view text) {
  for (char c : text) {
    if (!IsPrintableAscii(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

#endif  // HW_TEXT_TEXT_DISPLAY_H_
