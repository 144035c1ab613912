// The last pass of a run: the spooled rows with their last two columns (the q-value and the
// Bonferroni flag, which need every locus), written to the output after the header row, on a
// thread of their own with several processors.
#ifndef HW_TABLE_ROW_OUTPUT_H_
#define HW_TABLE_ROW_OUTPUT_H_

#include <string>

#include "table/multiple_testing.h"
#include "table/row_spool.h"

enum class RowOutputResult {
  kWritten,
  kSpoolFailed,   // spool.problem() says why
  kOutputFailed,  // errno says why
};

// `adjustments` are those of the marked rows, in order, already adjusted.
RowOutputResult WriteRows(RowSpool& spool, const AdjustmentEntries& adjustments,
                          const std::string& header, int fd, bool background);

#endif  // HW_TABLE_ROW_OUTPUT_H_
