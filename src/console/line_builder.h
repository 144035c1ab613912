// A line of the program's output put together in a fixed buffer and written in one piece, so
// that a screen writes a line with one call rather than one per label, number and symbol. What
// it writes, and where it leaves the cursor, is exactly what writing the same pieces one by one
// through screen.h gives; it never allocates, and a line longer than its buffer still comes out
// whole, in several pieces.
#ifndef HW_CONSOLE_LINE_BUILDER_H_
#define HW_CONSOLE_LINE_BUILDER_H_

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/text_display.h"

class LineBuilder {
 public:
  LineBuilder() = default;
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;
  // Everything appended must have been written.
  ~LineBuilder() { assert(length_ == 0); }

  // Adds text of the program's own that is printable ASCII by construction, as WriteAscii takes.
  LineBuilder& Append(std::string_view ascii) {
    assert(IsAllPrintableAscii(ascii));
    // Inline, so that the copy of a label of known length takes a few moves and no call.
    if (ascii.size() > kCapacity - length_) return AppendBeyondCapacity(ascii);
    std::memcpy(text_ + length_, ascii.data(), ascii.size());
    length_ += ascii.size();
    return *this;
  }
  // Adds text from outside (an allele symbol, a genotype name, an answer) in the printable form
  // that Write gives it.
  LineBuilder& AppendUserText(std::string_view text) {
    return IsAllPrintableAscii(text) ? Append(text) : WriteUserText(text);
  }
  // Writes what was added and empties the builder; the cursor stays at the end of it.
  void Write();
  // Writes what was added and a line end, and empties the builder.
  void WriteLine();

 private:
  static constexpr std::size_t kCapacity = 200;

  LineBuilder& AppendBeyondCapacity(std::string_view ascii);
  LineBuilder& WriteUserText(std::string_view text);

  char text_[kCapacity + 1];  // one more for the line end
  std::size_t length_ = 0;
};

#endif  // HW_CONSOLE_LINE_BUILDER_H_
