// The input of a count table in pieces of whole lines, numbered from 1, read from a byte source
// (decompressed as it comes) in blocks. A piece is cut at the last line end within the bytes asked
// for; a longer line is a piece of its own.
#ifndef HW_TABLE_LINE_SOURCE_H_
#define HW_TABLE_LINE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/byte_source.h"

class LineSource {
 public:
  explicit LineSource(ByteSource& bytes) : bytes_(bytes) {}

  // The next piece of about `bytes` bytes of whole lines (at least one line; the last line of
  // the input may lack its line end); empty at the end of the input. False on a read error:
  // problem() says why.
  bool Next(std::size_t bytes, std::string& piece);

  // The next line alone, with its line end.
  bool NextLine(std::string& piece);

  // The number of the first line of the next piece.
  int64_t next_line() const { return next_line_; }
  int64_t bytes_read() const { return bytes_read_; }
  const std::string& problem() const { return bytes_.problem(); }

 private:
  static constexpr std::size_t kReadBytes = 1 << 16;

  bool Fill(std::size_t bytes);
  void Take(std::size_t bytes, std::string& piece);

  ByteSource& bytes_;
  std::string pending_;
  bool ended_ = false;
  int64_t next_line_ = 1;
  int64_t bytes_read_ = 0;
};

#endif  // HW_TABLE_LINE_SOURCE_H_
