#include "report/de_finetti_diagram.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_text.h"
#include "console/text_display.h"
#include "report/braille_canvas.h"
#include "report/fit_text.h"
#include "report/ternary_geometry.h"

namespace {

// The picture: the apex's name, 17 rows of triangle and the corners' names, 38 cells across;
// the legend starts two blanks to its right.
constexpr int kPictureColumns = 38;
constexpr int kPictureRows = 19;
constexpr int kLegendColumn = kPictureColumns + 2;
constexpr int kLegendCells = kDiagramCells - kLegendColumn;

// In dots: the base runs from x = 0 to kSpan on the bottom dot row of the triangle's rows, and
// the apex stands kHeightDots above it. 66 / 74 = 0.89 is near the equilateral 0.87 for square
// dots, as 2 x 4 dots in a cell of 1 x 2 nearly are. The span is even, so that q = 1/2 has a dot
// column of its own, and the parabola's top, 33 dots up, lies inside a cell rather than on the
// edge of two: samples in equilibrium at q = 1/2 put O and E in one cell, however large.
constexpr int kSpan = kBandColumns - 1;
constexpr int kBaseDot = 4 * (kPictureRows - 1) - 1;
constexpr int kHeightDots = 66;
static_assert(kBaseDot - kHeightDots >= 4, "the apex lies below the apex's name");
static_assert((kBaseDot - kHeightDots / 2) % 4 == 1 || (kBaseDot - kHeightDots / 2) % 4 == 2);
static_assert(kSpan < 2 * kPictureColumns);
static_assert(kPictureRows <= kDiagramRows);

int Ink(DiagramMark mark) { return static_cast<int>(mark); }

int DotX(double second_allele) {
  return static_cast<int>(std::lround(std::clamp(second_allele, 0.0, 1.0) * kSpan));
}
int DotY(double heterozygotes) {
  return kBaseDot -
         static_cast<int>(std::lround(std::clamp(heterozygotes, 0.0, 1.0) * kHeightDots));
}
double ColumnFrequency(int x) { return static_cast<double>(x) / kSpan; }

// ---- Text from outside, in the form and the cells that the screen gives it.

std::string ShownText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    if (glyph.kind == GlyphKind::kText) {
      shown += glyph.Shown(text);
    } else {
      shown += glyph.kind == GlyphKind::kTab ? "^I" : "^J";
    }
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return shown;
}

// `shown` is printable, as ShownText gives it.
int Cells(std::string_view shown) {
  int cells = 0;
  while (!shown.empty()) {
    const Glyph glyph = FirstGlyph(shown);
    cells += glyph.cells;
    shown.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return cells;
}

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// Adds `text` to `lines` broken at blanks into lines of at most kLegendCells cells; a word
// longer than that stands on a line of its own.
void AddWrapped(std::vector<std::string>& lines, std::string_view text) {
  std::string line;
  int line_cells = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const int word_cells = Cells(word);
    if (line_cells > 0 && line_cells + 1 + word_cells > kLegendCells) {
      lines.push_back(line);
      line.clear();
      line_cells = 0;
    }
    if (line_cells > 0) {
      line += ' ';
      ++line_cells;
    }
    line += word;
    line_cells += word_cells;
  }
  if (line_cells > 0) lines.push_back(line);
}

// ---- The legend.

struct ShownNames {
  std::string first_allele;
  std::string second_allele;
  std::string genotypes[3];
};

ShownNames ShownNamesOf(const DiagramFigures& figures) {
  return {ShownText(figures.first_allele),
          ShownText(figures.second_allele),
          {ShownText(figures.first_homozygote), ShownText(figures.heterozygote),
           ShownText(figures.second_homozygote)}};
}

int64_t Population(const DiagramFigures& figures) {
  return figures.first_homozygotes + figures.heterozygotes + figures.second_homozygotes;
}

bool ObservedInBand(const DiagramFigures& figures) {
  return figures.heterozygotes >= figures.accepted_lowest &&
         figures.heterozygotes <= figures.accepted_highest;
}

// The observed counts and frequencies as a table, names and counts aligned; a row too wide for
// the legend (symbols with long printable forms) is wrapped instead.
void AddObservedTable(std::vector<std::string>& lines, const DiagramFigures& figures,
                      const ShownNames& names) {
  const int64_t n = Population(figures);
  AddWrapped(lines, "Observed in a sample of " + IntToText(n) + ":");
  const int64_t counts[3] = {figures.first_homozygotes, figures.heterozygotes,
                             figures.second_homozygotes};
  int name_cells = 0;
  std::size_t count_width = 0;
  for (int i = 0; i < 3; ++i) {
    name_cells = std::max(name_cells, Cells(names.genotypes[i]));
    count_width = std::max(count_width, IntToText(counts[i]).size());
  }
  for (int i = 0; i < 3; ++i) {
    const std::string count = IntToText(counts[i]);
    const std::string share =
        FormatFixed(static_cast<double>(counts[i]) / static_cast<double>(n), 5, 0);
    std::string row = "  " + names.genotypes[i] + Blanks(name_cells - Cells(names.genotypes[i])) +
                      "  " + Blanks(static_cast<int>(count_width - count.size())) + count + "  " +
                      share;
    if (Cells(row) <= kLegendCells) {
      lines.push_back(row);
    } else {
      AddWrapped(lines, names.genotypes[i] + " " + count + " " + share);
    }
  }
}

