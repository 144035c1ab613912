// Byte-string helpers: ReplaceFirst.
#include "text/string_ops.h"

#include <string>
#include <string_view>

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
