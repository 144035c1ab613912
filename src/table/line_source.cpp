#include "table/line_source.h"

#include <sys/types.h>

#include <algorithm>

bool LineSource::Next(std::size_t bytes, std::string& piece) {
  if (!Fill(bytes)) return false;
  std::size_t cut = pending_.size();
  if (!ended_ || pending_.size() > bytes) {
    const std::size_t last = pending_.rfind('\n', bytes - 1);
    if (last == std::string::npos) return NextLine(piece);
    cut = last + 1;
  }
  Take(cut, piece);
  return true;
}

bool LineSource::NextLine(std::string& piece) {
  std::size_t end = pending_.find('\n');
  while (end == std::string::npos && !ended_) {
    const std::size_t had = pending_.size();
    if (!Fill(had + kReadBytes)) return false;
    end = pending_.find('\n', had);
  }
  Take(end == std::string::npos ? pending_.size() : end + 1, piece);
  return true;
}

bool LineSource::Fill(std::size_t bytes) {
  while (!ended_ && pending_.size() < bytes) {
    const std::size_t had = pending_.size();
    pending_.resize(had + kReadBytes);
    const ssize_t got = bytes_.Read(pending_.data() + had, kReadBytes);
    pending_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) return false;
    bytes_read_ += got;
    if (got == 0) ended_ = true;
  }
  return true;
}

void LineSource::Take(std::size_t bytes, std::string& piece) {
  piece.assign(pending_, 0, bytes);
  // Erasing from the front moves what is left, at most a read's worth.
  pending_.erase(0, bytes);
  next_line_ += std::count(piece.begin(), piece.end(), '\n');
}
