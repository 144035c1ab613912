/*
 * Each update wipes the former text by its remembered width, then writes the new one; wiping sets
 * the width to zero, so a second Clear writes nothing.
 */
#include "table/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "system/descriptors.h"

ProgressLine::ProgressLine(int fd, int64_t input_bytes)
    : fd_(fd),
      shown_(fd >= 0 && isatty(fd) == 1),
      input_bytes_(input_bytes),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(int64_t loci, int64_t bytes_read) {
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
  // The leading carriage return takes no cell, so it is left out of the width: a line of 41 bytes
  // leaves 40 blanks to write.
  width_ = line.size() - 1;
  WriteAll(fd_, line);
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  WriteAll(fd_, "\r" + std::string(width_, ' ') + "\r");
  width_ = 0;
}
