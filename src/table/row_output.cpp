/*
 * Completes each spooled row with its q-value and Bonferroni flag as ForEachRow hands it over, and
 * gathers header and rows in one buffer. The buffer goes out whenever it reaches the piece size,
 * directly or through a background writer, and once more at the end.
 */
#include "table/row_output.h"

#include <memory>
#include <string>
#include <string_view>

#include "system/descriptors.h"
#include "table/background_writer.h"
#include "table/locus_row.h"
#include "table/number_output.h"

RowOutputResult WriteRows(RowSpool& spool, const AdjustmentEntries& adjustments,
                          const std::string& header, int fd, bool background) {
  std::string out = header;
  bool written = true;
  // In the background the output goes in larger pieces, while the next rows are put together.
  std::unique_ptr<BackgroundWriter> writer;
  if (background) writer = std::make_unique<BackgroundWriter>(fd);
  const std::size_t piece_bytes = writer ? std::size_t{1} << 20 : std::size_t{1} << 16;
  auto flush = [&](std::size_t at_least) {
    if (out.size() >= at_least && written) {
      if (writer) {
        writer->Write(std::move(out));
        // A moved-from string has no certain content, so a new one takes its place; the 4 KiB
        // beyond the piece leave room for the row that crosses the limit.
        out = std::string();
        out.reserve(piece_bytes + (1 << 12));
      } else {
        written = WriteAll(fd, out);
        out.clear();
      }
    }
  };
  const bool read_back =
      ForEachRow(spool, adjustments, [&](std::string_view row, const AdjustedP* adjusted, bool) {
        out.append(row);
        if (adjusted == nullptr) {
          out += '\t';
          out += kNotAvailable;
          out += '\t';
          out += kNotAvailable;
        } else {
          out += '\t';
          AppendReal(out, adjusted->q_value);
          out += adjusted->bonferroni ? "\tyes" : "\tno";
        }
        out += '\n';
        flush(piece_bytes);
      });
  if (!read_back) return RowOutputResult::kSpoolFailed;
  flush(0);
  // A failed background write shows up here, since flush gets no result from Write.
  if (writer && !writer->Drain()) written = false;
  return written ? RowOutputResult::kWritten : RowOutputResult::kOutputFailed;
}
