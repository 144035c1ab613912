// The threads that test the loci of a run: each piece of the input is one chunk, read by its
// source and tested by one worker, which writes the chunk's rows (without their last two
// columns), its messages and the p-values of its tested loci. Chunks are collected in input
// order by the caller, so that the output does not depend on the number of threads.
#ifndef HW_TABLE_LOCUS_WORKERS_H_
#define HW_TABLE_LOCUS_WORKERS_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stats/fit_types.h"
#include "table/locus_source.h"
#include "table/multiple_testing.h"
#include "table/plink_columns.h"

// Each row begins with a mark that says whether it has an entry of the adjustments, and
// whether its exact p is below the level; the mark goes when the row is completed.
inline constexpr char kTestedMark = 'T';
inline constexpr char kBelowLevelMark = 'S';  // tested, p below the level
inline constexpr char kUntestedMark = 'U';

// A piece of the input and what testing it gave.
struct Chunk {
  InputPiece piece;
  bool done = false;
  std::string rows;
  std::string errors;                   // every message, each a whole line
  std::vector<AdjustmentEntry> tested;  // the p-values of the tested loci, in order
  int64_t loci = 0;
  int64_t skipped = 0;
  int64_t left_aside = 0;
  int64_t below_level = 0;
  bool reused = false;  // the one thread's chunk, emptied and filled again

  // Empties what testing wrote, keeping the room of the buffers.
  void Clear();
};

// What every chunk of a run is tested with.
struct Job {
  const LocusSource* source = nullptr;
  std::string file;  // as messages name it
  double level = 0.05;
  ExactOptions exact;
  const ColumnOrder* order = nullptr;  // --columns plink: the rows' fields in plink2's order
};

// Tests the loci of `chunk` on the calling thread.
void Process(const Job& job, Chunk& chunk);

// Workers that test chunks as the reader hands them over, each chunk by one worker.
class Workers {
 public:
  Workers(const Job& job, int threads);
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  // Ends the threads once they have finished the chunks they hold.
  ~Workers();

  void Hand(Chunk* chunk);
  void AwaitDone(const Chunk& chunk);

 private:
  void Work();

  const Job& job_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable chunk_done_;
  std::deque<Chunk*> waiting_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

#endif  // HW_TABLE_LOCUS_WORKERS_H_
