#include "report/de_finetti_diagram.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/braille_canvas.h"
#include "report/fit_text.h"
#include "report/ternary_geometry.h"
#include "text/number_text.h"
#include "text/screen_text.h"

namespace {

// The picture: the apex's name, 16 rows of triangle and the corners' names, 38 cells across;
// the legend starts two blanks to its right.
constexpr int kPictureColumns = 38;
constexpr int kPictureRows = 18;
constexpr int kLegendColumn = kPictureColumns + 2;
constexpr int kLegendCells = kDiagramCells - kLegendColumn;

// In dots: the base runs from x = 0 to kSpanDots on the bottom dot row of the triangle's rows,
// and the apex stands kHeightDots above it. 60 / 74 = 0.81 is near the equilateral 0.87 for
// square dots, as 2 x 4 dots in a cell of 1 x 2 nearly are, on the rows that 24 leave. The span
// is even, so that q = 1/2 has a dot column of its own, and the parabola's top, 30 dots up, lies
// inside a cell rather than on the edge of two: samples in equilibrium at q = 1/2 put O and E in
// one cell, however large.
constexpr int kBaseRow = kPictureRows - 2;
constexpr int kBaseDot = 4 * kBaseRow + 3;
constexpr int kHeightDots = 60;
static_assert(kBaseDot - kHeightDots >= 4, "the apex lies below the apex's name");
static_assert((kBaseDot - kHeightDots / 2) % 4 == 1 || (kBaseDot - kHeightDots / 2) % 4 == 2);
static_assert(kSpanDots < 2 * kPictureColumns);
static_assert(kPictureRows <= kDiagramRows);

// The band's dots: every third dot column from the first, mirrored about the middle.
constexpr int kBandFirstDot = 1;
constexpr int kBandDotStep = 3;
static_assert((kSpanDots - 2 * kBandFirstDot) % kBandDotStep == 0,
              "the last column mirrors the first");

int Ink(DiagramMark mark) { return static_cast<int>(mark); }

int DotX(double second_allele) {
  return static_cast<int>(std::lround(std::clamp(second_allele, 0.0, 1.0) * kSpanDots));
}
int DotY(double heterozygotes) {
  return kBaseDot -
         static_cast<int>(std::lround(std::clamp(heterozygotes, 0.0, 1.0) * kHeightDots));
}
double ColumnFrequency(int x) { return static_cast<double>(x) / kSpanDots; }

int64_t Population(const DiagramFigures& figures) {
  return figures.first_homozygotes + figures.heterozygotes + figures.second_homozygotes;
}

bool ObservedInBand(const DiagramFigures& figures) {
  return figures.heterozygotes >= figures.accepted.lowest &&
         figures.heterozygotes <= figures.accepted.highest;
}

std::string Frequency(double value) { return FormatFixed(value, 5, 0); }

// ---- Sentences of the legend: words of pieces, broken into rows between phrases.

class Sentence {
 public:
  explicit Sentence(Colour colour = Colour::kLightGrey) : colour_(colour) {}

  // The program's words; a blank ends a word, and text after the last blank goes on with the
  // next piece. A row may break at any of these blanks.
  Sentence& Words(std::string_view text) { return Pieces(text, false); }
  // The same, but a row breaks inside a phrase only where the phrase alone is wider than a
  // row: "40 to 58 A/B", "among 100:" stay together. A phrase ending in a blank goes on with
  // the next piece.
  Sentence& Phrase(std::string_view text) { return Pieces(text, true); }
  // Text from outside, never broken.
  Sentence& User(std::string_view text) {
    Open().In(colour_).AddUser(text);
    return *this;
  }
  // The words from now on in `colour`.
  Sentence& In(Colour colour) {
    colour_ = colour;
    return *this;
  }

