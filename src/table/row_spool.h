// The rows of a run, kept until the last locus has been tested: in memory up to a limit, then
// in a temporary file that is unlinked at once, so that nothing is left behind whatever way the
// program ends. Bytes come back in the order they went in.
#ifndef HW_TABLE_ROW_SPOOL_H_
#define HW_TABLE_ROW_SPOOL_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "table/background_writer.h"

class RowSpool {
 public:
  explicit RowSpool(std::size_t memory_bytes) : memory_bytes_(memory_bytes) {}
  RowSpool(const RowSpool&) = delete;
  RowSpool& operator=(const RowSpool&) = delete;
  ~RowSpool();

  // The file's writes go to a thread of their own (with several processors).
  void WriteInBackground() { background_ = true; }

  // False once a write failed; `problem` then says why.
  bool Append(std::string_view bytes);

  // Hands every byte to `consume` in order, in pieces; false when the file cannot be read back.
  bool ReadBack(const std::function<void(std::string_view)>& consume);

  const std::string& problem() const { return problem_; }

 private:
  static constexpr std::size_t kReadBytes = 1 << 20;

  bool Open();
  bool Flush();
  bool Fail(const std::string& what);

  std::size_t memory_bytes_;
  std::string buffer_;
  int fd_ = -1;
  std::string problem_;
  bool background_ = false;
  std::unique_ptr<BackgroundWriter> writer_;  // declared after fd_: it ends before fd_ closes
};

#endif  // HW_TABLE_ROW_SPOOL_H_
