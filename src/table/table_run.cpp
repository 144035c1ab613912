#include "table/table_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "table/byte_source.h"
#include "table/count_formats.h"
#include "table/locus_row.h"
#include "table/multiple_testing.h"
#include "table/number_output.h"

namespace {

constexpr char kProgram[] = "hardy-weinberg: ";
constexpr char kTestedMark = 'T';
constexpr char kUntestedMark = 'U';

// ---- Descriptors ----

// Waits until `fd` is ready, for a descriptor that the parent left non-blocking.
void AwaitReady(int fd, short events) {
  pollfd poll_fd{fd, events, 0};
  while (poll(&poll_fd, 1, -1) < 0 && errno == EINTR) {
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      AwaitReady(fd, POLLOUT);
    } else if (written < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Reads up to `size` bytes: 0 at the end, -1 on an error (errno set).
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0) return got;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      AwaitReady(fd, POLLIN);
    } else if (errno != EINTR) {
      return -1;
    }
  }
}

// ---- Writing on a thread of its own ----

// Writes buffers to a descriptor in order on a thread of its own, so that the thread that fills
// them goes on meanwhile (with several processors the collecting thread sets the pace, and its
// writes are most of its work). At most kQueued buffers wait: memory stays bounded.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(int fd) : fd_(fd), thread_([this] { Work(); }) {}
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Drain(); }

  void Write(std::string bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return queue_.size() < kQueued; });
    queue_.push_back(std::move(bytes));
    lock.unlock();
    ready_.notify_one();
  }

  // Waits until every buffer has been written and ends the thread; false when a write failed,
  // with errno set as that write left it.
  bool Drain() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    ready_.notify_one();
    if (thread_.joinable()) thread_.join();
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }

 private:
  static constexpr std::size_t kQueued = 8;

  void Work() {
    for (;;) {
      std::string bytes;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        bytes = std::move(queue_.front());
        queue_.pop_front();
      }
      room_.notify_one();
      // After a failure the rest is dropped; the error is reported once, at the end.
      if (error_ == 0 && !WriteAll(fd_, bytes)) error_ = errno;
    }
  }

  int fd_;
  int error_ = 0;  // written by the thread, read after it has ended
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::string> queue_;
  bool closing_ = false;
  std::thread thread_;  // last: it starts once everything else is ready
};

// ---- The spool of rows ----

// Rows in memory up to a limit, then in a temporary file that is unlinked at once, so that
// nothing is left behind whatever way the program ends.
class Spool {
 public:
  explicit Spool(std::size_t memory_bytes) : memory_bytes_(memory_bytes) {}

  // The file's writes go to a thread of their own (with several processors).
  void WriteInBackground() { background_ = true; }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  ~Spool() {
    writer_.reset();
    if (fd_ >= 0) close(fd_);
  }

  // False once a write failed; `problem` then says why.
  bool Append(std::string_view bytes) {
    if (!problem_.empty()) return false;
    if (fd_ >= 0) {
      // A chunk's rows are large enough to go to the file as they are.
      if (writer_) {
        writer_->Write(std::string(bytes));
        return true;
      }
      if (WriteAll(fd_, bytes)) return true;
      return Fail("cannot write to the temporary file");
    }
    buffer_.append(bytes);
    if (buffer_.size() < memory_bytes_) return true;
    return Open() && Flush();
  }

