#include "table/plink_columns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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
  // Offsets into the row, left uninitialised: only those of the fields found are read.
  struct Bounds {
    std::size_t begin;
    std::size_t end;
  };
  Bounds near[kOnStack];
  std::vector<Bounds> far;
  std::size_t count = 0;
  std::size_t start = 0;
  auto field_to = [&](std::size_t stop) {
    const Bounds field = {start, stop};
    if (count < kOnStack) {
      near[count] = field;
    } else {
      if (far.empty()) far.assign(near, near + kOnStack);
      far.push_back(field);
    }
    ++count;
    start = stop + 1;
  };
  // The tabs eight bytes at a time: the fields are short (a few characters), so that a call or
  // a branch a byte would cost more than the copies. A byte of the word xor tabs is zero where
  // a tab is; its high bit is set below exactly there (no borrow crosses bytes).
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kTabs = 0x0909090909090909;
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7f;
    for (; i + 8 <= row.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, row.data() + i, 8);
      const uint64_t x = word ^ kTabs;
      for (uint64_t tabs = ~(((x & kLow) + kLow) | x | kLow); tabs != 0; tabs &= tabs - 1) {
        field_to(i + static_cast<std::size_t>(std::countr_zero(tabs)) / 8);
      }
    }
  }
  for (; i < row.size(); ++i) {
    if (row[i] == '\t') field_to(i);
  }
  field_to(row.size());
  const Bounds* fields = far.empty() ? near : far.data();
  // The reordered row is no longer than the row and a tab for each place (the same fields, a
  // short row's missing ones empty): room made once, then plain copies.
  const std::size_t before = out.size();
  out.resize(before + row.size() + order.fields.size());
  char* at = out.data() + before;
  bool first = true;
  for (const int field : order.fields) {
    if (!first) *at++ = '\t';
    first = false;
    if (static_cast<std::size_t>(field) < count) {
      const Bounds bounds = fields[static_cast<std::size_t>(field)];
      std::memcpy(at, row.data() + bounds.begin, bounds.end - bounds.begin);
      at += bounds.end - bounds.begin;
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}
