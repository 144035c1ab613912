// The VCF reader: the header lines up to #CHROM, whose columns after FORMAT name the samples,
// then one variant a line, its calls read from the GT key of each sample's field.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "table/number_output.h"
#include "table/sample_values.h"
#include "text/escaped_text.h"

namespace {

// A line without samples may stop after INFO, so ReadVariant asks for only eight of these nine;
// with samples FORMAT is needed too. ReadHeader takes each column past the ninth as a sample: a
// header of 11 columns names 2.
constexpr int kFixedColumns = 9;  // #CHROM POS ID REF ALT QUAL FILTER INFO FORMAT

// A line holds a variant's calls, about four bytes a sample: room for millions of samples, and
// still a bound on the memory that one line can take.
constexpr std::size_t kLongestVcfLine = std::size_t{256} << 20;

// The next tab-separated field of `line` from `at`, moving `at` past its tab.
std::string_view NextField(std::string_view line, std::size_t& at) {
  // After the last field `at` is left at size + 1, so a caller looping while `at <= line.size()`
  // still gets the empty field after a trailing tab and then stops. In "a\tb" the calls return "a"
  // (at = 2), then "b" (at = 4, past the size of 3).
  const std::size_t start = std::min(at, line.size());
  std::size_t end = line.find('\t', start);
  if (end == std::string_view::npos) end = line.size();
  at = end + 1;
  return line.substr(start, end - start);
}

// The line ends of `bytes`: lines of thousands of bytes, so a search of each is quicker than a
// look at every byte.
int64_t CountLineEnds(std::string_view bytes) {
  int64_t count = 0;
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); p < end; ++p, ++count) {
    // memchr leaves `p` on the line end and the loop's step moves past it and counts it. Bytes
    // after the last line end add nothing, which is why Next counts an unfinished last line
    // itself.
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
  }
  return count;
}

bool ParsePosition(std::string_view text, int64_t& position) {
  // Eighteen digits stay below 10^18, which int64_t holds, so the sum needs no overflow check. An
  // empty text, a sign or a space is refused, and `position` is written only on success.
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  position = value;
  return true;
}

// What reading the calls of one variant gave.
struct CallsReading {
  // False drops the whole variant: ReadVariant passes `problem` to the sink's Skip and the calls
  // tallied before the failure go unreported.
  bool ok = true;
  std::string problem;
};

// ReadHeader must succeed first, since it fills the samples, sexes and grouping that the rest
// relies on. After that Next alone changes the reading state, while ReadLoci is const and works
// from a piece and what the header settled.
class VcfSource final : public GenotypeSource {
 public:
  // `bytes` is kept by reference, here and through the line source, so it must outlive this
  // object. The two share one stream: the line source reads it for the header, Next and
  // SkipLongLine read it directly afterwards.
  VcfSource(ByteSource& bytes, std::string file, GenotypeSettings settings)
      : GenotypeSource(std::move(settings)),
        bytes_(bytes),
        lines_(bytes, kLongestVcfLine),
        file_(std::move(file)) {}

  // Reads the header; empty when it was read, else why not.
  std::string ReadHeader() {
    std::string piece;
    for (;;) {
      const int64_t number = lines_.next_line();
      const LineRead read = lines_.NextLine(piece);
      if (read == LineRead::kFailed) return "cannot read " + file_ + ": " + lines_.problem();
      if (read == LineRead::kTooLong) {
        return file_ + ":" + std::to_string(number) + ": a header line is longer than " +
               std::to_string(kLongestVcfLine) + " bytes";
      }
      if (read == LineRead::kEnd) return file_ + ": the VCF header ends without its #CHROM line";
      const std::string_view line = WithoutLineEnd(piece);
      // Lines with "##" are passed over unread. The first line without it has to be the #CHROM
      // line; anything else, a blank line included, ends the opening with a problem.
      if (line.starts_with("##")) continue;
      if (!line.starts_with("#CHROM")) {
        return file_ + ":" + std::to_string(number) +
               ": the VCF header ends without its #CHROM line";
      }
      std::size_t at = 0;
      int column = 0;
      while (at <= line.size()) {
        const std::string_view field = NextField(line, at);
        if (++column > kFixedColumns) samples_.emplace_back(field);
      }
      break;
    }
    // The variants' lines are read in blocks from here on.
    next_line_ = lines_.next_line();
    bytes_read_ = lines_.bytes_read();
    ended_ = lines_.ended();
    // The line source may have read beyond the #CHROM line. Those bytes are already gone from the
    // stream, so they become the first carry; without this the first variants would be lost.
    carry_ = lines_.TakeRest();
    // This also sizes the sexes and the group bins to the samples, which ReadCalls indexes without
    // a check. A problem in the sex or groups file comes back as a problem of the header.
    return ReadSamples(samples_);
  }

