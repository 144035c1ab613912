/*
 * Turns a text table of genotype counts into loci. Opening the source reads up to the header and
 * stores the layout it announces; Next then cuts the rest into pieces of raw bytes, and ReadLoci
 * parses the lines of a piece by that layout and hands each result to a sink. The layout is set
 * before the source is given out and ReadLoci only reads it, so a piece needs nothing from the
 * pieces before it. An over-long line stops the opening if it comes before the header, but later
 * costs only itself.
 */
#include "table/count_table_source.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "table/count_formats.h"
#include "table/line_source.h"

namespace {

std::string TooLong() {
  return "the line is longer than " + std::to_string(kLongestLine) +
         " bytes, the most that a line of a count table may have";
}

class CountTableSource final : public LocusSource {
 public:
  CountTableSource(ByteSource& bytes, std::string file) : lines_(bytes), file_(std::move(file)) {}

  // Reads up to the header: the first line that is not blank. Empty when it was read.
  std::string ReadHeaderLine() {
    std::string piece;
    for (;;) {
      // Built before NextLine moves the line number on, so that a message names the line at fault.
      const std::string where = file_ + ":" + std::to_string(lines_.next_line()) + ": ";
      switch (lines_.NextLine(piece)) {
        case LineRead::kLines:
          break;
        case LineRead::kTooLong:
          // No header is that long: this is no count table, and nothing more is read.
          return where + TooLong();
        case LineRead::kEnd:
          return file_ + ": the input is empty";
        case LineRead::kFailed:
          return ReadProblem();
      }
      const std::string_view line = WithoutLineEnd(piece);
      if (IsBlankLine(line)) continue;
      const HeaderReading header = ReadHeader(line);
      if (!header.ok) return where + header.problem;
      layout_ = header.layout;
      return "";
    }
  }

  RowLayout row_layout() const override {
    return layout_.x_linked ? RowLayout::kXLinked : RowLayout::kAutosomal;
  }

  // Loci of two alleles are quick; larger ones take a piece of fewer lines.
  std::size_t piece_bytes() const override {
    // 16 << 10 is 16384 bytes and 1 << 10 is 1024, so three or more alleles get a sixteenth of the
    // size.
    return layout_.allele_count <= 2 ? 16 << 10 : 1 << 10;
  }

  PieceRead Next(std::size_t bytes, InputPiece& piece) override {
    // Must come before the read, which moves the number on: ReadLoci counts the lines of the piece
    // from here.
    piece.first_line = lines_.next_line();
    // The caller may hand in a used piece, and a problem left in it would be reported again.
    piece.problem.clear();
    LineRead read = lines_.Next(bytes, piece.bytes);
    if (read == LineRead::kTooLong) {
      // The line is dropped as it is read, and said by the worker in its place.
      piece.bytes.clear();
      piece.problem = TooLong();
      read = lines_.SkipLine();
    }
    switch (read) {
      // A dropped line still makes a piece, one with a problem and no bytes, so that it is
      // reported under its own number.
      case LineRead::kLines:
      case LineRead::kTooLong:
        return PieceRead::kPiece;
      case LineRead::kEnd:
        return PieceRead::kEnd;
      case LineRead::kFailed:
        break;
    }
    return PieceRead::kFailed;
  }

  void ReadLoci(const InputPiece& piece, LocusSink& sink) const override {
    if (!piece.problem.empty()) sink.Skip(piece.first_line, piece.problem);
    ForEachLine(piece.bytes, piece.first_line, [&](std::string_view line, int64_t line_number) {
      if (IsBlankLine(line)) return;
      const LineReading reading = ReadLocusLine(layout_, line);
      switch (reading.outcome) {
        case LineOutcome::kLocus:
          sink.Locus(reading.locus, line_number);
          break;
        case LineOutcome::kLeftAside:
          sink.LeftAside();
          break;
        case LineOutcome::kSkipped:
          sink.Skip(line_number, reading.problem);
          break;
      }
    });
  }

  int64_t bytes_read() const override { return lines_.bytes_read(); }

  std::string problem() const override { return ReadProblem(); }

 private:
  std::string ReadProblem() const { return "cannot read " + file_ + ": " + lines_.problem(); }

  LineSource lines_;
  std::string file_;
  TableLayout layout_;
};

}  // namespace

SourceOpening OpenCountTable(ByteSource& bytes, const std::string& file) {
  auto source = std::make_unique<CountTableSource>(bytes, file);
  SourceOpening opening;
  // An empty problem means success; otherwise the source is destroyed on return and the opening
  // holds a null one.
  opening.problem = source->ReadHeaderLine();
  if (opening.problem.empty()) opening.source = std::move(source);
  return opening;
}
