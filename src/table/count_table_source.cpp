#include "table/count_table_source.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "table/count_formats.h"
#include "table/line_source.h"

namespace {

// Blanks at the end of a line, and the CR of a CR LF line end, are no part of its fields.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

class CountTableSource final : public LocusSource {
 public:
  CountTableSource(ByteSource& bytes, std::string file) : lines_(bytes), file_(std::move(file)) {}

  // Reads up to the header: the first line that is not blank. Empty when it was read.
  std::string ReadHeaderLine() {
    std::string piece;
    for (;;) {
      const int64_t first = lines_.next_line();
      if (!lines_.NextLine(piece)) return ReadProblem();
      if (piece.empty()) return file_ + ": the input is empty";
      const std::string_view line = WithoutLineEnd(piece);
      if (IsBlankLine(line)) continue;
      const HeaderReading header = ReadHeader(line);
      if (!header.ok) return file_ + ":" + std::to_string(first) + ": " + header.problem;
      layout_ = header.layout;
      return "";
    }
  }

  bool x_linked() const override { return layout_.x_linked; }

  // Loci of two alleles are quick; larger ones take a piece of fewer lines.
  std::size_t piece_bytes() const override {
    return layout_.allele_count <= 2 ? 16 << 10 : 1 << 10;
  }

  PieceRead Next(std::size_t bytes, InputPiece& piece) override {
    piece.first_line = lines_.next_line();
    piece.problem.clear();
    if (!lines_.Next(bytes, piece.bytes)) return PieceRead::kFailed;
    return piece.bytes.empty() ? PieceRead::kEnd : PieceRead::kPiece;
  }

  void ReadLoci(const InputPiece& piece, LocusSink& sink) const override {
    std::string_view text = piece.bytes;
    int64_t line_number = piece.first_line - 1;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (IsBlankLine(line)) continue;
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
    }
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
  opening.problem = source->ReadHeaderLine();
  if (opening.problem.empty()) opening.source = std::move(source);
  return opening;
}