  // A variant's line holds about four bytes a sample.
  std::size_t piece_bytes() const override { return 256 << 10; }

  // A piece is a block of whole lines, decompressed straight into it: the line cut at its end
  // is carried to the next piece, so that each byte is copied once on the reading thread.
  PieceRead Next(std::size_t bytes, InputPiece& piece) override {
    piece.first_line = next_line_;
    piece.problem.clear();
    piece.bytes = std::move(carry_);
    // A moved-from string has no promised content. The carry must really be empty here, because
    // once the input has ended nothing else resets it and the next call finds the end by an empty
    // piece.
    carry_ = std::string();
    for (;;) {
      const std::size_t had = piece.bytes.size();
      if (!ended_) {
        // The room always exceeds what was carried by at least a quarter of `bytes`, so a long
        // carry cannot leave nothing to read into. With 262144 asked and 250000 carried, the room
        // is 250000 + 65536 = 315536.
        const std::size_t room = std::max(bytes, had + (bytes >> 2));
        piece.bytes.resize(room);
        std::size_t filled = had;
        // One Read may give fewer bytes than asked, so reading goes on until the room is full or a
        // 0 marks the end of the input.
        while (filled < room) {
          const ssize_t got = bytes_.Read(piece.bytes.data() + filled, room - filled);
          if (got < 0) return PieceRead::kFailed;
          if (got == 0) {
            ended_ = true;
            break;
          }
          filled += static_cast<std::size_t>(got);
          bytes_read_ += got;
        }
        piece.bytes.resize(filled);
      }
      if (piece.bytes.empty()) return PieceRead::kEnd;
      const std::size_t last = piece.bytes.rfind('\n');
      // At the end of the input everything left goes out, even a last line without its line end.
      // Before that a block must hold a line end to be cut at: "ab\ncd" goes out as "ab\n" and
      // "cd" is carried.
      if (ended_ || last != std::string::npos) {
        if (!ended_) {
          carry_.assign(piece.bytes, last + 1);
          piece.bytes.resize(last + 1);
        }
        next_line_ += CountLineEnds(piece.bytes);
        // CountLineEnds missed this last, unfinished line. The piece is not empty here, as an
        // empty one has returned already, so back() is valid.
        if (ended_ && piece.bytes.back() != '\n') ++next_line_;
        return PieceRead::kPiece;
      }
      // A line longer than the piece: the piece grows, up to the longest line.
      if (piece.bytes.size() > kLongestVcfLine) {
        // The piece goes out with a problem in place of its bytes, and ReadLoci reports it as a
        // skip at `first_line`. As no line end was found, the long line is the only one in the
        // piece.
        piece.bytes.clear();
        piece.problem = "the line is longer than " + std::to_string(kLongestVcfLine) + " bytes";
        return SkipLongLine();
      }
      // Doubling keeps the repeated search for a line end in proportion to the line's length: a
      // piece of 256 KiB without one is read on to 512 KiB, then to 1 MiB.
      bytes = piece.bytes.size() * 2;
    }
  }

  void ReadLoci(const InputPiece& piece, LocusSink& sink) const override {
    if (!piece.problem.empty()) sink.Skip(piece.first_line, piece.problem);
    // One buffer serves the whole piece; SetLeading clears and refills it for each locus.
    std::string leading;
    ForEachLine(piece.bytes, piece.first_line, [&](std::string_view line, int64_t number) {
      // An empty line gives neither a locus nor a skip.
      if (!line.empty()) ReadVariant(line, number, leading, sink);
    });
  }

