// The bytes of the table mode's input, decompressed when they are gzip (one member or many, so
// BGZF too) or zstd, and told apart from a BCF file, all by their first bytes whatever the file
// is called. BGZF blocks are inflated on threads of their own; everything else streams on the
// calling thread. Memory stays at a few blocks whatever the size of the input.
#ifndef HW_TABLE_BYTE_SOURCE_H_
#define HW_TABLE_BYTE_SOURCE_H_

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class Compression { kNone, kGzip, kBgzf, kZstd };

// What the first bytes of an input say it is.
enum class InputKind {
  kText,  // a count table, a count file or a VCF, compressed or not
  kBcf,   // binary genotypes, read record by record through the BCF reader
};

struct SourceState;  // the decompressors' state

class ByteSource {
 public:
  ByteSource();
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  // Takes the input from `fd` (which stays open: the source reads a duplicate of it, above
  // descriptor 2) and looks at its first bytes; `threads` inflate BGZF. False when the input
  // cannot be read or is compressed in a way not read here; `problem` then says why.
  bool Open(int fd, int threads);

  Compression compression() const { return compression_; }
  InputKind kind() const { return kind_; }

  // Up to `size` decompressed bytes of a text input: 0 at the end, -1 when the input cannot be
  // read or is damaged (a gzip stream cut short, a bad block); `problem` then says why.
  ssize_t Read(char* buffer, std::size_t size);

  // The first bytes of a text input (up to 64 KiB, fewer when it is shorter), which Read then
  // gives again from the start; false when they cannot be read (problem() says why).
  bool Peek(std::string_view& head);

  // The opened file of a BCF input, for the BCF reader (an htsFile*; it stays owned here).
  void* bcf_file();

  const std::string& problem() const { return problem_; }

 private:
  ssize_t ReadDecompressed(char* buffer, std::size_t size);
  ssize_t ReadZstd(char* buffer, std::size_t size);
  ssize_t ReadGzip(char* buffer, std::size_t size);
  ssize_t FillInput();
  bool EndsWhole();

  std::unique_ptr<SourceState> state_;
  Compression compression_ = Compression::kNone;
  InputKind kind_ = InputKind::kText;
  bool checked_end_ = false;
  bool peeked_ = false;
  std::string head_;  // peeked bytes that Read has still to give
  std::size_t head_given_ = 0;
  std::string problem_;
};

// The name of a compression, for messages ("gzip", "BGZF", "zstd"); empty for none.
const char* CompressionName(Compression compression);

#endif  // HW_TABLE_BYTE_SOURCE_H_