  // Hands every byte to `consume` in order, in pieces.
  template <typename Consume>
  bool ReadBack(Consume consume) {
    if (fd_ < 0) {
      consume(std::string_view(buffer_));
      return true;
    }
    if (writer_ && !writer_->Drain()) return Fail("cannot write to the temporary file");
    if (!Flush() || lseek(fd_, 0, SEEK_SET) != 0) return Fail("cannot read the spool back");
    std::string piece(kReadBytes, '\0');
    for (;;) {
      const ssize_t got = ReadSome(fd_, piece.data(), piece.size());
      if (got < 0) return Fail("cannot read the spool back");
      if (got == 0) return true;
      consume(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
  }

  const std::string& problem() const { return problem_; }

 private:
  static constexpr std::size_t kReadBytes = 1 << 20;

  bool Open() {
    const char* directory = std::getenv("TMPDIR");
    std::string path = directory != nullptr && *directory != '\0' ? directory : "/tmp";
    path += "/hardy-weinberg-XXXXXX";
    fd_ = mkstemp(path.data());
    if (fd_ < 0) return Fail("cannot make a temporary file in " + path.substr(0, path.rfind('/')));
    unlink(path.c_str());
    if (background_) writer_ = std::make_unique<BackgroundWriter>(fd_);
    return true;
  }

  bool Flush() {
    if (!WriteAll(fd_, buffer_)) return Fail("cannot write to the temporary file");
    buffer_.clear();
    return true;
  }

  bool Fail(const std::string& what) {
    problem_ = what + ": " + std::strerror(errno);
    return false;
  }

  std::size_t memory_bytes_;
  std::string buffer_;
  int fd_ = -1;
  std::string problem_;
  bool background_ = false;
  std::unique_ptr<BackgroundWriter> writer_;  // declared after fd_: it ends before fd_ closes
};

// ---- Chunks of lines ----

// Whole lines of the input and what testing them gave.
struct Chunk {
  int64_t first_line = 0;
  std::string text;
  bool done = false;
  std::string rows;
  std::string errors;
  std::vector<AdjustmentEntry> tested;  // the p-values of the tested loci, in order
  int64_t loci = 0;
  int64_t skipped = 0;
  int64_t left_aside = 0;
  int64_t below_level = 0;
  bool reused = false;  // the one thread's chunk, emptied and filled again
};

struct Job {
  const TableLayout* layout = nullptr;
  std::string file;  // as messages name it
  double level = 0.05;
  ExactOptions exact;
};

void Process(const Job& job, Chunk& chunk) {
  std::string_view text = chunk.text;
  int64_t line_number = chunk.first_line - 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlankLine(line)) continue;
    const LineReading reading = ReadLocusLine(*job.layout, line);
    switch (reading.outcome) {
      case LineOutcome::kLocus: {
        // Each row of the spool begins with a mark that says whether it has an entry of the
        // adjustments.
        const std::size_t mark = chunk.rows.size();
        chunk.rows += kUntestedMark;
        const LocusOutcome outcome =
            AppendLocusRow(chunk.rows, reading.locus, line_number, job.exact);
        ++chunk.loci;
        if (outcome.status == LocusStatus::kTested) {
          chunk.rows[mark] = kTestedMark;
          chunk.tested.push_back({outcome.p_value, 0});
          if (outcome.p_value < job.level) ++chunk.below_level;
        }
        break;
      }
      case LineOutcome::kLeftAside:
        ++chunk.left_aside;
        break;
      case LineOutcome::kSkipped:
        ++chunk.skipped;
        chunk.errors +=
            kProgram + job.file + ":" + std::to_string(line_number) + ": " + reading.problem + "\n";
        break;
    }
  }
  // Its memory goes back before the chunk waits for its turn (a chunk of one thread keeps it).
  if (!chunk.reused) chunk.text = std::string();
}

// Workers that test chunks as the reader hands them over, each chunk by one worker.
class Workers {
 public:
  Workers(const Job& job, int threads) : job_(job) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Hand(Chunk* chunk) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(chunk);
    }
    work_ready_.notify_one();
  }

  void AwaitDone(const Chunk& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    chunk_done_.wait(lock, [&chunk] { return chunk.done; });
  }

 private:
  void Work() {
    for (;;) {
      Chunk* chunk = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_ready_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        chunk = waiting_.front();
        waiting_.pop_front();
      }
      Process(job_, *chunk);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk->done = true;
      }
      chunk_done_.notify_all();
    }
  }

  const Job& job_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable chunk_done_;
  std::deque<Chunk*> waiting_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

// ---- The input ----

// The input in pieces of whole lines, numbered.
class LineSource {
 public:
  explicit LineSource(ByteSource& bytes) : bytes_(bytes) {}