  // The rows of at most `cells` cells, broken between phrases; a phrase wider than that is
  // broken between its words, and a word wider than that stands on a row of its own.
  std::vector<TextRow> Rows(int cells) const {
    std::vector<TextRow> rows;
    TextRow row;
    auto put = [&](const TextRow& word) {
      if (!row.empty()) row.In(word.pieces().front().colour.value_or(colour_)).Add(" ");
      row.Append(word);
    };
    std::size_t i = 0;
    while (i < words_.size()) {
      std::size_t end = i + 1;
      while (end < words_.size() && words_[end].glued) ++end;
      int phrase_cells = -1;
      for (std::size_t w = i; w < end; ++w) {
        if (!words_[w].text.empty()) phrase_cells += 1 + words_[w].text.Cells();
      }
      if (phrase_cells < 0) {
        i = end;
        continue;
      }
      if (!row.empty() && row.Cells() + 1 + phrase_cells > cells) {
        rows.push_back(row);
        row = TextRow();
      }
      for (std::size_t w = i; w < end; ++w) {
        const TextRow& word = words_[w].text;
        if (word.empty()) continue;
        if (!row.empty() && row.Cells() + 1 + word.Cells() > cells) {
          rows.push_back(row);
          row = TextRow();
        }
        put(word);
      }
      i = end;
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
  }

 private:
  struct Word {
    TextRow text;
    bool glued = false;  // no row breaks before it
  };

  Sentence& Pieces(std::string_view text, bool phrase) {
    for (;;) {
      const std::size_t blank = text.find(' ');
      Open().In(colour_).Add(text.substr(0, blank));
      if (blank == std::string_view::npos) return *this;
      open_ = false;
      glue_ = phrase;
      text.remove_prefix(blank + 1);
    }
  }

  TextRow& Open() {
    if (!open_) {
      words_.push_back({TextRow(), glue_});
      open_ = true;
      glue_ = false;
    }
    return words_.back().text;
  }

  Colour colour_;
  std::vector<Word> words_;
  bool open_ = false;
  bool glue_ = false;
};

using Lines = std::vector<TextRow>;

void Add(Lines& lines, const Sentence& sentence) {
  for (TextRow& row : sentence.Rows(kLegendCells)) lines.push_back(std::move(row));
}

// ---- The legend.

// The observed counts and frequencies as a table, names and counts aligned (the frequencies
// alone in percentage mode); a row too wide for the legend (symbols with long printable forms)
// is a sentence instead.
void AddObservedTable(Lines& lines, const DiagramFigures& figures) {
  const int64_t n = Population(figures);
  if (!figures.counted) {
    Add(lines, Sentence().Words("Observed genotype frequencies:"));
  } else if (figures.sample == DiagramSample::kFemales) {
    Add(lines,
        Sentence().Words("Observed in " + IntToText(n) + (n == 1 ? " female:" : " females:")));
  } else {
    Add(lines, Sentence().Words("Observed in a sample of " + IntToText(n) + ":"));
  }
  const std::string* names[3] = {&figures.first_homozygote, &figures.heterozygote,
                                 &figures.second_homozygote};
  const int64_t counts[3] = {figures.first_homozygotes, figures.heterozygotes,
                             figures.second_homozygotes};
  const double shares[3] = {figures.shares.first_homozygotes, figures.shares.heterozygotes,
                            figures.shares.second_homozygotes};
  int name_cells = 0;
  int count_cells = 0;
  for (int i = 0; i < 3; ++i) {
    name_cells = std::max(name_cells, DisplayCells(*names[i]));
    count_cells = std::max(count_cells, static_cast<int>(IntToText(counts[i]).size()));
  }
  for (int i = 0; i < 3; ++i) {
    const std::string share = Frequency(shares[i]);
    const std::string count = figures.counted ? IntToText(counts[i]) : "";
    TextRow row;
    row.In(Colour::kLightGrey).Blanks(2).AddUser(*names[i]).PadTo(2 + name_cells + 2);
    if (figures.counted) row.AddRight(count, count_cells).Blanks(2);
    row.Add(share);
    if (row.Cells() <= kLegendCells) {
      lines.push_back(row);
    } else {
      Add(lines,
          Sentence().User(*names[i]).Words((figures.counted ? " " + count : "") + " " + share));
    }
  }
}

void AddFigures(Lines& lines, const DiagramFigures& figures) {
  AddObservedTable(lines, figures);
  const double p = figures.first_allele_frequency;
  if (figures.sample == DiagramSample::kFemales) {
    // Beside the males' M and the tests of both sexes, whose frequency this is says itself.
    Add(lines, Sentence()
                   .Phrase("females' p = " + Frequency(p) + ",")
                   .Words(" ")
                   .Phrase("q = " + Frequency(figures.second_allele_frequency)));
  } else {
    Add(lines, Sentence()
                   .Phrase("p = " + Frequency(p) + " (")
                   .User(figures.first_allele)
                   .Phrase("),")
                   .Words(" ")
                   .Phrase("q = " + Frequency(figures.second_allele_frequency) + " (")
                   .User(figures.second_allele)
                   .Phrase(")"));
  }
  const Heterozygosity& h = figures.heterozygosity;
  Add(lines, Sentence().Words("Ho = " + Frequency(h.observed) + ", He = " + Frequency(h.expected)));
  if (figures.counted) {
    Add(lines,
        Sentence().Words("F = " + FixationText(h.f) + ", exact " + ExactPValueText(figures.exact)));
  }
  if (figures.sample == DiagramSample::kFemales && figures.males > 0) {
    Add(lines, Sentence(MarkColour(DiagramMark::kMales))
                   .Phrase("M: the males' q = " + Frequency(figures.male_second_allele_frequency))
                   .Words(" ")
                   .Phrase(std::string("(") + IntToText(figures.males) +
                           (figures.males == 1 ? " male)" : " males)")));
  }
}

// "fit, p = 0.6557" or "departs, p = 0.01234" (`fits_word` and `departs_word` as the subject
// takes them), as the test screen reads an exact test at the 5% level.
std::string Verdict(const ExactTest& exact, const char* fits_word, const char* departs_word) {
  return std::string(exact.p_value < kSignificanceLevel ? departs_word : fits_word) + ", " +
         ExactPValueText(exact);
}

// The females' own test beside the tests of both sexes, one a row, and what M says of them.
void AddFemalesReading(Lines& lines, const DiagramFigures& figures) {
  constexpr int kLabelCells = 15;
  auto add = [&](const char* label, const std::string& verdict) {
    TextRow row;
    row.In(Colour::kLightGrey).Add(label).PadTo(kLabelCells).Add(verdict);
    if (row.Cells() <= kLegendCells) {
      lines.push_back(row);
    } else {
      Add(lines, Sentence().Phrase(label).Words(" ").Phrase(verdict));
    }
  };
  add("Females alone", Verdict(figures.exact, "fit", "depart"));
  if (figures.joint_exact) add("Joint test", Verdict(*figures.joint_exact, "fits", "departs"));
  if (!figures.sexes_exact) return;
  add("Sexes", Verdict(*figures.sexes_exact, "agree", "differ"));
  if (figures.males == 0) return;
  const bool differ = figures.sexes_exact->p_value < kSignificanceLevel;
  Add(lines, Sentence(MarkColour(DiagramMark::kMales))
                 .Words("M")
                 .In(Colour::kLightGrey)
                 .Phrase(differ ? " off O's vertical:" : " near O's vertical:")
                 .Words(" ")
                 .Phrase(differ ? "the sexes differ." : "the sexes agree."));
}

void AddReading(Lines& lines, const DiagramFigures& figures, bool same_cell) {
  if (!figures.counted) {
    Add(lines, Sentence()
                   .Phrase("Percentages give no sample size:")
                   .Words(" ")
                   .Phrase("no test, no band.")
                   .Words(" ")
                   .Phrase("Give the population size")
                   .Words(" ")
                   .Phrase("to test the counts."));
  } else if (figures.sample == DiagramSample::kFemales) {
    AddFemalesReading(lines, figures);
  } else {
    const HeterozygoteCounts& accepted = figures.accepted;
    Sentence reading;
    reading.Phrase("The exact test accepts").Words(" ");
    if (accepted.lowest == accepted.highest) {
      reading.Phrase("only " + IntToText(accepted.lowest) + " ");
    } else {
      reading.Phrase(IntToText(accepted.lowest) + " to " + IntToText(accepted.highest) + " ");
    }
    reading.User(figures.heterozygote)
        .Words(" ")
        .Phrase("among " + IntToText(Population(figures)) + ":")
        .Words(" ")
        .In(MarkColour(DiagramMark::kObserved))
        .Phrase("O")
        .In(Colour::kLightGrey)
        .Phrase(std::string(" lies ") + (ObservedInBand(figures) ? "inside" : "outside") +
                " the band.");
    Add(lines, reading);
  }
  if (same_cell) {
    const std::string distance =
        Frequency(std::fabs(figures.heterozygosity.observed - figures.heterozygosity.expected));
    Add(lines,
        Sentence().Words(distance == "0.00000" ? "O and E share a cell: Ho = He."
                                               : "O and E share a cell, " + distance + " apart."));
  }
}

// The key: the axes, then what each mark of the picture is, in the words of its style.
void AddAxes(Lines& lines, const DiagramFigures& figures) {
  Add(lines, Sentence()
                 .Phrase("Across: q,")
                 .Words(" ")
                 .Phrase("from ")
                 .User(figures.first_homozygote)
                 .Phrase(" to ")
                 .User(figures.second_homozygote)
                 .Phrase(";")
                 .Words(" ")
                 .Phrase("up: ")
                 .User(figures.heterozygote));
}

void AddKey(Lines& lines, const DiagramFigures& figures, bool expected_five, ChartStyle style) {
  const bool braille = style == ChartStyle::kBraille;
  Add(lines, Sentence(MarkColour(DiagramMark::kObserved))
                 .Words("O observed, ")
                 .In(MarkColour(DiagramMark::kExpected))
                 .Words("E expected (on 2pq)"));
  Add(lines, Sentence(MarkColour(DiagramMark::kParabola))
                 .Words(braille ? "Solid curve: the equilibrium, 2pq"
                                : "Stars *: the equilibrium curve, 2pq"));
  if (!figures.counted) return;
  Add(lines, Sentence(MarkColour(DiagramMark::kExactBand))
                 .Words(braille ? "Dotted curves: the exact test's 5% band"
                                : "Dots .: the exact test's 5% band"));
  if (figures.chi_square_band) {
    Add(lines, Sentence(MarkColour(DiagramMark::kChiSquareBand))
                   .Words("Dashes: the chi-square test's 5% band"));
  }
  if (expected_five) {
    Add(lines, Sentence(MarkColour(DiagramMark::kExpectedFive))
                   .Words("Dotted uprights: an expected count of 5"));
  }
}

// What the triangle holds, above the figures, for one allele of three to five against the
// rest: which allele of how many, and the keys that choose another.
void AddTitle(Lines& lines, const DiagramFigures& figures) {
  if (figures.sample != DiagramSample::kAlleleAgainstTheRest) return;
  Sentence title;
  title.User(figures.first_allele).Phrase(" against ");
  for (std::size_t i = 0; i < figures.other_alleles.size(); ++i) {
    if (i > 0) title.Phrase(i + 1 == figures.other_alleles.size() ? " and " : ", ");
    title.User(figures.other_alleles[i]);
  }
  title.Phrase(" together")
      .Words(" ")
      .Phrase("(allele " + IntToText(figures.allele) + " of " + IntToText(figures.allele_count) +
              ", keys 1-" + IntToText(figures.allele_count) + "):");
  Add(lines, title);
}

// The figures, the key and the reading, an empty line between them; where long symbols make
// them too many for the rows, without the empty lines, then without the key's line of the axes
// and then without its last lines.
Lines Legend(const DiagramFigures& figures, bool same_cell, bool expected_five, ChartStyle style) {
  Lines figure_lines;
  AddTitle(figure_lines, figures);
  AddFigures(figure_lines, figures);
  Lines axes;
  AddAxes(axes, figures);
  Lines key;
  AddKey(key, figures, expected_five, style);
  Lines reading;
  AddReading(reading, figures, same_cell);
  auto rows = [&] { return figure_lines.size() + axes.size() + key.size() + reading.size(); };
  const bool spaced = rows() + 2 <= kDiagramRows;
  // The names at the corners tell the axes too.
  if (rows() > kDiagramRows) axes.clear();
  if (rows() > kDiagramRows) key.resize(key.size() - std::min(key.size(), rows() - kDiagramRows));
  key.insert(key.begin(), axes.begin(), axes.end());
  Lines legend = figure_lines;
  for (const Lines* part : {&key, &reading}) {
    if (spaced) legend.emplace_back();
    legend.insert(legend.end(), part->begin(), part->end());
  }
  if (legend.size() > kDiagramRows) legend.resize(kDiagramRows);
  return legend;
}

// ---- The picture.

struct Points {
  int x;           // the sample's dot column
  int observed_y;  // O's dot row
  int expected_y;  // E's dot row
};

void DrawTriangle(BrailleCanvas& canvas) {
  canvas.Line(0, kBaseDot, kSpanDots, kBaseDot, Ink(DiagramMark::kBase));
  const int ink = Ink(DiagramMark::kSides);
  canvas.Line(0, kBaseDot, kSpanDots / 2, kBaseDot - kHeightDots, ink);
  canvas.Line(kSpanDots, kBaseDot, kSpanDots / 2, kBaseDot - kHeightDots, ink);
}

void DrawParabola(BrailleCanvas& canvas) {
  const int ink = Ink(DiagramMark::kParabola);
  for (int x = 0; x < kSpanDots; ++x) {
    canvas.Line(x, DotY(EquilibriumHeterozygotes(ColumnFrequency(x))), x + 1,
                DotY(EquilibriumHeterozygotes(ColumnFrequency(x + 1))), ink);
  }
}

// A dot of the band where it lies inside the triangle: at the allele counts of a column the
// counts accepted never pass the side, but the column's frequency is those counts' rounded.
void PlotInside(BrailleCanvas& canvas, int x, int y, int ink) {
  if (y >= DotY(MostHeterozygotes(ColumnFrequency(x)))) canvas.Plot(x, y, ink);
}

void PlotRange(BrailleCanvas& canvas, int x, HeterozygoteCounts range, double n, int ink) {
  PlotInside(canvas, x, DotY(static_cast<double>(range.lowest) / n), ink);
  PlotInside(canvas, x, DotY(static_cast<double>(range.highest) / n), ink);
}

// A dot on each boundary at the band's columns, and the sample's own range at its column, where
// O is read against it. In ASCII, where a cell shows one mark, every other column of them, so
// that the band's dots stand apart from the curve's stars.
void DrawExactBand(BrailleCanvas& canvas, const DiagramFigures& figures, int sample_x,
                   ChartStyle style) {
  const int ink = Ink(DiagramMark::kExactBand);
  const auto n = static_cast<double>(Population(figures));
  const std::vector<int> columns = BandDotColumns();
  assert(figures.exact_band.size() == columns.size());
  const std::size_t step = style == ChartStyle::kBraille ? 1 : 2;
  for (std::size_t i = 0; i < columns.size(); i += step) {
    if (columns[i] != sample_x) PlotRange(canvas, columns[i], figures.exact_band[i], n, ink);
  }
  PlotRange(canvas, sample_x, figures.accepted, n, ink);
}

// Dashes of two dots every sixth column, off the exact band's columns.
void DrawChiSquareBand(BrailleCanvas& canvas, int64_t population) {
  const int ink = Ink(DiagramMark::kChiSquareBand);
  for (int x = 3; x + 1 <= kSpanDots; x += 6) {
    const HeterozygoteRange from = ChiSquareBand(ColumnFrequency(x), population);
    const HeterozygoteRange to = ChiSquareBand(ColumnFrequency(x + 1), population);
    canvas.Line(x, DotY(from.lowest), x + 1, DotY(to.lowest), ink);
    canvas.Line(x, DotY(from.highest), x + 1, DotY(to.highest), ink);
  }
}

// Up from the base's row to the triangle's side, a dot on every other dot row. Returns whether
// any line lies inside the triangle rather than on a corner.
bool DrawExpectedFive(BrailleCanvas& canvas, int64_t population) {
  bool drawn = false;
  for (double q : ExpectedFiveLines(population)) {
    const int x = DotX(q);
    if (x <= 0 || x >= kSpanDots) continue;
    drawn = true;
    const int top = DotY(MostHeterozygotes(ColumnFrequency(x)));
    for (int y = kBaseDot - 4; y > top; y -= 2) {
      canvas.Plot(x, y, Ink(DiagramMark::kExpectedFive));
    }
  }
  return drawn;
}

void PutLabels(BrailleCanvas& canvas, const DiagramFigures& figures) {
  const int ink = Ink(DiagramMark::kLabel);
  const std::string apex = PrintableForm(figures.heterozygote);
  canvas.Put(std::max(0, kSpanDots / 4 - (DisplayCells(apex) - 1) / 2), 0, apex, ink);
  const std::string left = PrintableForm(figures.first_homozygote);
  const std::string right = PrintableForm(figures.second_homozygote);
  canvas.Put(0, kPictureRows - 1, left, ink);
  canvas.Put(std::max(kSpanDots / 2 + 1 - DisplayCells(right), DisplayCells(left) + 1),
             kPictureRows - 1, right, ink);
}

// The highest mark among a cell's inks.
DiagramMark CellMark(uint16_t inks) {
  int ink = Ink(DiagramMark::kObserved);
  while (ink > 0 && !(inks & (1u << ink))) --ink;
  return static_cast<DiagramMark>(ink);
}

std::vector<MarkedCells> MarksOf(const BrailleCanvas& canvas) {
  std::vector<MarkedCells> marks;
  for (int row = 0; row < canvas.Rows(); ++row) {
    for (int column = 0; column < canvas.Columns(); ++column) {
      const uint16_t inks = canvas.Inks(column, row);
      if (inks == 0) continue;
      const DiagramMark mark = CellMark(inks);
      if (!marks.empty() && marks.back().row == row && marks.back().mark == mark &&
          marks.back().first_cell + marks.back().cells == column) {
        ++marks.back().cells;
      } else {
        marks.push_back({row, column, 1, mark});
      }
    }
  }
  return marks;
}

// What a cell shows in ASCII: the band a dot and the curve a star, so that the two part without
// colour; every other mark the stroke its dots draw.
std::string AsciiCell(const BrailleCanvas& canvas, DiagramMark mark, int cell, int row) {
  if (mark == DiagramMark::kExactBand) return ".";
  if (mark == DiagramMark::kParabola) return "*";
  return canvas.CellText(cell, row, false);
}

// A picture row as pieces: each run of marked cells in its mark's colour (the genotype names as
// text from outside), blanks between them; without its trailing blanks.
TextRow PictureRow(const BrailleCanvas& canvas, const std::vector<MarkedCells>& marks, int row,
                   bool braille) {
  TextRow pieces;
  pieces.In(Colour::kLightGrey);
  int column = 0;
  for (const MarkedCells& run : marks) {
    if (run.row != row) continue;
    pieces.Blanks(run.first_cell - column);
    std::string text;
    for (int cell = run.first_cell; cell < run.first_cell + run.cells; ++cell) {
      text += braille ? canvas.CellText(cell, row, true) : AsciiCell(canvas, run.mark, cell, row);
    }
    pieces.In(MarkColour(run.mark));
    if (run.mark == DiagramMark::kLabel) {
      pieces.AddUser(text);
    } else {
      pieces.Add(text);
    }
    column = run.first_cell + run.cells;
  }
  return pieces;
}

}  // namespace

int64_t BandColumnSecondCopies(int x, int64_t population) {
  assert(x >= 0 && x <= kSpanDots);
  // 2n x / 74 rounded: n x / 37 is never half way, since 2 n x is even and 37 odd. 4 n x stays
  // below 2^41.
  return (4 * population * x + kSpanDots) / (2 * kSpanDots);
}

std::vector<int> BandDotColumns() {
  std::vector<int> columns;
  for (int x = kBandFirstDot; x <= kSpanDots; x += kBandDotStep) columns.push_back(x);
  return columns;
}

std::vector<int64_t> BandSecondCopies(int64_t population) {
  std::vector<int64_t> copies;
  for (const int x : BandDotColumns()) copies.push_back(BandColumnSecondCopies(x, population));
  return copies;
}

Colour MarkColour(DiagramMark mark) {
  switch (mark) {
    case DiagramMark::kExpectedFive:
      return Colour::kDarkGrey;
    case DiagramMark::kChiSquareBand:
      return Colour::kLightMagenta;
    case DiagramMark::kExactBand:
      return Colour::kLightCyan;
    case DiagramMark::kParabola:
    case DiagramMark::kExpected:
      return Colour::kLightGreen;
    case DiagramMark::kJoin:
      return Colour::kWhite;
    case DiagramMark::kMales:
      return Colour::kLightRed;
    case DiagramMark::kObserved:
      return Colour::kYellow;
    case DiagramMark::kBase:
    case DiagramMark::kSides:
    case DiagramMark::kLabel:
      break;
  }
  return Colour::kLightGrey;
}

DiagramText DrawDeFinettiDiagram(const DiagramFigures& figures, ChartStyle style) {
  const int64_t n = Population(figures);
  assert(n > 0 || !figures.counted);
  const Heterozygosity& h = figures.heterozygosity;
  const Points points = {DotX(figures.second_allele_frequency), DotY(h.observed), DotY(h.expected)};

  BrailleCanvas canvas(kPictureColumns, kPictureRows);
  DrawTriangle(canvas);
  DrawParabola(canvas);
  // Without a sample size there is no test, and so no band and no count of 5.
  bool expected_five = false;
  if (figures.counted) {
    DrawExactBand(canvas, figures, points.x, style);
    if (figures.chi_square_band) DrawChiSquareBand(canvas, n);
    expected_five = DrawExpectedFive(canvas, n);
  }
  canvas.Line(points.x, points.observed_y, points.x, points.expected_y, Ink(DiagramMark::kJoin));
  PutLabels(canvas, figures);
  if (figures.sample == DiagramSample::kFemales && figures.males > 0) {
    canvas.Put(DotX(figures.male_second_allele_frequency) / 2, kBaseRow, "M",
               Ink(DiagramMark::kMales));
  }
  canvas.Put(points.x / 2, points.expected_y / 4, "E", Ink(DiagramMark::kExpected));
  canvas.Put(points.x / 2, points.observed_y / 4, "O", Ink(DiagramMark::kObserved));
  const bool same_cell = points.observed_y / 4 == points.expected_y / 4;

  DiagramText diagram;
  diagram.marks = MarksOf(canvas);
  const Lines legend = Legend(figures, same_cell, expected_five, style);
  const std::size_t rows = std::max<std::size_t>(kPictureRows, legend.size());
  for (std::size_t row = 0; row < rows; ++row) {
    TextRow line;
    if (row < static_cast<std::size_t>(kPictureRows)) {
      line =
          PictureRow(canvas, diagram.marks, static_cast<int>(row), style == ChartStyle::kBraille);
    }
    if (row < legend.size() && !legend[row].empty()) {
      line.In(Colour::kLightGrey).PadTo(kLegendColumn).Append(legend[row]);
    }
    diagram.text.AddRow(std::move(line));
  }
  return diagram;
}