  int64_t bytes_read() const override { return bytes_read_; }
  std::string problem() const override { return "cannot read " + file_ + ": " + bytes_.problem(); }

 private:
  void ReadVariant(std::string_view line, int64_t number, std::string& leading,
                   LocusSink& sink) const {
    std::size_t at = 0;
    std::string_view fields[kFixedColumns];
    int count = 0;
    while (count < kFixedColumns && at <= line.size()) fields[count++] = NextField(line, at);
    // `at` now stands at the first sample's field, or past the end of the line when no field
    // follows.
    if (count < 8 || (count < kFixedColumns && !samples_.empty())) {
      return sink.Skip(number, std::to_string(count) + " fields where a VCF line has at least " +
                                   std::to_string(samples_.empty() ? 8 : kFixedColumns));
    }
    const std::string_view chromosome = fields[0];
    const std::string_view id = fields[2];
    int64_t position = 0;
    if (!ParsePosition(fields[1], position)) {
      return sink.Skip(number,
                       "the position, " + QuotedForm(fields[1]) + ", is not a whole number");
    }
    LocusCounts locus;
    // Alleles are stored from index 1 while GT numbers them from 0, so GT allele 0 is alleles[1].
    // REF "G" with ALT "A,T" fills 1 to 3 and gives a count of 3; an ALT of "." leaves a count of
    // 1.
    locus.alleles[1] = fields[3];
    int allele_count = 1;
    if (fields[4] != ".") {
      std::string_view alternates = fields[4];
      for (;;) {
        const std::size_t comma = alternates.find(',');
        // Alternates beyond MaxAlleles are still counted but not stored, so the count can tell
        // below that the variant has too many.
        if (++allele_count <= MaxAlleles) locus.alleles[allele_count] = alternates.substr(0, comma);
        if (comma == std::string_view::npos) break;
        alternates.remove_prefix(comma + 1);
      }
    }
    if (id != ".") {
      locus.name = id;
    } else {
      // A variant without an ID is named by its chromosome, with the position's text as the
      // suffix.
      locus.name = chromosome;
      locus.name_suffix = fields[1];
    }
    locus.x_linked = IsXLinked(chromosome, position, settings_.regions);
    std::vector<CallTally> tallies = grouping_.Tallies();
    if (allele_count > MaxAlleles) {
      locus.too_many_alleles = true;
    } else {
      // When the line had no field left, `at` is one past its size, and substr would throw there;
      // min turns that into an empty text.
      const CallsReading calls = ReadCalls(line.substr(std::min(at, line.size())), fields[8],
                                           count == kFixedColumns, allele_count, tallies);
      if (!calls.ok) return sink.Skip(number, calls.problem);
    }
    locus.allele_count = std::min(allele_count, MaxAlleles);
    const std::string_view fixed[5] = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    // Each group gives its own locus under the same line number. Samples without a group were
    // tallied in bin count(), one past the last group, so this loop leaves them out.
    for (int group = 0; group < grouping_.count(); ++group) {
      const CallTally::Folded folded =
          tallies[static_cast<std::size_t>(group)].Fold(locus.allele_count, locus.x_linked);
      locus.pairs = folded.pairs;
      locus.males = folded.males;
      SetLeading(leading, fixed, grouping_, group, folded, locus.x_linked, locus.too_many_alleles);
      locus.leading = leading;
      sink.Locus(locus, number);
    }
  }