  // The next piece of about `bytes` bytes of whole lines (at least one line; the last line of
  // the input may lack its line end); empty at the end of the input. False on a read error.
  bool Next(std::size_t bytes, std::string& piece) {
    if (!Fill(bytes)) return false;
    std::size_t cut = pending_.size();
    if (!ended_ || pending_.size() > bytes) {
      const std::size_t last = pending_.rfind('\n', bytes - 1);
      if (last == std::string::npos) return NextLine(piece);
      cut = last + 1;
    }
    Take(cut, piece);
    return true;
  }

  // The next line alone.
  bool NextLine(std::string& piece) {
    std::size_t end = pending_.find('\n');
    while (end == std::string::npos && !ended_) {
      const std::size_t had = pending_.size();
      if (!Fill(had + kReadBytes)) return false;
      end = pending_.find('\n', had);
    }
    Take(end == std::string::npos ? pending_.size() : end + 1, piece);
    return true;
  }

  // The number of the first line of the next piece.
  int64_t next_line() const { return next_line_; }
  int64_t bytes_read() const { return bytes_read_; }

 private:
  static constexpr std::size_t kReadBytes = 1 << 16;

  bool Fill(std::size_t bytes) {
    while (!ended_ && pending_.size() < bytes) {
      const std::size_t had = pending_.size();
      pending_.resize(had + kReadBytes);
      const ssize_t got = bytes_.Read(pending_.data() + had, kReadBytes);
      pending_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
      if (got < 0) return false;
      bytes_read_ += got;
      if (got == 0) ended_ = true;
    }
    return true;
  }

  void Take(std::size_t bytes, std::string& piece) {
    piece.assign(pending_, 0, bytes);
    // Erasing from the front moves what is left, at most a read's worth.
    pending_.erase(0, bytes);
    next_line_ += std::count(piece.begin(), piece.end(), '\n');
  }

  ByteSource& bytes_;
  std::string pending_;
  bool ended_ = false;
  int64_t next_line_ = 1;
  int64_t bytes_read_ = 0;
};

// ---- Progress ----

// A line on a terminal that says how far a long run has come, rewritten in place with a
// carriage return and wiped with blanks, so that it needs no escape sequence.
class Progress {
 public:
  Progress(int fd, int64_t input_bytes)
      : fd_(fd),
        shown_(isatty(fd) == 1),
        input_bytes_(input_bytes),
        start_(std::chrono::steady_clock::now()) {}

  void Update(int64_t loci, int64_t bytes_read) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250)) {
      return;
    }
    last_ = now;
    std::string line = "\rhardy-weinberg: " + std::to_string(loci) + " loci read";
    if (input_bytes_ > 0) {
      line += ", " + std::to_string(std::min<int64_t>(100, 100 * bytes_read / input_bytes_)) +
              "% of the input";
    }
    line += "...";
    Clear();
    width_ = line.size() - 1;
    WriteAll(fd_, line);
  }

  void Clear() {
    if (width_ == 0) return;
    WriteAll(fd_, "\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
  }

 private:
  int fd_;
  bool shown_;
  int64_t input_bytes_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  std::size_t width_ = 0;
};

// ---- The run ----

class Run {
 public:
  Run(const TableOptions& options, const TableStreams& streams)
      : options_(options), streams_(streams), spool_(options.spool_memory) {}