void AddFigures(std::vector<std::string>& lines, const DiagramFigures& figures,
                const ShownNames& names) {
  AddObservedTable(lines, figures, names);
  const double p = figures.first_allele_frequency;
  AddWrapped(lines, "p = " + FormatFixed(p, 5, 0) + " (" + names.first_allele +
                        "), q = " + FormatFixed(1 - p, 5, 0) + " (" + names.second_allele + ")");
  const Heterozygosity& h = figures.heterozygosity;
  AddWrapped(lines,
             "Ho = " + FormatFixed(h.observed, 5, 0) + ", He = " + FormatFixed(h.expected, 5, 0));
  AddWrapped(lines, "F = " + FixationText(h.f) + ", exact " + ExactPValueText(figures.exact));
}

void AddReading(std::vector<std::string>& lines, const DiagramFigures& figures,
                const ShownNames& names, bool same_cell) {
  const std::string among = names.genotypes[1] + " among " + IntToText(Population(figures));
  const std::string accepted = figures.accepted_lowest == figures.accepted_highest
                                   ? "only " + IntToText(figures.accepted_lowest) + " " + among
                                   : IntToText(figures.accepted_lowest) + " to " +
                                         IntToText(figures.accepted_highest) + " " + among;
  AddWrapped(lines, "The exact test accepts " + accepted + ": O lies " +
                        (ObservedInBand(figures) ? "inside" : "outside") + " the band.");
  if (!same_cell) return;
  const std::string distance = FormatFixed(
      std::fabs(figures.heterozygosity.observed - figures.heterozygosity.expected), 5, 0);
  AddWrapped(lines, distance == "0.00000"
                        ? "O and E fall in one cell: Ho and He agree to 5 decimals."
                        : "O and E fall in one cell: Ho and He are " + distance + " apart.");
}

void AddKey(std::vector<std::string>& lines, const ShownNames& names, bool chi_square_band,
            bool expected_five) {
  AddWrapped(lines, "Across: q, from " + names.genotypes[0] + " to " + names.genotypes[2] +
                        "; up: " + names.genotypes[1]);
  AddWrapped(lines, "O observed, E expected (on 2pq)");
  AddWrapped(lines, "Solid curve: the equilibrium, 2pq");
  AddWrapped(lines, "Dashed curves: the exact test's 5% band");
  if (chi_square_band) AddWrapped(lines, "Sparse dots: the chi-square's 5% band");
  if (expected_five) AddWrapped(lines, "Dotted lines: an expected count of 5");
}

