// The input of a count table in pieces of whole lines, numbered from 1, read from a byte source
// (decompressed as it comes) in blocks. A piece is cut at the last line end within the bytes asked
// for; a longer line is a piece of its own, and a line longer than kLongestLine is refused, so that
// memory stays bounded on any input. Lines may end in LF, CR LF, or CR alone (which the first line
// end of the input decides): pieces always come with LF line ends, and CR LF keeps its CR.
#ifndef HW_TABLE_LINE_SOURCE_H_
#define HW_TABLE_LINE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "table/byte_source.h"

// The most bytes a line may have before its line end.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

enum class LineRead {
  kLines,
  kTooLong,  // the next line is longer than kLongestLine: nothing taken, see SkipLine
  kEnd,
  kFailed,  // problem() says why
};

// A line without its line end (LF, CR LF, or a last line's CR).
inline std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Calls visit(line, number) on each line of a piece, without its line end, numbered on from
// `first_line`.
template <typename Visit>
void ForEachLine(std::string_view text, int64_t first_line, Visit&& visit) {
  int64_t number = first_line;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = WithoutLineEnd(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    visit(line, number++);
  }
}

class LineSource {
 public:
  explicit LineSource(ByteSource& bytes, std::size_t longest_line = kLongestLine)
      : bytes_(bytes), longest_line_(longest_line) {}

  // The next piece of about `bytes` bytes of whole lines (at least one line; the last line of
  // the input may lack its line end).
  LineRead Next(std::size_t bytes, std::string& piece);

  // The next line alone, with its line end.
  LineRead NextLine(std::string& piece);

  // Reads past the end of the next line and drops it, in blocks: kLines once it is gone.
  LineRead SkipLine();

  // What has been read past the lines taken so far, handed over to a reader that goes on from
  // here by itself (the source is then done with).
  std::string TakeRest() { return std::move(pending_); }
  bool ended() const { return ended_; }

  // The number of the first line of the next piece.
  int64_t next_line() const { return next_line_; }
  int64_t bytes_read() const { return bytes_read_; }
  const std::string& problem() const { return bytes_.problem(); }

 private:
  static constexpr std::size_t kReadBytes = 1 << 16;

  bool Fill(std::size_t bytes);
  // Decides from the first line end whether lone CRs end the lines, and makes them LFs.
  void MendLineEnds(std::size_t from);
  void Take(std::size_t bytes, std::string& piece);

  ByteSource& bytes_;
  std::size_t longest_line_;
  std::string pending_;
  bool ended_ = false;
  bool line_ends_known_ = false;
  bool carriage_returns_ = false;  // lines end in CR alone
  int64_t next_line_ = 1;
  int64_t bytes_read_ = 0;
};

#endif  // HW_TABLE_LINE_SOURCE_H_