  int Go() {
    threads_ = std::max(1, options_.threads > 0 ? options_.threads : AvailableProcessors());
    const bool standard_input = options_.path.empty() || options_.path == "-";
    job_.file = standard_input ? "standard input" : options_.path;
    job_.level = options_.level;
    job_.exact = TableExactOptions(options_.random_tables);
    int fd = streams_.input;
    if (!standard_input) {
      fd = open(options_.path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Fail("cannot open " + options_.path + ": " + std::strerror(errno));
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
    progress_ = std::make_unique<Progress>(streams_.errors,
                                           bytes_.compression() == Compression::kNone ? size : 0);
    LineSource source(bytes_);

    // The header: the first line that is not blank.
    std::string piece;
    TableLayout layout;
    for (;;) {
      const int64_t first = source.next_line();
      if (!source.NextLine(piece)) return ReadFailure();
      if (piece.empty()) return Fail(job_.file + ": the input is empty");
      std::string_view line = piece;
      if (line.back() == '\n') line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (IsBlankLine(line)) continue;
      const HeaderReading header = ReadHeader(line);
      if (!header.ok) {
        return Fail(job_.file + ":" + std::to_string(first) + ": " + header.problem);
      }
      layout = header.layout;
      break;
    }
    job_.layout = &layout;
    x_linked_ = layout.x_linked;
    if (threads_ > 1) spool_.WriteInBackground();

    // Loci of two alleles are quick; larger ones take a chunk of fewer lines, so that the slow
    // ones spread over the threads.
    const std::size_t chunk_bytes = layout.allele_count <= 2 ? 16 << 10 : 1 << 10;
    const int threads = threads_;
    if (threads == 1) {
      // One chunk, emptied after each piece: its buffers keep their room.
      Chunk chunk;
      chunk.reused = true;
      for (;;) {
        chunk.rows.clear();
        chunk.errors.clear();
        chunk.tested.clear();
        chunk.loci = chunk.skipped = chunk.left_aside = chunk.below_level = 0;
        chunk.first_line = source.next_line();
        if (!source.Next(chunk_bytes, chunk.text)) return ReadFailure();
        if (chunk.text.empty()) break;
        Process(job_, chunk);
        if (!Collect(chunk, source.bytes_read())) return SpoolFailure();
      }
    } else {
      // A window of chunks in flight, in input order: the reader keeps it full, the oldest is
      // collected as soon as it is done. The workers are declared after the window, so that on
      // an early return they finish the chunks they hold before the chunks go.
      const std::size_t window = 4 * static_cast<std::size_t>(threads);
      std::deque<std::unique_ptr<Chunk>> in_flight;
      Workers workers(job_, threads);
      bool ended = false;
      for (;;) {
        while (!ended && in_flight.size() < window) {
          auto chunk = std::make_unique<Chunk>();
          chunk->first_line = source.next_line();
          if (!source.Next(chunk_bytes, chunk->text)) return ReadFailure();
          if (chunk->text.empty()) {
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
    return Finish();
  }

  int ReadFailure() { return Fail("cannot read " + job_.file + ": " + bytes_.problem()); }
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
    progress_->Update(summary_.loci, bytes_read);
    return spool_.Append(chunk.rows);
  }

  // The adjustments over every tested locus, then the rows with their last two columns.
  int Finish() {
    progress_->Clear();
    summary_.level = options_.level;
    summary_.adjusted = ReplaceByAdjusted(adjustments_.entries(), options_.level, threads_);
    std::string out = HeaderRow(x_linked_);
    std::size_t row = 0;
    std::string partial;  // a row split between two pieces of the spool
    bool written = true;
    // With several processors the output is written on a thread of its own, in larger pieces,
    // while the next rows are put together.
    std::unique_ptr<BackgroundWriter> writer;
    if (threads_ > 1) writer = std::make_unique<BackgroundWriter>(streams_.output);
    const std::size_t piece_bytes = writer ? std::size_t{1} << 20 : std::size_t{1} << 16;
    auto flush = [&](std::size_t at_least) {
      if (out.size() >= at_least && written) {
        if (writer) {
          writer->Write(std::move(out));
          out = std::string();
          out.reserve(piece_bytes + (1 << 12));
        } else {
          written = WriteAll(streams_.output, out);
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
        const AdjustedP adjusted = Adjusted(adjustments_[row++]);
        out += '\t';
        AppendReal(out, adjusted.q_value);
        out += adjusted.bonferroni ? "\tyes" : "\tno";
      }
      out += '\n';
      flush(piece_bytes);
    };
    const bool read_back = spool_.ReadBack([&](std::string_view piece) {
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
    if (!read_back) return SpoolFailure();
    flush(0);
    if (writer && !writer->Drain()) written = false;
    if (!written) return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    WriteAll(streams_.errors, SummaryText(summary_));
    return summary_.skipped > 0 ? kTableLineSkippedStatus : 0;
  }

  const TableOptions& options_;
  const TableStreams& streams_;
  Job job_;
  bool x_linked_ = false;
  int threads_ = 1;
  std::unique_ptr<Progress> progress_ = std::make_unique<Progress>(-1, 0);
  ByteSource bytes_;
  Spool spool_;
  AdjustmentEntries adjustments_;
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
