// The BCF reader, through htslib: the records are decoded on the reading thread (their blocks
// inflated by htslib's threads) and each variant's calls tallied there, since a binary call
// costs a few instructions; a piece carries the tallies to the workers, which test them.
#include <htslib/hts.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "table/genotype_source.h"

namespace {

// One variant in a piece: its fixed fields as a line of text, then this record for each group.
struct CountedVariant {
  int64_t record = 0;  // its number in the file, from 1, for messages
  int allele_count = 0;
  bool x_linked = false;
  bool too_many_alleles = false;
  CallTally::Folded folded;
};
// Count and ReadLoci move these records through the piece with memcpy, which is defined only for
// such types.
static_assert(std::is_trivially_copyable_v<CountedVariant>);

// A piece holds, for each variant, five tab-separated fields (chromosome, position, ID, REF, ALT)
// and a newline, then one CountedVariant in raw bytes for each group. Count writes this layout and
// ReadLoci parses it, so the two must change together. Open has to succeed before the first Next,
// which uses the header and record it sets up.
class BcfSource final : public GenotypeSource {
 public:
  BcfSource(ByteSource& bytes, std::string file, GenotypeSettings settings)
      : GenotypeSource(std::move(settings)),
        file_(static_cast<htsFile*>(bytes.bcf_file())),
        name_(std::move(file)) {}
  BcfSource(const BcfSource&) = delete;
  BcfSource& operator=(const BcfSource&) = delete;
  // file_ is left open here, as it was taken from the ByteSource; calls_ goes to free because
  // htslib grows it with realloc.
  ~BcfSource() override {
    if (record_ != nullptr) bcf_destroy(record_);
    if (header_ != nullptr) bcf_hdr_destroy(header_);
    std::free(calls_);
  }

  std::string Open() {
    header_ = bcf_hdr_read(file_);
    if (header_ == nullptr) return name_ + ": the BCF header cannot be read";
    record_ = bcf_init();
    const int samples = bcf_hdr_nsamples(header_);
    for (int i = 0; i < samples; ++i) samples_.emplace_back(header_->samples[i]);
    return ReadSamples(samples_);
  }
  std::size_t piece_bytes() const override { return 64 << 10; }
  int64_t bytes_read() const override { return 0; }
  std::string problem() const override { return problem_; }

  PieceRead Next(std::size_t bytes, InputPiece& piece) override {
    piece.first_line = next_record_;
    piece.problem.clear();
    piece.bytes.clear();
    // The size is tested before each record, so a piece ends on a whole variant and may run past
    // `bytes`.
    while (piece.bytes.size() < bytes) {
      const int read = bcf_read(file_, header_, record_);
      if (read == -1) break;
      // Below -1 is a read error, while errcode can be set on a record for which bcf_read returned
      // 0.
      if (read < -1 || record_->errcode != 0) {
        problem_ = "cannot read " + name_ + ": the BCF data are damaged or cut short (record " +
                   std::to_string(next_record_) + ")";
        return PieceRead::kFailed;
      }
      Count(piece.bytes);
      ++next_record_;
    }
    return piece.bytes.empty() ? PieceRead::kEnd : PieceRead::kPiece;
  }

  void ReadLoci(const InputPiece& piece, LocusSink& sink) const override {
    std::string_view text = piece.bytes;
    std::string leading;
    while (!text.empty()) {
      // This finds the newline that ends the fields, not a 0x0a byte inside a CountedVariant,
      // since the group loop below removes the binary records by size before the next search.
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(end + 1);
      std::string_view fields[5];
      std::size_t at = 0;
      for (std::string_view& field : fields) {
        const std::size_t tab = std::min(line.find('\t', at), line.size());
        field = line.substr(at, tab - at);
        at = tab + 1;
      }
      for (int group = 0; group < grouping_.count(); ++group) {
        CountedVariant variant;
        std::memcpy(&variant, text.data(), sizeof variant);
        text.remove_prefix(sizeof variant);
        EmitVariant(fields, variant, group, leading, sink);
      }
    }
  }

 private:
  void EmitVariant(const std::string_view (&fields)[5], const CountedVariant& variant, int group,
                   std::string& leading, LocusSink& sink) const {
    {
      LocusCounts locus;
      locus.allele_count = std::min(variant.allele_count, MaxAlleles);
      locus.x_linked = variant.x_linked;
      locus.too_many_alleles = variant.too_many_alleles;
      locus.pairs = variant.folded.pairs;
      locus.males = variant.folded.males;
      locus.alleles[1] = fields[3];
      std::string_view alternates = fields[4];
      // alleles[1] is REF, so the alternates start at 2: with ALT `C,G` and three alleles,
      // alleles[2] is C and alleles[3] is G.
      for (int i = 2; i <= locus.allele_count; ++i) {
        const std::size_t comma = alternates.find(',');
        locus.alleles[i] = alternates.substr(0, comma);
        alternates.remove_prefix(comma == std::string_view::npos ? alternates.size() : comma + 1);
      }
      if (fields[2] != ".") {
        locus.name = fields[2];
      } else {
        locus.name = fields[0];
        locus.name_suffix = fields[1];
      }
      SetLeading(leading, fields, grouping_, group, variant.folded, variant.x_linked,
                 variant.too_many_alleles);
      locus.leading = leading;
      sink.Locus(locus, variant.record);
    }
  }

