// The last pass of a run: the spooled rows with their last two columns (the q-value and the
// Bonferroni flag, which need every locus), written to the output after the header row, on a
// thread of their own with several processors.
#ifndef HW_TABLE_ROW_OUTPUT_H_
#define HW_TABLE_ROW_OUTPUT_H_

#include <string>
#include <string_view>

#include "table/locus_workers.h"
#include "table/multiple_testing.h"
#include "table/row_spool.h"

enum class RowOutputResult {
  kWritten,
  kSpoolFailed,   // spool.problem() says why
  kOutputFailed,  // errno says why
};

// Hands each spooled row to `on_row(text, adjusted, below_level)`, in order: its text without
// its mark and line end, its adjusted figures (null for an untested locus), and whether its
// exact p is below the level. `adjustments` are
// those of the marked rows, in order, already adjusted. False when the spool cannot be read.
template <typename OnRow>
bool ForEachRow(RowSpool& spool, const AdjustmentEntries& adjustments, OnRow on_row) {
  std::size_t entry = 0;
  std::string partial;  // a row split between two pieces of the spool
  auto finish = [&](std::string_view row) {
    if (row.front() != kUntestedMark) {
      const AdjustedP adjusted = Adjusted(adjustments[entry++]);
      on_row(row.substr(1), &adjusted, row.front() == kBelowLevelMark);
    } else {
      on_row(row.substr(1), static_cast<const AdjustedP*>(nullptr), false);
    }
  };
  return spool.ReadBack([&](std::string_view piece) {
    while (!piece.empty()) {
      const std::size_t end = piece.find('\n');
      if (end == std::string_view::npos) {
        partial.append(piece);
        return;
      }
      if (partial.empty()) {
        finish(piece.substr(0, end));
      } else {
        partial.append(piece.substr(0, end));
        finish(partial);
        partial.clear();
      }
      piece.remove_prefix(end + 1);
    }
  });
}

// The rows, after `header`, to `fd`.
RowOutputResult WriteRows(RowSpool& spool, const AdjustmentEntries& adjustments,
                          const std::string& header, int fd, bool background);

#endif  // HW_TABLE_ROW_OUTPUT_H_
