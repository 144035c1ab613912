#include "table/byte_source.h"

#include <fcntl.h>
#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// htslib reads the file through a descriptor of its own: it never opens a name, so that none of
// its readers of remote files is ever loaded, and it writes no message of its own (the program
// says what went wrong, with the file's name and place).
struct SourceState {
  hFILE* raw = nullptr;  // owned until a reader above takes it
  BGZF* text = nullptr;
  htsFile* bcf = nullptr;
  ZSTD_DStream* zstd = nullptr;
  ZSTD_inBuffer zstd_in{nullptr, 0, 0};
  z_stream gzip{};
  bool gzip_open = false;
  std::vector<char> input;  // compressed bytes of a stream that this file inflates itself
  bool in_member = false;   // inside a gzip member or zstd frame: its end is still to come
  bool ended = false;
  int restore_flags_fd = -1;  // a descriptor that was non-blocking, made blocking for the reads
  int restore_flags = 0;

  ~SourceState() {
    if (text != nullptr) bgzf_close(text);
    if (bcf != nullptr) hts_close(bcf);
    if (raw != nullptr) hclose_abruptly(raw);
    if (zstd != nullptr) ZSTD_freeDStream(zstd);
    if (gzip_open) inflateEnd(&gzip);
    if (restore_flags_fd >= 0) fcntl(restore_flags_fd, F_SETFL, restore_flags);
  }
};

ByteSource::ByteSource() : state_(std::make_unique<SourceState>()) {}
ByteSource::~ByteSource() = default;

bool ByteSource::Open(int fd, int threads) {
  hts_set_log_level(HTS_LOG_OFF);
  // Above 2: a closed standard stream must never be taken by the input.
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0) {
    problem_ = std::strerror(errno);
    return false;
  }
  // htslib's reads do not wait for a descriptor that the parent left non-blocking: the reads
  // wait here, and the parent gets its setting back at the end.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    state_->restore_flags_fd = fd;
    state_->restore_flags = flags;
  }
  state_->raw = hdopen(own, "r");
  if (state_->raw == nullptr) {
    problem_ = std::strerror(errno);
    close(own);
    return false;
  }
  htsFormat format{};
  if (hts_detect_format2(state_->raw, nullptr, &format) < 0) {
    problem_ = std::strerror(errno);
    return false;
  }
  switch (format.compression) {
    case no_compression:
      compression_ = Compression::kNone;
      break;
    case gzip:
      compression_ = Compression::kGzip;
      break;
    case bgzf:
      compression_ = Compression::kBgzf;
      break;
    case zstd_compression:
      compression_ = Compression::kZstd;
      break;
    case bzip2_compression:
    case xz_compression:
    case razf_compression:
    case custom:
    default:
      problem_ = std::string("the input is compressed with ") +
                 (format.compression == bzip2_compression ? "bzip2"
                  : format.compression == xz_compression  ? "xz"
                                                          : "a method") +
                 " that is not read here: decompress it, or compress it with gzip or bgzip";
      return false;
  }
  if (format.format == bcf) {
    kind_ = InputKind::kBcf;
    state_->bcf = hts_hopen(state_->raw, "input", "r");
    if (state_->bcf == nullptr) {
      problem_ = "cannot read the BCF file";
      return false;
    }
    state_->raw = nullptr;
    if (threads > 1) hts_set_threads(state_->bcf, threads);
    return true;
  }
  if (compression_ == Compression::kZstd) {
    state_->zstd = ZSTD_createDStream();
    state_->input.resize(ZSTD_DStreamInSize());
    return state_->zstd != nullptr;
  }
  // A gzip file of one member or of many, inflated here, so that a stream cut short is told
  // from one that ended.
  if (compression_ == Compression::kGzip) {
    state_->input.resize(std::size_t{1} << 16);
    state_->gzip_open = inflateInit2(&state_->gzip, 16 + MAX_WBITS) == Z_OK;
    if (!state_->gzip_open) problem_ = "cannot start inflating";
    return state_->gzip_open;
  }
  state_->text = bgzf_hopen(state_->raw, "r");
  if (state_->text == nullptr) {
    problem_ = std::strerror(errno);
    return false;
  }
  state_->raw = nullptr;
  // Each thread inflates blocks of its own; the reader takes them in order.
  if (compression_ == Compression::kBgzf && threads > 1) bgzf_mt(state_->text, threads, 64);
  return true;
}

bool ByteSource::Peek(std::string_view& head) {
  if (!peeked_) {
    peeked_ = true;
    head_.resize(std::size_t{1} << 16);
    std::size_t have = 0;
    while (have < head_.size()) {
      const ssize_t got = ReadDecompressed(head_.data() + have, head_.size() - have);
      if (got < 0) return false;
      if (got == 0) break;
      have += static_cast<std::size_t>(got);
    }
    head_.resize(have);
  }
  head = head_;
  return true;
}