  // The record's fixed fields as text and its tallied calls, onto the piece.
  void Count(std::string& out) {
    bcf_unpack(record_, BCF_UN_ALL);
    const char* chromosome = bcf_hdr_id2name(header_, record_->rid);
    const int64_t position = static_cast<int64_t>(record_->pos) + 1;
    CountedVariant variant;
    variant.record = next_record_;
    variant.allele_count = record_->n_allele;
    variant.x_linked = IsXLinked(chromosome, position, settings_.regions);
    variant.too_many_alleles = record_->n_allele > MaxAlleles;
    out += chromosome;
    out += '\t';
    out += std::to_string(position);
    out += '\t';
    out += record_->d.id;
    out += '\t';
    out += record_->n_allele > 0 ? record_->d.allele[0] : ".";
    out += '\t';
    for (int i = 1; i < record_->n_allele; ++i) {
      if (i > 1) out += ',';
      out += record_->d.allele[i];
    }
    if (record_->n_allele < 2) out += '.';
    out += '\n';
    std::vector<CallTally> tallies = grouping_.Tallies();
    // With too many alleles the calls are not decoded and `folded` keeps its initial value, but
    // the records are still written, with the flag set.
    if (!variant.too_many_alleles) {
      const int got = bcf_get_genotypes(header_, record_, &calls_, &calls_room_);
      const int samples = static_cast<int>(samples_.size());
      // A record without genotypes, or an error from htslib, counts each sample as missing; the
      // test also keeps zero out of the division below.
      if (got <= 0 || samples == 0) {
        for (int s = 0; s < samples; ++s) tallies[Bin(s)].Missing();
      } else {
        // Each sample has the same number of slots: 6 values for 3 samples give 2 slots, and the
        // sample with s = 2 starts at index 4.
        const int ploidy = got / samples;
        for (int s = 0; s < samples; ++s) {
          const int32_t* call = calls_ + static_cast<std::ptrdiff_t>(s) * ploidy;
          int alleles[2] = {0, 0};
          int have = 0;
          bool missing = false;
          // A call shorter than the record's ploidy is padded with the end marker, so a haploid
          // call among diploid ones stops with `have` at 1.
          for (int j = 0; j < ploidy && call[j] != bcf_int32_vector_end; ++j) {
            if (bcf_gt_is_missing(call[j])) {
              missing = true;
            } else if (have < 2) {
              alleles[have] = bcf_gt_allele(call[j]);
            }
            // Counted past 2 and for missing alleles too, so that a call of three alleles is
            // rejected below rather than read as its first two.
            ++have;
          }
          const SampleSex sex = sexes_[static_cast<std::size_t>(s)];
          CallTally& tally = tallies[Bin(s)];
          // One missing allele (./1) makes the whole call missing. For a haploid call alleles[1]
          // is still 0, so its range test passes whenever the record has an allele.
          if (missing || have == 0 || have > 2 || alleles[0] >= variant.allele_count ||
              alleles[1] >= variant.allele_count) {
            tally.Missing();
          } else if (have == 2) {
            tally.Diploid(alleles[0], alleles[1], sex);
          } else {
            tally.Haploid(alleles[0], sex);
          }
        }
      }
    }
    // ReadLoci expects one record for each group, whatever the variant; only `folded` differs
    // between them.
    for (int group = 0; group < grouping_.count(); ++group) {
      if (!variant.too_many_alleles) {
        variant.folded =
            tallies[static_cast<std::size_t>(group)].Fold(variant.allele_count, variant.x_linked);
      }
      const std::size_t at = out.size();
      out.resize(at + sizeof variant);
      std::memcpy(out.data() + at, &variant, sizeof variant);
    }
  }

  std::size_t Bin(int sample) const {
    return static_cast<std::size_t>(grouping_.bins[static_cast<std::size_t>(sample)]);
  }

  htsFile* file_;
  std::string name_;
  bcf_hdr_t* header_ = nullptr;
  bcf1_t* record_ = nullptr;
  int32_t* calls_ = nullptr;
  int calls_room_ = 0;
  std::vector<std::string> samples_;
  int64_t next_record_ = 1;
  std::string problem_;
};

}  // namespace

// On failure the message is returned without a source, and the reader is destroyed on return.
SourceOpening OpenBcf(ByteSource& bytes, const std::string& file,
                      const GenotypeSettings& settings) {
  auto source = std::make_unique<BcfSource>(bytes, file, settings);
  SourceOpening opening;
  opening.problem = source->Open();
  if (opening.problem.empty()) opening.source = std::move(source);
  return opening;
}
