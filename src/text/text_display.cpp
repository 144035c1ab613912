// The decoder follows the table of well-formed UTF-8 byte sequences: the second byte's range
// depends on the lead byte, which rules out overlong forms, surrogates and code points above
// U+10FFFF. The widths come from wcwidth under a locale object of our own whose character type
// is UTF-8; it is made current only around the call, so the rest of the program (number text
// with its '.' decimal point above all) never runs under it.
#include "text/text_display.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The range of the byte after a lead byte; the bytes after that are always 80..BF.
struct LeadByte {
  int continuation_bytes;  // -1: the byte leads no character
  unsigned char second_low;
  unsigned char second_high;
};

LeadByte Classify(unsigned char lead) {
  if (lead < 0x80) return {0, 0, 0};
  if (lead < 0xC2) return {-1, 0, 0};  // a continuation byte, or an overlong 2-byte lead
  if (lead < 0xE0) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};  // no overlong 3-byte forms
  if (lead == 0xED) return {2, 0x80, 0x9F};  // no surrogates
  if (lead < 0xF0) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};  // no overlong 4-byte forms
  if (lead < 0xF4) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};  // nothing above U+10FFFF
  return {-1, 0, 0};
}

// A locale whose character type is UTF-8 and whose other categories are those of the program:
// C.UTF-8 where the system has it, else the environment's own character type when that is
// UTF-8. Null when there is none; the widths then fall back to one cell.
locale_t Utf8CharacterType() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", ""}) {
      locale_t base = duplocale(LC_GLOBAL_LOCALE);
      if (base == static_cast<locale_t>(0)) break;
      locale_t made = newlocale(LC_CTYPE_MASK, name, base);
      if (made == static_cast<locale_t>(0)) {
        freelocale(base);
        continue;
      }
      // The code set is read under the locale itself: a statically linked C library answers
      // nl_langinfo_l() for a locale made from a copy of the global one with the global code
      // set, not the new one.
      const locale_t previous = uselocale(made);
      const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
      uselocale(previous);
      if (utf8) return made;
      freelocale(made);
    }
    return static_cast<locale_t>(0);
  }();
  return locale;
}

}  // namespace

// With LOCPATH set, newlocale() copies the list of locale folders into a buffer that it never
// frees (strlen(LOCPATH) + 17 bytes with this C library, once for each locale the program tries
// above). The leak check of the checked build would end the program with a report and status 1
// for the environment it ran in: the C library's frame that allocates the buffer is suppressed,
// and nothing else; the check does not list the suppression it used on every exit.
#if defined(__SANITIZE_ADDRESS__)
#define HW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define HW_LEAK_CHECKED 1
#endif
#endif
#ifdef HW_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

void SetStandIn(Glyph& glyph, std::string_view text) {
  for (char c : text) glyph.stand_in[glyph.stand_in_length++] = c;
}

// "<U+009B>": at least four hex digits, as code points are usually written.
void SetCodePointForm(Glyph& glyph, char32_t code_point) {
  constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kHex[code_point & 0xF];
    code_point >>= 4;
  } while (code_point != 0 || count < 4);
  SetStandIn(glyph, "<U+");
  while (count > 0) glyph.stand_in[glyph.stand_in_length++] = digits[--count];
  SetStandIn(glyph, ">");
  glyph.cells = glyph.stand_in_length;
}

}  // namespace

Utf8Character DecodeFirst(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const LeadByte form = Classify(lead);
  if (form.continuation_bytes < 0) return {};
  if (form.continuation_bytes == 0) return {Utf8Status::kCharacter, lead, 1};
  char32_t code_point = lead & (0x3F >> form.continuation_bytes);
  for (int i = 1; i <= form.continuation_bytes; ++i) {
    if (static_cast<std::size_t>(i) == bytes.size()) {
      return {Utf8Status::kUnfinished, 0, static_cast<int>(bytes.size())};
    }
    const auto byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    const unsigned char low = i == 1 ? form.second_low : 0x80;
    const unsigned char high = i == 1 ? form.second_high : 0xBF;
    if (byte < low || byte > high) return {};
    code_point = code_point << 6 | (byte & 0x3F);
  }
  return {Utf8Status::kCharacter, code_point, form.continuation_bytes + 1};
}

int CodePointCells(char32_t code_point) {
  if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) return -1;
  const locale_t utf8 = Utf8CharacterType();
  if (utf8 == static_cast<locale_t>(0)) return 1;
  // glibc's wchar_t holds the code point itself under every locale.
  static_assert(sizeof(wchar_t) >= 4);
  const locale_t previous = uselocale(utf8);
  const int cells = wcwidth(static_cast<wchar_t>(code_point));
  uselocale(previous);
  return cells;
}

Glyph FirstGlyph(std::string_view text) {
  Glyph glyph;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (IsPrintableAscii(lead)) {
    glyph.cells = 1;
    return glyph;
  }
  if (lead == '\t') {
    glyph.kind = GlyphKind::kTab;
    return glyph;
  }
  if (lead == '\n') {
    glyph.kind = GlyphKind::kLineEnd;
    return glyph;
  }
  if (lead < 0x80) {
    // A C0 control or DEL: ^ and the character it goes with (DEL as ^?).
    const char caret[2] = {'^', static_cast<char>(lead ^ 0x40)};
    SetStandIn(glyph, std::string_view(caret, 2));
    glyph.cells = 2;
    return glyph;
  }
  const Utf8Character character = DecodeFirst(text);
  if (character.status != Utf8Status::kCharacter) {
    SetStandIn(glyph, "\xEF\xBF\xBD");  // U+FFFD REPLACEMENT CHARACTER
    glyph.cells = 1;
    return glyph;
  }
  glyph.length = character.length;
  glyph.cells = CodePointCells(character.code_point);
  if (glyph.cells < 0) SetCodePointForm(glyph, character.code_point);
  return glyph;
}

bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name == nullptr || name[0] == '\0') continue;
    // language_territory.codeset@modifier
    std::string_view codeset(name);
    const std::size_t dot = codeset.find('.');
    if (dot == std::string_view::npos) return false;
    codeset.remove_prefix(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string lowered;
    for (const char c : codeset) lowered += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return lowered == "utf-8" || lowered == "utf8";
  }
  return false;
}
