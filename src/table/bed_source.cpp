// The PLINK 1 binary fileset reader: the samples and their sexes from the .fam, the variants
// from the .bim, line by line beside their records of the .bed (variant-major, two bits a
// sample from the low bits up: 00 homozygous for the .bim's first allele, 01 missing, 10
// heterozygous, 11 homozygous for the second). The second allele is the reference, as PLINK 2
// reads a .bim: REF, the first allele of the row, is the .bim's column 6 and ALT its column 5.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/descriptors.h"
#include "table/genotype_source.h"
#include "table/line_source.h"
#include "table/sample_values.h"

namespace {

constexpr unsigned char kMagic[] = {0x6c, 0x1b, 0x01};

// The counts of codes 1, 2 and 3 in a record's first `words` 64-bit words (32 samples each),
// without a popcount instruction: the program is built for any x86-64, where std::popcount is
// a library call, and this adds in registers instead. A sample's low bit, its high bit and both
// are one bit per 2-bit field (code 3 is both, 1 the low bit alone, 2 the high bit alone);
// three words' fields add to at most 3, then fold into bytes (at most 12 for three words), and
// 21 such sums stay below 256 before the bytes are added across. With kMasked each word is
// first narrowed to the samples of `mask` (both bits of a sample's field set): those samples'
// calls read as code 0 from the others.
template <bool kMasked>
std::array<int64_t, 4> CountCodes(const unsigned char* record, std::size_t words,
                                  const uint64_t* mask) {
  constexpr uint64_t kLow = 0x5555555555555555ULL;
  constexpr uint64_t kPairs = 0x3333333333333333ULL;
  constexpr uint64_t kNibbles = 0x0f0f0f0f0f0f0f0fULL;
  constexpr uint64_t kBytes = 0x00ff00ff00ff00ffULL;
  auto to_bytes = [](uint64_t fields) {
    fields = (fields & kPairs) + ((fields >> 2) & kPairs);
    return (fields + (fields >> 4)) & kNibbles;
  };
  auto add_bytes = [](uint64_t bytes) {
    bytes = (bytes & kBytes) + ((bytes >> 8) & kBytes);
    return static_cast<int64_t>((bytes * 0x0001000100010001ULL) >> 48);
  };
  // Each sum in a variable of its own, so that all of them stay in registers.
  int64_t lows = 0;
  int64_t highs = 0;
  int64_t boths = 0;
  std::size_t w = 0;
  while (w < words) {
    uint64_t low_bytes = 0;
    uint64_t high_bytes = 0;
    uint64_t both_bytes = 0;
    for (int group = 0; group < 21 && w < words; ++group) {
      uint64_t low_fields = 0;
      uint64_t high_fields = 0;
      uint64_t both_fields = 0;
      for (int k = 0; k < 3 && w < words; ++k, ++w) {
        uint64_t word = 0;
        std::memcpy(&word, record + 8 * w, sizeof word);
        if constexpr (kMasked) word &= mask[w];
        const uint64_t low = word & kLow;
        const uint64_t high = (word >> 1) & kLow;
        low_fields += low;
        high_fields += high;
        both_fields += low & high;
      }
      low_bytes += to_bytes(low_fields);
      high_bytes += to_bytes(high_fields);
      both_bytes += to_bytes(both_fields);
    }
    lows += add_bytes(low_bytes);
    highs += add_bytes(high_bytes);
    boths += add_bytes(both_bytes);
  }
  return {0, lows - boths, highs - boths, boths};
}

// A set of samples (every one, or one sex) as a mask over a record's words: both bits of each
// member's 2-bit field set. The last word covers the samples past the record's whole words.
struct SampleMask {
  std::vector<uint64_t> words;
  int64_t count = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The blank-separated fields of a line, up to `most`.
int SplitFields(std::string_view line, std::string_view* fields, int most) {
  int count = 0;
  std::size_t at = 0;
  while (at < line.size() && count < most) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    fields[count++] = line.substr(start, at - start);
  }
  return count;
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

bool ReadAllOf(int fd, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t read = ReadSome(fd, buffer + got, size - got);
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

class BedSource final : public GenotypeSource {
 public:
  BedSource(std::string prefix, GenotypeSettings settings)
      : GenotypeSource(std::move(settings)), prefix_(std::move(prefix)) {}
  BedSource(const BedSource&) = delete;
  BedSource& operator=(const BedSource&) = delete;
  ~BedSource() override {
    if (bed_ >= 0) close(bed_);
    if (bim_ >= 0) close(bim_);
  }

  std::string Open() {
    if (std::string problem = ReadFam(); !problem.empty()) return problem;
    const std::string bed_path = prefix_ + ".bed";
    bed_ = open(bed_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (bed_ < 0) return "cannot open " + bed_path + ": " + std::strerror(errno);
    unsigned char magic[3] = {0, 0, 0};
    std::size_t got = 0;
    if (!ReadAllOf(bed_, reinterpret_cast<char*>(magic), 3, got)) {
      return "cannot read " + bed_path + ": " + std::strerror(errno);
    }
    if (got < 3 || magic[0] != kMagic[0] || magic[1] != kMagic[1]) {
      return bed_path + ": not a PLINK 1 .bed file (it does not begin with the bytes 6c 1b)";
    }
    if (magic[2] != kMagic[2]) {
      return bed_path + ": the samples' order of an old .bed (sample by sample) is not read: " +
             "write it again with plink --make-bed";
    }
    const std::string bim_path = prefix_ + ".bim";
    bim_ = open(bim_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (bim_ < 0) return "cannot open " + bim_path + ": " + std::strerror(errno);
    if (!bim_bytes_.Open(bim_, 1)) return "cannot read " + bim_path + ": " + bim_bytes_.problem();
    bim_lines_ = std::make_unique<LineSource>(bim_bytes_);
    record_bytes_ = (static_cast<std::size_t>(samples_) + 3) / 4;
    whole_words_ = static_cast<std::size_t>(samples_) / 32;
    everyone_ = MaskOf([](SampleSex) { return true; });
    males_ = MaskOf([](SampleSex sex) { return sex == SampleSex::kMale; });
    females_ = MaskOf([](SampleSex sex) { return sex == SampleSex::kFemale; });
    unknown_sex_ = samples_ - males_.count - females_.count;
    struct stat about {};
    if (fstat(bed_, &about) == 0) bed_size_ = about.st_size;
    return "";
  }

  std::size_t piece_bytes() const override { return 256 << 10; }
  int64_t bytes_read() const override { return bed_read_; }
  std::string problem() const override { return problem_; }

  // A piece: the count of its variants (8 bytes), their .bim lines, then their records.
  PieceRead Next(std::size_t bytes, InputPiece& piece) override {
    piece.first_line = next_variant_;
    piece.problem.clear();
    piece.bytes.assign(sizeof(int64_t), '\0');
    int64_t variants = 0;
    std::size_t wanted = std::max<std::size_t>(1, bytes / (record_bytes_ + 32));
    while (static_cast<std::size_t>(variants) < wanted) {
      std::string_view line;
      if (!NextBimLine(line)) return PieceRead::kFailed;
      if (line.empty() && bim_ended_) break;
      piece.bytes.append(line);
      piece.bytes += '\n';
      ++variants;
    }
    if (variants == 0) {
      // The .bed must end where the .bim does.
      if (bed_size_ > 0 && bed_size_ != 3 + next_record_ * static_cast<int64_t>(record_bytes_)) {
        problem_ = prefix_ + ".bed: " + std::to_string(bed_size_) + " bytes where the " +
                   std::to_string(next_record_) + " variants of the .bim and the " +
                   std::to_string(samples_) + " samples of the .fam take " +
                   std::to_string(3 + next_record_ * static_cast<int64_t>(record_bytes_));
        return PieceRead::kFailed;
      }
      return PieceRead::kEnd;
    }
    std::memcpy(piece.bytes.data(), &variants, sizeof variants);
    const std::size_t records = static_cast<std::size_t>(variants) * record_bytes_;
    const std::size_t had = piece.bytes.size();
    piece.bytes.resize(had + records);
    std::size_t got = 0;
    if (!ReadAllOf(bed_, piece.bytes.data() + had, records, got)) {
      problem_ = "cannot read " + prefix_ + ".bed: " + std::strerror(errno);
      return PieceRead::kFailed;
    }
    bed_read_ += static_cast<int64_t>(got);
    if (got < records) {
      problem_ = prefix_ + ".bed ends inside variant " +
                 std::to_string(next_record_ + static_cast<int64_t>(got / record_bytes_) + 1) +
                 " of the .bim (each takes " + std::to_string(record_bytes_) + " bytes for " +
                 std::to_string(samples_) + " samples)";
      return PieceRead::kFailed;
    }
    next_record_ += variants;
    next_variant_ += variants;
    return PieceRead::kPiece;
  }

  void ReadLoci(const InputPiece& piece, LocusSink& sink) const override {
    int64_t variants = 0;
    std::memcpy(&variants, piece.bytes.data(), sizeof variants);
    std::string_view text = std::string_view(piece.bytes).substr(sizeof variants);
    // The records follow the lines, and end the piece.
    const std::size_t lines_end = text.size() - static_cast<std::size_t>(variants) * record_bytes_;
    const auto* record = reinterpret_cast<const unsigned char*>(text.data() + lines_end);
    // One locus and one tally for the piece, filled anew for each variant: every field that a
    // variant of two alleles sets is set each time.
    std::string leading;
    LocusCounts locus;
    locus.allele_count = 2;
    CallTally::Folded folded;
    for (int64_t i = 0; i < variants; ++i, record += record_bytes_) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(end + 1);
      ReadVariant(line, record, piece.first_line + i, locus, folded, leading, sink);
    }
  }

 private:
  std::string ReadFam() {
    const std::string path = prefix_ + ".fam";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    ByteSource bytes;
    if (!bytes.Open(fd, 1)) {
      close(fd);
      return "cannot read " + path + ": " + bytes.problem();
    }
    LineSource lines(bytes);
    std::string piece;
    std::vector<SampleSex> fam_sexes;
    for (;;) {
      const int64_t number = lines.next_line();
      const LineRead read = lines.NextLine(piece);
      if (read == LineRead::kFailed || read == LineRead::kTooLong) {
        close(fd);
        return read == LineRead::kFailed
                   ? "cannot read " + path + ": " + lines.problem()
                   : path + ":" + std::to_string(number) + ": the line is too long for a .fam";
      }
      if (read == LineRead::kEnd) break;
      std::string_view line = piece;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      std::string_view fields[6];
      const int count = SplitFields(line, fields, 6);
      if (count == 0) continue;
      if (count < 5) {
        close(fd);
        return path + ":" + std::to_string(number) + ": " + std::to_string(count) +
               " fields where a .fam line has 6 (family, sample, father, mother, sex, phenotype)";
      }
      names_.emplace_back(fields[1]);
      fam_sexes.push_back(fields[4] == "1"   ? SampleSex::kMale
                          : fields[4] == "2" ? SampleSex::kFemale
                                             : SampleSex::kUnknown);
      ++samples_;
    }
    close(fd);
    // --sex names the samples by their IDs (the .fam's column 2).
    return ReadSamples(names_, std::move(fam_sexes));
    return "";
  }

  // The next line of the .bim, without its line end; empty at its end (bim_ended_ set).
  bool NextBimLine(std::string_view& line) {
    for (;;) {
      if (bim_at_ < bim_block_.size()) {
        std::size_t end = bim_block_.find('\n', bim_at_);
        if (end == std::string::npos) end = bim_block_.size();
        line = std::string_view(bim_block_).substr(bim_at_, end - bim_at_);
        bim_at_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
      }
      const LineRead read = bim_lines_->Next(1 << 16, bim_block_);
      if (read == LineRead::kFailed || read == LineRead::kTooLong) {
        problem_ = read == LineRead::kFailed
                       ? "cannot read " + prefix_ + ".bim: " + bim_lines_->problem()
                       : prefix_ + ".bim: a line is longer than " + std::to_string(kLongestLine) +
                             " bytes";
        return false;
      }
      bim_at_ = 0;
      if (read == LineRead::kEnd) {
        bim_block_.clear();
        bim_ended_ = true;
        line = {};
        return true;
      }
    }
  }

  void ReadVariant(std::string_view line, const unsigned char* record, int64_t number,
                   LocusCounts& locus, CallTally::Folded& folded, std::string& leading,
                   LocusSink& sink) const {
    std::string_view fields[6];
    if (SplitFields(line, fields, 6) < 6) {
      return sink.Skip(number,
                       "the .bim line has fewer than 6 fields (chromosome, variant, "
                       "position in cM, position, allele 1, allele 2)");
    }
    int64_t position = 0;
    for (const char c : fields[3]) position = position * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    locus.alleles[1] = fields[5];
    locus.alleles[2] = fields[4];
    locus.name = fields[1];
    locus.x_linked = IsXLinked(fields[0], position, settings_.regions);
    // Code 00 is the .bim's first allele (here the second), 11 its second (here the first).
    // Without groups the calls are counted a word at a time: all of them on an autosome, each
    // sex's apart on X, where a sample of no known sex is left out (its calls are no guide to
    // it in a .bed).
    if (grouping_.names.empty()) {
      if (!locus.x_linked) {
        const std::array<int64_t, 4> codes = CodesOf(record, everyone_, false);
        folded.pairs[1] = codes[3];
        folded.pairs[2] = codes[2];
        folded.pairs[3] = codes[0];
        folded.males[1] = 0;
        folded.males[2] = 0;
        folded.male_heterozygous = 0;
        folded.missing = codes[1];
      } else {
        const std::array<int64_t, 4> females = CodesOf(record, females_, true);
        const std::array<int64_t, 4> males = CodesOf(record, males_, true);
        folded.pairs[1] = females[3];
        folded.pairs[2] = females[2];
        folded.pairs[3] = females[0];
        folded.males[1] = males[3];
        folded.males[2] = males[0];
        folded.male_heterozygous = males[2];
        folded.missing = females[1] + males[1] + unknown_sex_;
      }
      return Emit(fields, locus, 0, folded, number, leading, sink);
    }
    std::vector<CallTally> tallies = grouping_.Tallies();
    for (int64_t s = 0; s < samples_; ++s) {
      const int code = (record[s / 4] >> (2 * (s % 4))) & 3;
      const SampleSex sex = sexes_[static_cast<std::size_t>(s)];
      CallTally& tally =
          tallies[static_cast<std::size_t>(grouping_.bins[static_cast<std::size_t>(s)])];
      // Without a sex a sample of X is left out: its calls are no guide to it in a .bed.
      if (code == 1 || (locus.x_linked && sex == SampleSex::kUnknown)) {
        tally.Missing();
      } else {
        tally.Diploid(code == 0 ? 1 : 0, code == 3 ? 0 : 1, sex);
      }
    }
    for (int group = 0; group < grouping_.count(); ++group) {
      Emit(fields, locus, group, tallies[static_cast<std::size_t>(group)].Fold(2, locus.x_linked),
           number, leading, sink);
    }
  }

  // The samples whose sex passes `member`.
  template <typename Member>
  SampleMask MaskOf(Member member) const {
    SampleMask mask;
    mask.words.assign(whole_words_ + 1, 0);
    for (int64_t s = 0; s < samples_; ++s) {
      if (!member(sexes_[static_cast<std::size_t>(s)])) continue;
      mask.words[static_cast<std::size_t>(s / 32)] |= uint64_t{3} << (2 * (s % 32));
      ++mask.count;
    }
    return mask;
  }

  // The calls of a record's samples in `mask` by code (code 0 the rest of the set). The whole
  // words of every sample need no mask.
  std::array<int64_t, 4> CodesOf(const unsigned char* record, const SampleMask& mask,
                                 bool masked) const {
    std::array<int64_t, 4> codes = masked
                                       ? CountCodes<true>(record, whole_words_, mask.words.data())
                                       : CountCodes<false>(record, whole_words_, nullptr);
    uint64_t last = 0;
    std::memcpy(&last, record + 8 * whole_words_, record_bytes_ - 8 * whole_words_);
    const std::array<int64_t, 4> rest = CountCodes<true>(
        reinterpret_cast<const unsigned char*>(&last), 1, &mask.words[whole_words_]);
    for (int code = 1; code < 4; ++code) codes[code] += rest[code];
    codes[0] = mask.count - codes[1] - codes[2] - codes[3];
    return codes;
  }

  void Emit(const std::string_view* fields, LocusCounts& locus, int group,
            const CallTally::Folded& folded, int64_t number, std::string& leading,
            LocusSink& sink) const {
    locus.pairs = folded.pairs;
    locus.males = folded.males;
    const std::string_view fixed[5] = {fields[0], fields[3], fields[1], fields[5], fields[4]};
    SetLeading(leading, fixed, grouping_, group, folded, locus.x_linked, false);
    locus.leading = leading;
    sink.Locus(locus, number);
  }

  std::string prefix_;
  std::vector<std::string> names_;
  int64_t samples_ = 0;
  std::size_t record_bytes_ = 0;
  std::size_t whole_words_ = 0;  // of 32 samples each
  SampleMask everyone_;
  SampleMask males_;
  SampleMask females_;
  int64_t unknown_sex_ = 0;
  int bed_ = -1;
  int bim_ = -1;
  int64_t bed_size_ = 0;
  int64_t bed_read_ = 0;
  ByteSource bim_bytes_;
  std::unique_ptr<LineSource> bim_lines_;
  std::string bim_block_;
  std::size_t bim_at_ = 0;
  bool bim_ended_ = false;
  int64_t next_variant_ = 1;
  int64_t next_record_ = 0;
  std::string problem_;
};

bool Exists(const std::string& path) {
  struct stat about {};
  return stat(path.c_str(), &about) == 0;
}

}  // namespace

std::string PlinkPrefix(const std::string& path) {
  for (const char* extension : {".bed", ".bim", ".fam"}) {
    if (EndsWith(path, extension)) {
      const std::string prefix = path.substr(0, path.size() - 4);
      return Exists(prefix + ".bed") && Exists(prefix + ".bim") && Exists(prefix + ".fam") ? prefix
                                                                                           : "";
    }
  }
  if (!Exists(path) && Exists(path + ".bed")) return path;
  return "";
}

SourceOpening OpenPlinkFileset(const std::string& prefix, const GenotypeSettings& settings) {
  auto source = std::make_unique<BedSource>(prefix, settings);
  SourceOpening opening;
  opening.problem = source->Open();
  if (opening.problem.empty()) opening.source = std::move(source);
  return opening;
}
