// The run itself: the input opened and its source made, the pieces handed to the workers in a
// window and collected in order (their rows into the spool, their p-values into the
// adjustments), then the rows written with their adjusted columns and the summary said.
#include "table/table_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "system/descriptors.h"
#include "table/byte_source.h"
#include "table/count_table_source.h"
#include "table/genotype_source.h"
#include "table/locus_row.h"
#include "table/locus_source.h"
#include "table/locus_workers.h"
#include "table/multiple_testing.h"
#include "table/progress_line.h"
#include "table/row_output.h"
#include "table/row_spool.h"
#include "table/terminal_view.h"
#include "text/escaped_text.h"

namespace {

int64_t FileSize(const std::string& path) {
  struct stat about {};
  return stat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode) ? about.st_size : 0;
}

constexpr char kProgram[] = "hardy-weinberg: ";

// The rows of the terminal on `fd`; 24 when it says none.
int TerminalRows(int fd) {
  winsize size{};
  return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : 24;
}

class Run {
 public:
  Run(const TableOptions& options, const TableStreams& streams)
      : options_(options), streams_(streams), spool_(options.spool_memory) {}

  int Go() {
    threads_ = std::max(1, options_.threads > 0 ? options_.threads : AvailableProcessors());
    const bool standard_input = options_.path.empty() || options_.path == "-";
    // A file's name reaches a message only in its escaped form, as every text of the input does.
    job_.file = standard_input ? "standard input" : EscapedForm(options_.path);
    job_.level = options_.level;
    job_.exact = TableExactOptions(options_.random_tables);
    genotypes_.sex_path = options_.sex_path;
    genotypes_.regions = options_.regions;
    genotypes_.groups_path = options_.groups_path;
    // A PLINK fileset is three files, named by any of them or by their prefix.
    const std::string prefix = standard_input ? std::string() : PlinkPrefix(options_.path);
    if (!prefix.empty()) {
      progress_ = std::make_unique<ProgressLine>(streams_.errors, FileSize(prefix + ".bed"));
      SourceOpening opening = OpenPlinkFileset(prefix, genotypes_);
      if (!opening.source) return Fail(EscapedForm(opening.problem));
      return Test(*opening.source);
    }
    int fd = streams_.input;
    if (standard_input && isatty(fd) == 1) {
      WriteAll(streams_.errors,
               std::string(kProgram) + "reading counts from the keyboard; end with Ctrl+D\n");
    }
    if (!standard_input) {
      fd = open(options_.path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Fail("cannot open " + job_.file + ": " + std::strerror(errno));
    }
    const int status = Read(fd);
    if (!standard_input) close(fd);
    return status;
  }

 private:
  int Fail(const std::string& message) {
    progress_->Clear();
    WriteAll(streams_.errors, kProgram + message + "\n");
    return kTableLineSkippedStatus;
  }

  int Read(int fd) {
    struct stat about {};
    const int64_t size = fstat(fd, &about) == 0 && S_ISREG(about.st_mode) ? about.st_size : 0;
    if (!bytes_.Open(fd, threads_))
      return Fail("cannot read " + job_.file + ": " + bytes_.problem());
    // The share of a compressed file read is not that of the bytes it gives.
    progress_ = std::make_unique<ProgressLine>(
        streams_.errors, bytes_.compression() == Compression::kNone ? size : 0);
    // The kind of input is told by its first bytes.
    std::string_view head;
    if (!bytes_.Peek(head)) return Fail("cannot read " + job_.file + ": " + bytes_.problem());
    SourceOpening opening;
    if (bytes_.kind() == InputKind::kBcf) {
      opening = OpenBcf(bytes_, job_.file, genotypes_);
    } else if (LooksLikeVcf(head)) {
      opening = OpenVcf(bytes_, job_.file, genotypes_);
    } else if (head.starts_with("\x6c\x1b")) {
      return Fail(job_.file + " looks like a PLINK .bed: give its name ending in .bed (or its " +
                  "prefix), with the .bim and .fam beside it");
    } else {
      opening = OpenCountTable(bytes_, job_.file);
    }
    if (!opening.source) return Fail(opening.problem);
    return Test(*opening.source);
  }

  // Every locus of the source, then the rows and the summary.
  int Test(LocusSource& source) {
    job_.source = &source;
    groups_ = std::max(1, source.row_groups());
    std::string header = HeaderRow(source.row_layout(), source.leading_header());
    if (options_.columns == ColumnNames::kPlink) {
      order_ = PlinkColumnOrder(header);
      header = order_.header;
      job_.order = &order_;
    }
    if (const std::string note = source.note(); !note.empty()) {
      WriteAll(streams_.errors, kProgram + note + "\n");
    }
    if (threads_ > 1) spool_.WriteInBackground();

    const std::size_t piece_bytes = source.piece_bytes();
    if (threads_ == 1) {
      // One chunk, emptied after each piece: its buffers keep their room.
      Chunk chunk;
      chunk.reused = true;
      for (;;) {
        chunk.Clear();
        const PieceRead read = source.Next(piece_bytes, chunk.piece);
        if (read == PieceRead::kFailed) return Fail(source.problem());
        if (read == PieceRead::kEnd) break;
        Process(job_, chunk);
        if (!Collect(chunk, source.bytes_read())) return SpoolFailure();
      }
    } else {
      // A window of chunks in flight, in input order: the reader keeps it full, the oldest is
      // collected as soon as it is done. The workers are declared after the window, so that on
      // an early return they finish the chunks they hold before the chunks go.
      const std::size_t window = 4 * static_cast<std::size_t>(threads_);
      std::deque<std::unique_ptr<Chunk>> in_flight;
      Workers workers(job_, threads_);
      bool ended = false;
      for (;;) {
        while (!ended && in_flight.size() < window) {
          auto chunk = std::make_unique<Chunk>();
          const PieceRead read = source.Next(piece_bytes, chunk->piece);
          if (read == PieceRead::kFailed) return Fail(source.problem());
          if (read == PieceRead::kEnd) {
            ended = true;
            break;
          }
          workers.Hand(chunk.get());
          in_flight.push_back(std::move(chunk));
        }
        if (in_flight.empty()) break;
        workers.AwaitDone(*in_flight.front());
        if (!Collect(*in_flight.front(), source.bytes_read())) return SpoolFailure();
        in_flight.pop_front();
      }
    }
    return Finish(header);
  }

  int SpoolFailure() { return Fail(spool_.problem()); }

  bool Collect(Chunk& chunk, int64_t bytes_read) {
    if (!chunk.errors.empty()) {
      progress_->Clear();
      WriteAll(streams_.errors, chunk.errors);
    }
    summary_.skipped += chunk.skipped;
    summary_.left_aside += chunk.left_aside;
    summary_.below_level += chunk.below_level;
    summary_.loci += chunk.loci;
    adjustments_.Append(chunk.tested);
    if (groups_ > 1) NoteGroups(chunk.rows);
    progress_->Update(summary_.loci, bytes_read);
    return spool_.Append(chunk.rows);
  }

  // The group of each tested row, from its place in the runs of rows.
  void NoteGroups(std::string_view rows) {
    while (!rows.empty()) {
      if (rows.front() != kUntestedMark) {
        entry_groups_.push_back(static_cast<uint16_t>(rows_seen_ % groups_));
      }
      ++rows_seen_;
      const std::size_t end = rows.find('\n');
      rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
    }
  }

  // The adjustments within each group: its entries taken out in order, adjusted, and put back.
  AdjustmentCounts AdjustByGroup() {
    const std::span<AdjustmentEntry> entries = adjustments_.entries();
    AdjustmentCounts total;
    std::vector<AdjustmentEntry> group_entries;
    for (int group = 0; group < groups_; ++group) {
      group_entries.clear();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entry_groups_[i] == group) group_entries.push_back(entries[i]);
      }
      const AdjustmentCounts counts = ReplaceByAdjusted(group_entries, options_.level, threads_);
      total.tested += counts.tested;
      total.bonferroni += counts.bonferroni;
      total.benjamini_hochberg += counts.benjamini_hochberg;
      std::size_t next = 0;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entry_groups_[i] == group) entries[i] = group_entries[next++];
      }
    }
    return total;
  }

  // The adjustments over every tested locus, then the rows with their last two columns.
  int Finish(const std::string& header) {
    progress_->Clear();
    summary_.level = options_.level;
    summary_.groups = groups_;
    summary_.adjusted = groups_ > 1
                            ? AdjustByGroup()
                            : ReplaceByAdjusted(adjustments_.entries(), options_.level, threads_);
    // plink2's columns are for scripts: they are written as they are, never as the view.
    const bool view = job_.order == nullptr &&
                      (options_.view == TableView::kTerminal ||
                       (options_.view == TableView::kAuto && isatty(streams_.output) == 1));
    const RowOutputResult written =
        view ? WriteView(header)
             : WriteRows(spool_, adjustments_, header, streams_.output, threads_ > 1);
    switch (written) {
      case RowOutputResult::kWritten:
        break;
      case RowOutputResult::kSpoolFailed:
        return SpoolFailure();
      case RowOutputResult::kOutputFailed:
        return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    }
    WriteAll(streams_.errors, SummaryText(summary_));
    return summary_.skipped > 0 ? kTableLineSkippedStatus : 0;
  }

  RowOutputResult WriteView(const std::string& header) {
    const int rows =
        options_.screen_rows > 0 ? options_.screen_rows : TerminalRows(streams_.output);
    TerminalView view(header, options_.level, LociOnScreen(rows));
    const bool read_back =
        ForEachRow(spool_, adjustments_,
                   [&view](std::string_view row, const AdjustedP* adjusted, bool below_level) {
                     view.AddRow(row, adjusted, below_level);
                   });
    if (!read_back) return RowOutputResult::kSpoolFailed;
    std::string text;
    const ScreenText screen = view.Screen();
    for (const TextRow& row : screen.rows()) text += row.Shown() + "\n";
    return WriteAll(streams_.output, text) ? RowOutputResult::kWritten
                                           : RowOutputResult::kOutputFailed;
  }

  const TableOptions& options_;
  const TableStreams& streams_;
  Job job_;
  int threads_ = 1;
  std::unique_ptr<ProgressLine> progress_ = std::make_unique<ProgressLine>(-1, 0);
  GenotypeSettings genotypes_;
  ByteSource bytes_;  // before the source that reads it, which goes first
  RowSpool spool_;
  AdjustmentEntries adjustments_;
  ColumnOrder order_;
  int groups_ = 1;
  int64_t rows_seen_ = 0;
  std::vector<uint16_t> entry_groups_;  // with --groups: the group of each entry
  TableSummary summary_;
};

}  // namespace

int RunTable(const TableOptions& options, const TableStreams& streams) {
  return Run(options, streams).Go();
}

int AvailableProcessors() {
  // The chunks in flight grow with the threads (about 0.6 MB each): past 64 threads the reader
  // and the collector, which are one thread, set the pace anyway.
  constexpr int kMostThreads = 64;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::clamp(CPU_COUNT(&set), 1, kMostThreads);
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? std::min(static_cast<int>(online), kMostThreads) : 1;
}
