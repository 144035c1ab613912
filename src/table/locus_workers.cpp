#include "table/locus_workers.h"

#include <string>
#include <string_view>

#include "table/locus_row.h"

namespace {

constexpr char kProgram[] = "hardy-weinberg: ";

// The loci of one chunk, as its source reads them, into the chunk's rows and counts.
class ChunkSink final : public LocusSink {
 public:
  ChunkSink(const Job& job, Chunk& chunk) : job_(job), chunk_(chunk) {}

  void Locus(const LocusCounts& locus, int64_t line) override {
    std::string& rows = chunk_.rows;
    const std::size_t mark = rows.size();
    rows += kUntestedMark;
    const LocusOutcome outcome =
        AppendLocusRow(rows, locus, line, job_.exact, job_.source->row_layout());
    ++chunk_.loci;
    if (outcome.status == LocusStatus::kTested) {
      rows[mark] = kTestedMark;
      chunk_.tested.push_back({outcome.p_value, 0});
      if (outcome.p_value < job_.level) ++chunk_.below_level;
    }
  }

  void LeftAside() override { ++chunk_.left_aside; }

  void Skip(int64_t line, std::string_view problem) override {
    ++chunk_.skipped;
    chunk_.errors += kProgram;
    chunk_.errors += job_.file;
    chunk_.errors += ":" + std::to_string(line) + ": ";
    chunk_.errors += problem;
    chunk_.errors += '\n';
  }

 private:
  const Job& job_;
  Chunk& chunk_;
};

}  // namespace

void Chunk::Clear() {
  rows.clear();
  errors.clear();
  tested.clear();
  loci = skipped = left_aside = below_level = 0;
  done = false;
}

void Process(const Job& job, Chunk& chunk) {
  ChunkSink sink(job, chunk);
  job.source->ReadLoci(chunk.piece, sink);
  // Its memory goes back before the chunk waits for its turn (a chunk of one thread keeps it).
  if (!chunk.reused) chunk.piece.bytes = std::string();
}

Workers::Workers(const Job& job, int threads) : job_(job) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

Workers::~Workers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Workers::Hand(Chunk* chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(chunk);
  }
  work_ready_.notify_one();
}

void Workers::AwaitDone(const Chunk& chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  chunk_done_.wait(lock, [&chunk] { return chunk.done; });
}

void Workers::Work() {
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