// The figures, the reading and the key, an empty line between them; where long symbols make
// them too many for the rows, without the empty lines and then without the key's last lines.
std::vector<std::string> Legend(const DiagramFigures& figures, bool same_cell, bool expected_five) {
  const ShownNames names = ShownNamesOf(figures);
  std::vector<std::string> parts[3];
  AddFigures(parts[0], figures, names);
  AddReading(parts[1], figures, names, same_cell);
  AddKey(parts[2], names, figures.chi_square_band, expected_five);
  std::vector<std::string> legend;
  const bool spaced = parts[0].size() + parts[1].size() + parts[2].size() + 2 <= kDiagramRows;
  for (int i = 0; i < 3; ++i) {
    if (spaced && i > 0) legend.emplace_back();
    legend.insert(legend.end(), parts[i].begin(), parts[i].end());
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
  canvas.Line(0, kBaseDot, kSpan, kBaseDot, Ink(DiagramMark::kBase));
  const int ink = Ink(DiagramMark::kSides);
  canvas.Line(0, kBaseDot, kSpan / 2, kBaseDot - kHeightDots, ink);
  canvas.Line(kSpan, kBaseDot, kSpan / 2, kBaseDot - kHeightDots, ink);
}

void DrawParabola(BrailleCanvas& canvas) {
  const int ink = Ink(DiagramMark::kParabola);
  for (int x = 0; x < kSpan; ++x) {
    canvas.Line(x, DotY(EquilibriumHeterozygotes(ColumnFrequency(x))), x + 1,
                DotY(EquilibriumHeterozygotes(ColumnFrequency(x + 1))), ink);
  }
}

// Each boundary a dot in each dot column of every other cell column, dashes, and the sample's
// own range at its column, where O is read against it.
void DrawExactBand(BrailleCanvas& canvas, const DiagramFigures& figures, int sample_x) {
  const int ink = Ink(DiagramMark::kExactBand);
  const auto n = static_cast<double>(Population(figures));
  for (int x = 0; x <= kSpan; ++x) {
    HeterozygoteRange range;
    if (x == sample_x) {
      range = {static_cast<double>(figures.accepted_lowest) / n,
               static_cast<double>(figures.accepted_highest) / n};
    } else if (BandColumnIsDrawn(x)) {
      range = figures.exact_band[static_cast<std::size_t>(x)];
    } else {
      continue;
    }
    canvas.Plot(x, DotY(range.lowest), ink);
    canvas.Plot(x, DotY(range.highest), ink);
  }
}

void DrawChiSquareBand(BrailleCanvas& canvas, int64_t population) {
  const int ink = Ink(DiagramMark::kChiSquareBand);
  for (int x = 0; x <= kSpan; x += 3) {
    const HeterozygoteRange range = ChiSquareBand(ColumnFrequency(x), population);
    canvas.Plot(x, DotY(range.lowest), ink);
    canvas.Plot(x, DotY(range.highest), ink);
  }
}

// Up from the base to the triangle's side, a dot on every other dot row. Returns whether any
// line lies inside the triangle rather than on a corner.
bool DrawExpectedFive(BrailleCanvas& canvas, int64_t population) {
  bool drawn = false;
  for (double q : ExpectedFiveLines(population)) {
    const int x = DotX(q);
    if (x <= 0 || x >= kSpan) continue;
    drawn = true;
    const int top = DotY(MostHeterozygotes(ColumnFrequency(x)));
    for (int y = kBaseDot; y >= top; y -= 2) canvas.Plot(x, y, Ink(DiagramMark::kExpectedFive));
  }
  return drawn;
}

void PutLabels(BrailleCanvas& canvas, const DiagramFigures& figures) {
  const int ink = Ink(DiagramMark::kLabel);
  const std::string apex = ShownText(figures.heterozygote);
  canvas.Put(std::max(0, kSpan / 4 - (Cells(apex) - 1) / 2), 0, apex, ink);
  const std::string left = ShownText(figures.first_homozygote);
  const std::string right = ShownText(figures.second_homozygote);
  canvas.Put(0, kPictureRows - 1, left, ink);
  canvas.Put(std::max(kSpan / 2 + 1 - Cells(right), Cells(left) + 1), kPictureRows - 1, right, ink);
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

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int64_t BandColumnSecondCopies(int column, int64_t population) {
  assert(column >= 0 && column < kBandColumns);
  // 2n c / 74 rounded: n c / 37 is never half way, since 2 n c is even and 37 odd. 4 n c stays
  // below 2^41.
  return (4 * population * column + kSpan) / (2 * kSpan);
}

bool BandColumnIsDrawn(int column) { return (column / 2) % 2 == 0; }

DiagramText DrawDeFinettiDiagram(const DiagramFigures& figures, DiagramGlyphs glyphs) {
  assert(figures.exact_band.size() == static_cast<std::size_t>(kBandColumns));
  const int64_t n = Population(figures);
  assert(n > 0);
  const Heterozygosity& h = figures.heterozygosity;
  const Points points = {DotX(1 - figures.first_allele_frequency), DotY(h.observed),
                         DotY(h.expected)};

  BrailleCanvas canvas(kPictureColumns, kPictureRows);
  DrawTriangle(canvas);
  DrawParabola(canvas);
  DrawExactBand(canvas, figures, points.x);
  if (figures.chi_square_band) DrawChiSquareBand(canvas, n);
  const bool expected_five = DrawExpectedFive(canvas, n);
  canvas.Line(points.x, points.observed_y, points.x, points.expected_y, Ink(DiagramMark::kJoin));
  canvas.Put(points.x / 2, points.expected_y / 4, "E", Ink(DiagramMark::kExpected));
  canvas.Put(points.x / 2, points.observed_y / 4, "O", Ink(DiagramMark::kObserved));
  PutLabels(canvas, figures);
  const bool same_cell = points.observed_y / 4 == points.expected_y / 4;

  const std::vector<std::string> picture =
      glyphs == DiagramGlyphs::kBraille ? canvas.BrailleRows() : canvas.AsciiRows();
  const std::vector<std::string> legend = Legend(figures, same_cell, expected_five);
  DiagramText text;
  text.marks = MarksOf(canvas);
  const std::size_t rows = std::max(picture.size(), legend.size());
  const std::string blank_picture = Blanks(kPictureColumns);
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line = row < picture.size() ? picture[row] : blank_picture;
    if (row < legend.size()) line += "  " + legend[row];
    text.rows.push_back(TrimmedRight(std::move(line)));
  }
  return text;
}
