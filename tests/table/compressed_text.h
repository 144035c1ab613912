// Compressed forms of a text for the table mode's tests: gzip of one member or of several,
// BGZF (gzip members of at most 64 KiB, each with its size in an extra field, and the empty
// block at the end), and zstd, made with zlib and libzstd.
#ifndef HW_TESTS_TABLE_COMPRESSED_TEXT_H_
#define HW_TESTS_TABLE_COMPRESSED_TEXT_H_

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace compressed_text {

inline void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline std::string RawDeflate(std::string_view text) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline uint32_t Crc(std::string_view text) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// One gzip member; with `bgzf` its header carries the BGZF extra field with the block's size.
inline std::string Member(std::string_view text, bool bgzf) {
  const std::string body = RawDeflate(text);
  std::string out = "\x1f\x8b\x08";
  out += bgzf ? '\x04' : '\x00';
  out += std::string(4, '\0');  // no time
  out += '\0';
  out += '\xff';  // no operating system named
  if (bgzf) {
    PutLittleEndian(out, 6, 2);
    out += "BC";
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, static_cast<uint32_t>(18 + body.size() + 8 - 1), 2);
  }
  out += body;
  PutLittleEndian(out, Crc(text), 4);
  PutLittleEndian(out, static_cast<uint32_t>(text.size()), 4);
  return out;
}

// `text` in members of at most `member_bytes` bytes each.
inline std::string Gzip(std::string_view text, std::size_t member_bytes = SIZE_MAX) {
  std::string out;
  do {
    const std::size_t take = std::min(member_bytes, text.size());
    out += Member(text.substr(0, take), false);
    text.remove_prefix(take);
  } while (!text.empty());
  return out;
}

inline std::string Bgzf(std::string_view text, std::size_t block_bytes = 60000) {
  std::string out;
  while (!text.empty()) {
    const std::size_t take = std::min(block_bytes, text.size());
    out += Member(text.substr(0, take), true);
    text.remove_prefix(take);
  }
  return out + Member("", true);  // the end-of-file block
}

inline std::string Zstd(std::string_view text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
  return out;
}

}  // namespace compressed_text

#endif  // HW_TESTS_TABLE_COMPRESSED_TEXT_H_
