#include "table/plink_columns.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::vector<std::string_view> SplitTabs(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = text.find('\t');
    fields.push_back(text.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    text.remove_prefix(tab + 1);
  }
}

}  // namespace

ColumnOrder PlinkColumnOrder(std::string_view header) {
  if (!header.empty() && header.back() == '\n') header.remove_suffix(1);
  std::vector<std::string_view> names = SplitTabs(header);
  // The adjustments are added to each row after the rest, and stay last.
  const std::vector<std::string_view> adjustments(names.end() - 2, names.end());
  names.resize(names.size() - 2);
  // plink2's .hardy columns and ours; a count table has no CHROM, and its locus is the ID.
  const bool genotypes = std::find(names.begin(), names.end(), "CHROM") != names.end();
  const std::array<std::pair<const char*, const char*>, 8> shared = {{
      {"CHROM", "#CHROM"},
      {genotypes ? "ID" : "locus", "ID"},
      {"ALT", "A1"},
      {"REF", "AX"},
      {"het_obs", "O(HET_A1)"},
      {"het_exp", "E(HET_A1)"},
      {"p_exact", "P"},
      {"p_mid", "MIDP"},
  }};
  ColumnOrder order;
  std::vector<bool> placed(names.size(), false);
  for (const auto& [ours, theirs] : shared) {
    const auto found = std::find(names.begin(), names.end(), ours);
    if (found == names.end()) continue;
    const int field = static_cast<int>(found - names.begin());
    order.fields.push_back(field);
    placed[static_cast<std::size_t>(field)] = true;
    if (!order.header.empty()) order.header += '\t';
    order.header += theirs;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (placed[i]) continue;
    order.fields.push_back(static_cast<int>(i));
    order.header += '\t';
    order.header += names[i];
  }
  for (const std::string_view name : adjustments) {
    order.header += '\t';
    order.header += name;
  }
  order.header += '\n';
  return order;
}

void AppendReordered(std::string& out, std::string_view row, const ColumnOrder& order) {
  // The fields' bounds in one pass over the row, kept on the stack (a row has some 30 fields;
  // a longer one takes a vector): this runs once a row, and an allocation a row cost more than
  // the rest of the move.
  constexpr std::size_t kOnStack = 64;
  std::array<std::string_view, kOnStack> near;
  std::vector<std::string_view> far;
  std::size_t count = 0;
  // The fields are short (a few characters): a plain scan, not a call a field.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= row.size(); ++i) {
    if (i < row.size() && row[i] != '\t') continue;
    const std::string_view field = row.substr(start, i - start);
    if (count < kOnStack) {
      near[count] = field;
    } else {
      if (far.empty()) far.assign(near.begin(), near.end());
      far.push_back(field);
    }
    ++count;
    start = i + 1;
  }
  const std::string_view* fields = far.empty() ? near.data() : far.data();
  // The reordered row is no longer than the row (the same fields and tabs, less any field not
  // in the order): room made once, then plain copies.
  const std::size_t before = out.size();
  out.resize(before + row.size());
  char* at = out.data() + before;
  bool first = true;
  for (const int field : order.fields) {
    if (!first) *at++ = '\t';
    first = false;
    if (static_cast<std::size_t>(field) < count) {
      const std::string_view text = fields[static_cast<std::size_t>(field)];
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}
