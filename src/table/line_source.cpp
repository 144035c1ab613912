/*
 * Cuts a byte stream into pieces of whole lines while counting them. Fill appends blocks to one
 * buffer and has MendLineEnds turn lone CRs into LFs there, so the cutting methods search for LF
 * alone. Take then moves bytes from the buffer's front into the caller's piece and advances the
 * line number.
 */
#include "table/line_source.h"

#include <sys/types.h>

#include <algorithm>

LineRead LineSource::Next(std::size_t bytes, std::string& piece) {
  if (!Fill(bytes)) return LineRead::kFailed;
  if (pending_.empty()) return LineRead::kEnd;
  std::size_t cut = pending_.size();
  // Once the input has ended and the rest fits, all of it goes out, even a last line without LF.
  if (!ended_ || pending_.size() > bytes) {
    // With bytes = 10 and LFs at 4 and 12, the search finds 4 and the piece is 5 bytes.
    const std::size_t last = pending_.rfind('\n', bytes - 1);
    if (last == std::string::npos) return NextLine(piece);
    cut = last + 1;
  }
  Take(cut, piece);
  return LineRead::kLines;
}

LineRead LineSource::NextLine(std::string& piece) {
  std::size_t end = pending_.find('\n');
  while (end == std::string::npos && !ended_ && pending_.size() <= longest_line_) {
    // A CR at the end of what was read may have become a line end.
    const std::size_t from = pending_.empty() ? 0 : pending_.size() - 1;
    if (!Fill(pending_.size() + kReadBytes)) return LineRead::kFailed;
    end = pending_.find('\n', from);
  }
  const std::size_t length = end == std::string::npos ? pending_.size() : end;
  // Refused before Take, so the line stays buffered for SkipLine to drop.
  if (length > longest_line_) return LineRead::kTooLong;
  if (pending_.empty()) return LineRead::kEnd;
  Take(end == std::string::npos ? pending_.size() : end + 1, piece);
  return LineRead::kLines;
}

LineRead LineSource::SkipLine() {
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      pending_.erase(0, end + 1);
      ++next_line_;
      return LineRead::kLines;
    }
    pending_.clear();
    if (ended_) {
      ++next_line_;
      return LineRead::kLines;
    }
    if (!Fill(kReadBytes)) return LineRead::kFailed;
  }
}

bool LineSource::Fill(std::size_t bytes) {
  while (!ended_ && pending_.size() < bytes) {
    const std::size_t had = pending_.size();
    pending_.resize(had + kReadBytes);
    const ssize_t got = bytes_.Read(pending_.data() + had, kReadBytes);
    // A failed read gives a negative count, which would become a huge size without the max.
    pending_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) return false;
    bytes_read_ += got;
    // Set before MendLineEnds, which otherwise keeps waiting for the byte after a final CR.
    if (got == 0) ended_ = true;
    MendLineEnds(had);
  }
  return true;
}

void LineSource::MendLineEnds(std::size_t from) {
  if (!line_ends_known_) {
    const std::size_t first = pending_.find_first_of("\r\n");
    if (first == std::string::npos) return;
    // The next block may start with the LF of a CR LF, so the decision waits.
    if (pending_[first] == '\r' && first + 1 == pending_.size() && !ended_) return;
    line_ends_known_ = true;
    carriage_returns_ =
        pending_[first] == '\r' && first + 1 < pending_.size() && pending_[first + 1] != '\n';
    // The CR that was left undecided may lie in an earlier block, before `from`.
    from = 0;
  }
  if (carriage_returns_)
    std::replace(pending_.begin() + static_cast<std::ptrdiff_t>(from), pending_.end(), '\r', '\n');
}

void LineSource::Take(std::size_t bytes, std::string& piece) {
  piece.assign(pending_, 0, bytes);
  // Erasing from the front moves what is left, at most a read's worth.
  pending_.erase(0, bytes);
  next_line_ += std::count(piece.begin(), piece.end(), '\n');
}