ssize_t ByteSource::Read(char* buffer, std::size_t size) {
  if (head_given_ < head_.size()) {
    const std::size_t take = std::min(size, head_.size() - head_given_);
    std::memcpy(buffer, head_.data() + head_given_, take);
    head_given_ += take;
    if (head_given_ == head_.size()) head_ = std::string();
    return static_cast<ssize_t>(take);
  }
  return ReadDecompressed(buffer, size);
}

ssize_t ByteSource::ReadDecompressed(char* buffer, std::size_t size) {
  if (compression_ == Compression::kZstd) return ReadZstd(buffer, size);
  if (compression_ == Compression::kGzip) return ReadGzip(buffer, size);
  if (state_->text == nullptr) return 0;
  const ssize_t got = bgzf_read(state_->text, buffer, size);
  const int error = state_->text->errcode;
  if (got > 0 || (got == 0 && error == 0 && EndsWhole())) return got;
  // htslib says a short read of a block is an input error; a read that fails is much rarer
  // than a file cut short.
  if (compression_ == Compression::kNone) {
    problem_ = std::strerror(errno != 0 ? errno : EIO);
  } else if ((error & BGZF_ERR_IO) != 0) {
    problem_ = "the BGZF data are cut short (the file ends inside a block)";
  } else if (error == 0) {
    problem_ = "the BGZF data are cut short (the end-of-file block is missing)";
  } else if ((error & BGZF_ERR_CRC) != 0) {
    problem_ = std::string("the ") + CompressionName(compression_) +
               " data are damaged (a block's checksum does not match)";
  } else {
    problem_ =
        std::string("the ") + CompressionName(compression_) + " data are damaged or cut short";
  }
  return -1;
}

// A BGZF file ends with an empty block: a file cut between two blocks lacks it. A stream that
// cannot be searched (a pipe) is taken as it comes.
bool ByteSource::EndsWhole() {
  if (compression_ != Compression::kBgzf || checked_end_) return true;
  checked_end_ = true;
  return bgzf_check_EOF(state_->text) != 0;
}

ssize_t ByteSource::ReadZstd(char* buffer, std::size_t size) {
  SourceState& state = *state_;
  ZSTD_outBuffer out{buffer, size, 0};
  while (out.pos == 0 && !state.ended) {
    if (state.zstd_in.pos == state.zstd_in.size) {
      const ssize_t got = FillInput();
      if (got < 0) return -1;
      if (got == 0) break;
      state.zstd_in = ZSTD_inBuffer{state.input.data(), static_cast<std::size_t>(got), 0};
    }
    const std::size_t left = ZSTD_decompressStream(state.zstd, &out, &state.zstd_in);
    if (ZSTD_isError(left) != 0) {
      problem_ = std::string("the zstd data are damaged: ") + ZSTD_getErrorName(left);
      return -1;
    }
    state.in_member = left != 0;
  }
  return static_cast<ssize_t>(out.pos);
}

ssize_t ByteSource::ReadGzip(char* buffer, std::size_t size) {
  SourceState& state = *state_;
  z_stream& stream = state.gzip;
  stream.next_out = reinterpret_cast<Bytef*>(buffer);
  stream.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  while (stream.avail_out > 0 && !state.ended) {
    if (stream.avail_in == 0) {
      const ssize_t got = FillInput();
      if (got < 0) return -1;
      if (got == 0) break;
      stream.next_in = reinterpret_cast<Bytef*>(state.input.data());
      stream.avail_in = static_cast<uInt>(got);
    }
    state.in_member = true;
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      // Another member may follow, as in BGZF or in files joined with cat.
      state.in_member = false;
      inflateReset(&stream);
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      problem_ = std::string("the gzip data are damaged") +
                 (stream.msg != nullptr ? std::string(" (") + stream.msg + ")" : std::string());
      return -1;
    }
    if (stream.avail_out < size) break;  // bytes to hand over
  }
  return static_cast<ssize_t>(size - stream.avail_out);
}

// The next compressed bytes of a stream inflated here: their count, 0 at the end of the input
// (an error when it comes inside a member), -1 when they cannot be read.
ssize_t ByteSource::FillInput() {
  SourceState& state = *state_;
  const ssize_t got = hread(state.raw, state.input.data(), state.input.size());
  if (got < 0) {
    problem_ = std::strerror(errno);
    return -1;
  }
  if (got == 0) {
    state.ended = true;
    if (state.in_member) {
      problem_ = std::string("the ") + CompressionName(compression_) +
                 " data are cut short (the file ends inside a compressed block)";
      return -1;
    }
  }
  return got;
}

void* ByteSource::bcf_file() { return state_->bcf; }

const char* CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kNone:
      return "";
    case Compression::kGzip:
      return "gzip";
    case Compression::kBgzf:
      return "BGZF";
    case Compression::kZstd:
      return "zstd";
  }
  return "";
}