  // The calls of the sample fields `text` (after FORMAT), whose GT is the key of FORMAT named so.
  CallsReading ReadCalls(std::string_view text, std::string_view format, bool has_format,
                         int allele_count, std::vector<CallTally>& tallies) const {
    CallsReading reading;
    const int64_t samples = static_cast<int64_t>(samples_.size());
    // The position of GT among the keys of FORMAT; -1 when there is none (every call missing).
    int gt_key = -1;
    if (has_format) {
      int key = 0;
      std::size_t from = 0;
      for (;;) {
        const std::size_t colon = format.find(':', from);
        // On the last key `colon` is npos and the oversized length is cut by substr. "GT:DP" gives
        // key 0, "DP:GT" gives 1.
        if (format.substr(from, colon - from) == "GT") {
          gt_key = key;
          break;
        }
        if (colon == std::string_view::npos) break;
        from = colon + 1;
        ++key;
      }
    }
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    int64_t sample = 0;
    auto fail = [&](std::string what) {
      reading.ok = false;
      reading.problem = std::move(what);
      return reading;
    };
    if (samples == 0) return reading;
    for (;;) {
      if (sample == samples) {
        // Count the rest for the message.
        int64_t fields = samples;
        // The count starts at the tab before the first surplus field, so that field is included.
        // With 2 samples named and 4 fields, the tabs before the third and fourth make 2 + 2 = 4.
        for (const char* q = p - 1; q < end; ++q) fields += *q == '\t' ? 1 : 0;
        return fail(std::to_string(fields) + " samples where the header names " +
                    std::to_string(samples));
      }
      // Most calls are two one-digit alleles and a tab: counted without a search.
      if (gt_key == 0 && end - p >= 4 && (p[1] == '/' || p[1] == '|') && p[3] == '\t') {
        const int first = p[0] - '0';
        const int second = p[2] - '0';
        // A '.' gives -2 and fails this test, as does an allele the variant lacks. `p` has not
        // moved, so the general reading below takes the same field from its start and counts or
        // reports it.
        if (first >= 0 && first < allele_count && second >= 0 && second < allele_count) {
          const auto s = static_cast<std::size_t>(sample);
          tallies[static_cast<std::size_t>(grouping_.bins[s])].Diploid(first, second, sexes_[s]);
          ++sample;
          p += 4;
          continue;
        }
      }
      bool read = gt_key >= 0;
      // Each round passes one colon: with GT as key 1, "12:0/1" leaves `p` at "0/1".
      for (int key = 0; key < gt_key && read; ++key) {
        while (p < end && *p != ':' && *p != '\t') ++p;
        if (p < end && *p == ':') {
          ++p;
        } else {
          read = false;  // the field stops before its GT: missing
        }
      }
      if (read) {
        const char* call = p;
        int first = 0;
        int second = 0;
        int ploidy = 0;
        bool missing = false;
        bool bad = false;
        for (;;) {
          int allele = -1;
          if (p < end && *p == '.') {
            ++p;
            // One '.' makes the whole call missing, so "./1" is missing too. The -1 it leaves as
            // an allele is never tallied, since `missing` is tested first.
            missing = true;
          } else if (p < end && *p >= '0' && *p <= '9') {
            allele = 0;
            while (p < end && *p >= '0' && *p <= '9') {
              // The value stops growing once it reaches 1000, so it stays at most 9999 and cannot
              // overflow, while the remaining digits are still consumed: "12345" reads as 1234.
              if (allele < 1000) allele = allele * 10 + (*p - '0');
              ++p;
            }
            if (allele >= allele_count) {
              return fail("sample " + std::to_string(sample + 1) + " (" +
                          QuotedForm(samples_[static_cast<std::size_t>(sample)]) + "): the GT " +
                          QuotedForm(std::string_view(
                              call, static_cast<std::size_t>(std::find(call, end, '\t') - call))) +
                          " names allele " + std::to_string(allele) + " of a variant of " +
                          std::to_string(allele_count) + " alleles (0 to " +
                          std::to_string(allele_count - 1) + ")");
            }
          } else {
            // Something other than a digit or '.' stands where an allele should, or nothing does,
            // as in an empty GT or after the separator of "0/".
            bad = true;
            break;
          }
          if (ploidy == 0) first = allele;
          if (ploidy == 1) second = allele;
          ++ploidy;
          if (p < end && (*p == '/' || *p == '|')) {
            ++p;
            continue;
          }
          break;
        }
        // A call has to end at the next key, the next sample or the end of the line, so "0/1x" is
        // refused although its alleles were read.
        if (bad || (p < end && *p != ':' && *p != '\t')) {
          const char* stop = std::find(call, end, '\t');
          const std::string_view gt(call,
                                    static_cast<std::size_t>(std::find(call, stop, ':') - call));
          return fail("sample " + std::to_string(sample + 1) + " (" +
                      QuotedForm(samples_[static_cast<std::size_t>(sample)]) + "): the GT " +
                      QuotedForm(gt) + " is not a genotype");
        }
        const SampleSex sex = sexes_[static_cast<std::size_t>(sample)];
        CallTally& tally =
            tallies[static_cast<std::size_t>(grouping_.bins[static_cast<std::size_t>(sample)])];
        // Calls of three or more alleles, such as "0/0/1", count as missing; their alleles were
        // still checked against the variant's.
        if (missing || ploidy > 2) {
          tally.Missing();
        } else if (ploidy == 2) {
          tally.Diploid(first, second, sex);
        } else {
          tally.Haploid(first, sex);
        }
      } else {
        tallies[static_cast<std::size_t>(grouping_.bins[static_cast<std::size_t>(sample)])]
            .Missing();
      }
      // `p` is still within this sample's field or at its end on every path, so the tab found is
      // the one that closes it, and the keys after GT are passed over.
      const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
      ++sample;
      if (tab == nullptr) break;
      p = static_cast<const char*>(tab) + 1;
    }
    // Only too few fields end up here, as a surplus one is caught at the top of the loop.
    if (sample != samples) {
      return fail(std::to_string(sample) + " samples where the header names " +
                  std::to_string(samples));
    }
    return reading;
  }

