#include "table/locus_workers.h"

#include <array>
#include <string>
#include <string_view>

#include "table/locus_row.h"
#include "text/escaped_text.h"

namespace {

constexpr char kProgram[] = "hardy-weinberg: ";

// Calls visit(field) for each field of a locus's leading fields (each followed by a tab).
template <typename Visit>
void ForEachLeadingField(std::string_view leading, Visit visit) {
  while (!leading.empty()) {
    const std::size_t tab = leading.find('\t');
    visit(leading.substr(0, tab));
    leading.remove_prefix(tab == std::string_view::npos ? leading.size() : tab + 1);
  }
}

// The texts of a locus go into its row in their escaped form, so that no byte of the input (a
// tab, a control, a byte that is no UTF-8) breaks the row or acts on a terminal, and a reader
// can undo it. Names are almost always plain: they are checked before anything is copied.
// Printable ASCII but the backslash, and the tabs between the fields, in one pass: then every
// field is plain, without a look at each.
bool IsPlainAsciiBetweenTabs(std::string_view fields) {
  for (const char c : fields) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte >= 0x7f || byte == '\\')) return false;
  }
  return true;
}

bool NeedsEscaping(const LocusCounts& locus) {
  if (!IsPlainText(locus.name) || !IsPlainText(locus.name_suffix)) return true;
  bool leading_plain = IsPlainAsciiBetweenTabs(locus.leading);
  if (!leading_plain) {
    leading_plain = true;
    ForEachLeadingField(locus.leading,
                        [&](std::string_view field) { leading_plain &= IsPlainText(field); });
  }
  if (!leading_plain) return true;
  for (int i = 1; i <= locus.allele_count; ++i) {
    if (!IsPlainText(locus.alleles[i])) return true;
  }
  return false;
}

// The loci of one chunk, as its source reads them, into the chunk's rows and counts.
class ChunkSink final : public LocusSink {
 public:
  ChunkSink(const Job& job, Chunk& chunk) : job_(job), chunk_(chunk) {}

  void Locus(const LocusCounts& locus, int64_t line) override {
    if (NeedsEscaping(locus)) {
      Test(Escaped(locus), line);
    } else {
      Test(locus, line);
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
  void Test(const LocusCounts& locus, int64_t line) {
    std::string& rows = chunk_.rows;
    const std::size_t mark = rows.size();
    rows += kUntestedMark;
    const LocusOutcome outcome =
        AppendLocusRow(rows, locus, line, job_.exact, job_.source->row_layout());
    if (job_.order != nullptr) {
      // The row's fields, between its mark and its line end, in the order asked for.
      reordered_.clear();
      AppendReordered(reordered_, std::string_view(rows).substr(mark + 1, rows.size() - mark - 2),
                      *job_.order);
      rows.resize(mark + 1);
      rows += reordered_;
      rows += '\n';
    }
    ++chunk_.loci;
    if (outcome.status == LocusStatus::kTested) {
      const bool below_level = outcome.p_value < job_.level;
      rows[mark] = below_level ? kBelowLevelMark : kTestedMark;
      chunk_.tested.push_back({outcome.p_value, 0});
      if (below_level) ++chunk_.below_level;
    }
  }

  // The locus with views into escaped copies of its texts, which live until the next call.
  LocusCounts Escaped(const LocusCounts& locus) {
    LocusCounts escaped = locus;
    auto escape = [this](std::size_t slot, std::string_view& text) {
      texts_[slot] = EscapedForm(text);
      text = texts_[slot];
    };
    escape(0, escaped.name);
    escape(1, escaped.name_suffix);
    for (int i = 1; i <= locus.allele_count; ++i) {
      escape(static_cast<std::size_t>(i) + 1, escaped.alleles[i]);
    }
    leading_.clear();
    ForEachLeadingField(locus.leading, [this](std::string_view field) {
      leading_ += EscapedForm(field);
      leading_ += '\t';
    });
    escaped.leading = leading_;
    return escaped;
  }

  const Job& job_;
  Chunk& chunk_;
  std::array<std::string, MaxAlleles + 2> texts_;
  std::string leading_;
  std::string reordered_;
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
