// Byte-string helpers: ReplaceFirst, WrapAtBlanks.
#include "text/string_ops.h"

#include <string>
#include <string_view>

// Replaces the first match of a pattern and breaks text into lines at blanks, each returning a new
// string. Both work on bytes, so the width in WrapAtBlanks counts bytes, not display cells.
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
  // An empty pattern is treated as absent: the text comes back unchanged.
  const std::size_t at = pattern.empty() ? std::string_view::npos : text.find(pattern);
  if (at == std::string_view::npos) return std::string(text);
  std::string result;
  result.reserve(text.size() - pattern.size() + replacement.size());
  result.append(text.substr(0, at));
  result.append(replacement);
  result.append(text.substr(at + pattern.size()));
  return result;
}

std::string WrapAtBlanks(std::string_view text, std::size_t width) {
  std::string wrapped;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (line.size() > width) {
      // The search includes index `width`, so a line can fill the width: "aaa bbb" at 3 gives
      // "aaa" and "bbb".
      std::size_t cut = line.rfind(' ', width);
      // A cut at 0 would give an empty line, so the next blank from `width` on serves; an overlong
      // word stays whole.
      if (cut == std::string_view::npos || cut == 0) cut = line.find(' ', width);
      if (cut == std::string_view::npos) break;
      wrapped.append(line.substr(0, cut));
      wrapped += '\n';
      line.remove_prefix(cut + 1);
    }
    wrapped.append(line);
    wrapped += '\n';
  }
  return wrapped;
}