  // Reads past the rest of a line too long to hold, up to its line end.
  PieceRead SkipLongLine() {
    std::string block(std::size_t{1} << 16, '\0');
    for (;;) {
      const ssize_t got = bytes_.Read(block.data(), block.size());
      if (got < 0) return PieceRead::kFailed;
      if (got == 0) {
        // The input ended within the long line. It still counts as a line, and the piece is
        // returned so that its problem gets reported; the next call to Next then gives the end.
        ended_ = true;
        ++next_line_;
        return PieceRead::kPiece;
      }
      bytes_read_ += got;
      const std::string_view read(block.data(), static_cast<std::size_t>(got));
      const std::size_t end = read.find('\n');
      if (end != std::string_view::npos) {
        // What follows the line end was already read from the stream, so it is carried and opens
        // the next piece.
        carry_.assign(read.substr(end + 1));
        ++next_line_;
        return PieceRead::kPiece;
      }
    }
  }

  ByteSource& bytes_;
  LineSource lines_;  // the header's lines
  // Bytes read but not yet handed out: the rest after the header or after a long line, which may
  // hold whole lines, or the line cut at a piece's end.
  std::string carry_;
  bool ended_ = false;
  // The number, from 1, of the first line not yet handed out in a piece.
  int64_t next_line_ = 1;
  int64_t bytes_read_ = 0;
  std::string file_;
  // In the order of the header's columns; the same index leads into the sexes and the group bins.
  std::vector<std::string> samples_;
};

}  // namespace

// Writes the columns that GenotypeLeadingColumns names, in the same order and with a tab after
// each, the last included, so that further columns can follow directly. A change to one needs the
// same change in the other.
void SetLeading(std::string& leading, const std::string_view (&fields)[5], const Grouping& grouping,
                int group, const CallTally::Folded& folded, bool x_linked, bool too_many_alleles) {
  leading.clear();
  for (const std::string_view field : fields) {
    leading += field;
    leading += '\t';
  }
  if (!grouping.names.empty()) {
    leading += grouping.names[static_cast<std::size_t>(group)];
    leading += '\t';
  }
  if (too_many_alleles) {
    // The calls of such a variant were not read, so zeros from the empty tally would look like
    // real counts.
    leading += "NA\tNA\t";
    return;
  }
  AppendWhole(leading, folded.missing);
  leading += '\t';
  // Heterozygous males are counted for X-linked loci only; elsewhere the column is NA rather than
  // 0.
  if (x_linked) {
    AppendWhole(leading, folded.male_heterozygous);
  } else {
    leading += "NA";
  }
  leading += '\t';
}

std::string GenotypeLeadingColumns(const Grouping& grouping) {
  return grouping.names.empty() ? "CHROM\tPOS\tID\tREF\tALT\tmissing\tmale_het\t"
                                : "CHROM\tPOS\tID\tREF\tALT\tgroup\tmissing\tmale_het\t";
}

