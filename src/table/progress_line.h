// A line on a terminal that says how far a long run has come, rewritten in place with a
// carriage return and wiped with blanks, so that it needs no escape sequence. Nothing is shown
// when the descriptor is no terminal, nor in the first second of a run.
#ifndef HW_TABLE_PROGRESS_LINE_H_
#define HW_TABLE_PROGRESS_LINE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>

class ProgressLine {
 public:
  // `input_bytes`: the size of the input, 0 when it is not known (a pipe).
  ProgressLine(int fd, int64_t input_bytes);

  // At most four times a second.
  void Update(int64_t loci, int64_t bytes_read);
  // Wipes the line, before anything else is written to the descriptor.
  void Clear();

 private:
  int fd_;
  bool shown_;
  int64_t input_bytes_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  std::size_t width_ = 0;
};

#endif  // HW_TABLE_PROGRESS_LINE_H_
