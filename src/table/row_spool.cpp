/*
 * Keeps bytes in one buffer until an append would reach the memory limit, then opens a temporary
 * file, writes the buffer there and sends later appends after it. ReadBack hands over the buffer
 * itself, or drains the writer, rewinds the file and reads it in pieces. A recorded problem stops
 * further appends.
 */
#include "table/row_spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "system/descriptors.h"
#include "text/escaped_text.h"

RowSpool::~RowSpool() {
  // Members are destroyed only after this body, so the writer is ended by hand before the
  // descriptor it writes to is closed.
  writer_.reset();
  if (fd_ >= 0) close(fd_);
}

bool RowSpool::Append(std::string_view bytes) {
  if (!problem_.empty()) return false;
  if (fd_ >= 0) {
    // A chunk's rows are large enough to go to the file as they are.
    if (writer_) {
      writer_->Write(std::string(bytes));
      return true;
    }
    if (WriteAll(fd_, bytes)) return true;
    return Fail("cannot write to the temporary file");
  }
  if (buffer_.size() + bytes.size() < memory_bytes_) {
    // The room is taken at once, so that the rows are never copied as it grows.
    if (buffer_.capacity() < memory_bytes_) buffer_.reserve(memory_bytes_);
    buffer_.append(bytes);
    return true;
  }
  // The buffered bytes are older and must reach the file before these; the writer has been handed
  // nothing yet, so Flush can write directly.
  if (!Open() || !Flush()) return false;
  buffer_ = std::string();
  // The descriptor is open now, so this second call takes the file branch and goes no deeper.
  return Append(bytes);
}

bool RowSpool::ReadBack(const std::function<void(std::string_view)>& consume) {
  if (fd_ < 0) {
    consume(std::string_view(buffer_));
    return true;
  }
  if (writer_ && !writer_->Drain()) return Fail("cannot write to the temporary file");
  if (!Flush() || lseek(fd_, 0, SEEK_SET) != 0) return Fail("cannot read the spool back");
  const std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kReadBytes);
  for (;;) {
    const ssize_t got = ReadSome(fd_, piece.get(), kReadBytes);
    if (got < 0) return Fail("cannot read the spool back");
    if (got == 0) return true;
    consume(std::string_view(piece.get(), static_cast<std::size_t>(got)));
  }
}

bool RowSpool::Open() {
  const char* directory = std::getenv("TMPDIR");
  std::string path = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  path += "/hardy-weinberg-XXXXXX";
  fd_ = mkstemp(path.data());
  if (fd_ < 0) {
    return Fail("cannot make a temporary file in " + EscapedForm(path.substr(0, path.rfind('/'))));
  }
  unlink(path.c_str());
  if (background_) writer_ = std::make_unique<BackgroundWriter>(fd_);
  return true;
}

bool RowSpool::Flush() {
  if (!WriteAll(fd_, buffer_)) return Fail("cannot write to the temporary file");
  buffer_.clear();
  return true;
}

bool RowSpool::Fail(const std::string& what) {
  problem_ = what + ": " + std::strerror(errno);
  return false;
}