std::string GroupingNote(const GenotypeSettings& settings, const Grouping& grouping) {
  // An empty note means that no sample was left out. One sample reads "1 sample that g.txt does
  // not name is left out", two read "2 samples ... are left out".
  if (grouping.left_out == 0) return "";
  return std::to_string(grouping.left_out) + (grouping.left_out == 1 ? " sample" : " samples") +
         " that " + EscapedForm(settings.groups_path) + " does not name " +
         (grouping.left_out == 1 ? "is" : "are") + " left out";
}

namespace {

bool ReadSmallFile(const std::string& path, std::string& text, std::string& problem) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open " + EscapedForm(path) + ": " + std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = ReadSome(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Saved before close, which may change errno. It is used only when the last read failed; in that
  // case `text` may already hold part of the file.
  const int error = errno;
  close(fd);
  if (got < 0) problem = "cannot read " + EscapedForm(path) + ": " + std::strerror(error);
  return got == 0;
}

}  // namespace

std::string ReadGrouping(const GenotypeSettings& settings, const std::vector<std::string>& samples,
                         Grouping& grouping) {
  grouping = Grouping();
  // Without a groups file this is the whole result: each sample in bin 0 and no group names, hence
  // no group column.
  grouping.bins.assign(samples.size(), 0);
  if (settings.groups_path.empty()) return "";
  std::string text;
  std::string problem;
  if (!ReadSmallFile(settings.groups_path, text, problem)) return problem;
  SampleGroups read = ReadSampleGroups(text, samples);
  if (!read.ok) return EscapedForm(settings.groups_path) + ":" + read.problem;
  if (read.names.empty()) return EscapedForm(settings.groups_path) + ": no sample has a group";
  grouping.names = std::move(read.names);
  grouping.left_out = read.left_out;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A sample without a group gets the bin after the last group: with a count() of 2, bins 0 and
    // 1 are the groups and 2 collects the rest. The tallies therefore need a place for that bin as
    // well.
    grouping.bins[i] = read.groups[i] >= 0 ? read.groups[i] : grouping.count();
  }
  return "";
}

std::string GenotypeSource::ReadSamples(const std::vector<std::string>& samples,
                                        std::vector<SampleSex> file_sexes) {
  sexes_ = std::move(file_sexes);
  // Samples for which the genotype file gave no sex become unknown, so there is one entry for each
  // sample even without a sex file.
  sexes_.resize(samples.size(), SampleSex::kUnknown);
  if (!settings_.sex_path.empty()) {
    // A sex file replaces the whole list, so sexes from the genotype file are not merged with it.
    std::string problem = ReadSexFile(settings_.sex_path, samples, sexes_);
    if (!problem.empty()) return problem;
  }
  return ReadGrouping(settings_, samples, grouping_);
}

std::string ReadSexFile(const std::string& path, const std::vector<std::string>& samples,
                        std::vector<SampleSex>& sexes) {
  std::string text;
  std::string problem;
  if (!ReadSmallFile(path, text, problem)) return problem;
  SampleSexes read = ReadSampleSexes(text, samples);
  if (!read.ok) return EscapedForm(path) + ":" + read.problem;
  // Assigned only after the whole file was accepted; on a problem the caller's sexes stay as they
  // were.
  sexes = std::move(read.sexes);
  return "";
}

bool LooksLikeVcf(std::string_view head) {
  // A file that starts directly with its column line is accepted too, as ReadHeader does not
  // require any "##" line.
  return head.starts_with("##fileformat=VCF") || head.starts_with("#CHROM\tPOS\tID\tREF\tALT");
}

SourceOpening OpenVcf(ByteSource& bytes, const std::string& file,
                      const GenotypeSettings& settings) {
  auto source = std::make_unique<VcfSource>(bytes, file, settings);
  SourceOpening opening;
  opening.problem = source->ReadHeader();
  // The source is handed over only when its header was read, so a caller has to look at `problem`
  // first. The source goes on reading from `bytes`, which must outlive it.
  if (opening.problem.empty()) opening.source = std::move(source);
  return opening;
}
