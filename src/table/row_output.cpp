#include "table/row_output.h"

#include <memory>
#include <string>
#include <string_view>

#include "table/background_writer.h"
#include "table/descriptors.h"
#include "table/locus_row.h"
#include "table/locus_workers.h"
#include "table/number_output.h"

RowOutputResult WriteRows(RowSpool& spool, const AdjustmentEntries& adjustments,
                          const std::string& header, int fd, bool background) {
  std::string out = header;
  std::size_t row = 0;
  std::string partial;  // a row split between two pieces of the spool
  bool written = true;
  // In the background the output goes in larger pieces, while the next rows are put together.
  std::unique_ptr<BackgroundWriter> writer;
  if (background) writer = std::make_unique<BackgroundWriter>(fd);
  const std::size_t piece_bytes = writer ? std::size_t{1} << 20 : std::size_t{1} << 16;
  auto flush = [&](std::size_t at_least) {
    if (out.size() >= at_least && written) {
      if (writer) {
        writer->Write(std::move(out));
        out = std::string();
        out.reserve(piece_bytes + (1 << 12));
      } else {
        written = WriteAll(fd, out);
        out.clear();
      }
    }
  };
  auto finish_row = [&](std::string_view text) {
    out.append(text.substr(1));
    if (text.front() != kTestedMark) {
      out += '\t';
      out += kNotAvailable;
      out += '\t';
      out += kNotAvailable;
    } else {
      const AdjustedP adjusted = Adjusted(adjustments[row++]);
      out += '\t';
      AppendReal(out, adjusted.q_value);
      out += adjusted.bonferroni ? "\tyes" : "\tno";
    }
    out += '\n';
    flush(piece_bytes);
  };
  const bool read_back = spool.ReadBack([&](std::string_view piece) {
    while (!piece.empty()) {
      const std::size_t end = piece.find('\n');
      if (end == std::string_view::npos) {
        partial.append(piece);
        return;
      }
      if (partial.empty()) {
        finish_row(piece.substr(0, end));
      } else {
        partial.append(piece.substr(0, end));
        finish_row(partial);
        partial.clear();
      }
      piece.remove_prefix(end + 1);
    }
  });
  if (!read_back) return RowOutputResult::kSpoolFailed;
  flush(0);
  if (writer && !writer->Drain()) written = false;
  return written ? RowOutputResult::kWritten : RowOutputResult::kOutputFailed;
}
