#include "report/de_finetti_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "report/braille_canvas.h"
#include "report/de_finetti_figures.h"
#include "report/fit_text.h"
#include "stats/every_table.h"
#include "stats/two_allele_fit.h"
#include "text/text_display.h"

namespace {

// The heterozygote counts whose exact p is at least 0.05, the lowest and the highest, among the
// tables of n individuals with `second` copies of the second allele: Levene's probability of
// every table, and for each table the sum over every table no more probable.
struct Accepted {
  int64_t lowest = -1;
  int64_t highest = -1;
};

Accepted PlainAccepted(int64_t n, int64_t second) {
  const int64_t first = 2 * n - second;
  std::vector<int64_t> heterozygotes;
  std::vector<long double> logs;
  for (int64_t h = first % 2; h <= std::min(first, second); h += 2) {
    heterozygotes.push_back(h);
    logs.push_back(LogLeveneOfPair(first, second, h));
  }
  Accepted accepted;
  for (std::size_t i = 0; i < heterozygotes.size(); ++i) {
    long double p = 0;
    for (std::size_t j = 0; j < heterozygotes.size(); ++j) {
      if (logs[j] <= logs[i] + std::log1p(1e-9L)) p += std::exp(logs[j]);
    }
    if (p >= 0.05L) {
      if (accepted.lowest < 0) accepted.lowest = heterozygotes[i];
      accepted.highest = heterozygotes[i];
    }
  }
  return accepted;
}

TAlleles Symbols(const std::vector<std::string>& symbols) {
  TAlleles alleles;
  for (std::size_t i = 0; i < symbols.size(); ++i) alleles[static_cast<int>(i) + 1] = symbols[i];
  return alleles;
}

// The genotype names of the alleles in pair order, as the program builds them.
TGenotypes Pairs(const TAlleles& alleles, int k) {
  TGenotypes genotypes;
  int position = 0;
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) genotypes[++position] = alleles[i] + "/" + alleles[j];
  }
  return genotypes;
}

// The figures of a two-allele sample as the program gathers them.
DiagramFigures Sample(int64_t aa, int64_t ab, int64_t bb, const std::string& first = "A",
                      const std::string& second = "B") {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  const TAlleles alleles = Symbols({first, second});
  const std::optional<DiagramFigures> figures =
      AutosomalDiagram(alleles, Pairs(alleles, 2), counts, 1);
  EXPECT_TRUE(figures.has_value());
  return figures.value_or(DiagramFigures{});
}

std::vector<std::string> Rows(const DiagramFigures& figures, ChartStyle glyphs) {
  return DrawDeFinettiDiagram(figures, glyphs).text.Lines();
}

// The text of each cell of a row, as the terminal shows it: a wide character's second cell is
// empty.
std::vector<std::string> CellsOf(std::string_view row) {
  std::vector<std::string> cells;
  while (!row.empty()) {
    const Glyph glyph = FirstGlyph(row);
    EXPECT_EQ(glyph.kind, GlyphKind::kText);
    EXPECT_EQ(glyph.stand_in_length, 0) << "a row holds only printable text";
    if (glyph.cells == 0 && !cells.empty()) {
      cells.back() += glyph.Shown(row);
    } else {
      cells.emplace_back(glyph.Shown(row));
      for (int i = 1; i < glyph.cells; ++i) cells.emplace_back();
    }
    row.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return cells;
}

constexpr int kPictureCells = 38;

using Dot = std::pair<int, int>;  // x, y in dots from the picture's top left

// Every dot the picture shows, read back from its braille patterns.
std::set<Dot> DotsOf(const std::vector<std::string>& rows) {
  std::set<Dot> dots;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::vector<std::string> cells = CellsOf(rows[row]);
    for (std::size_t column = 0; column < std::min<std::size_t>(cells.size(), kPictureCells);
         ++column) {
      const Utf8Character character = DecodeFirst(cells[column]);
      if (character.code_point < 0x2800 || character.code_point > 0x28FF) continue;
      const auto pattern = static_cast<CellDots>(character.code_point - 0x2800);
      for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 4; ++dy) {
          if (pattern & DotBit(dx, dy)) {
            dots.insert({2 * static_cast<int>(column) + dx, 4 * static_cast<int>(row) + dy});
          }
        }
      }
    }
  }
  return dots;
}

// Where the picture puts a frequency: the base on dot row 67, the apex 60 dots above it, q across
// 74 dot columns.
int DotRowOf(double heterozygotes) {
  return 67 - static_cast<int>(std::lround(60 * heterozygotes));
}

struct Cell {
  int row = -1;
  int column = -1;
};

// Where `letter` stands in the picture, the 38 cells at the left of the rows.
Cell FindInPicture(const std::vector<std::string>& rows, const std::string& letter) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::vector<std::string> cells = CellsOf(rows[row]);
    for (std::size_t column = 0; column < std::min<std::size_t>(cells.size(), kPictureCells);
         ++column) {
      if (cells[column] == letter) return {static_cast<int>(row), static_cast<int>(column)};
    }
  }
  return {};
}

DiagramMark MarkAt(const DiagramText& text, Cell cell) {
  for (const MarkedCells& run : text.marks) {
    if (run.row == cell.row && cell.column >= run.first_cell &&
        cell.column < run.first_cell + run.cells) {
      return run.mark;
    }
  }
  ADD_FAILURE() << "no mark at " << cell.row << "," << cell.column;
  return DiagramMark::kBase;
}

// The legend's words, its rows joined by blanks.
std::string LegendText(const std::vector<std::string>& rows) {
  std::string legend;
  for (const std::string& row : rows) {
    const std::vector<std::string> cells = CellsOf(row);
    for (std::size_t cell = 40; cell < cells.size(); ++cell) legend += cells[cell];
    if (cells.size() > 40) legend += ' ';
  }
  return legend;
}

bool HasRow(const std::vector<std::string>& rows, std::string_view part) {
  return std::any_of(rows.begin(), rows.end(), [part](const std::string& row) {
    return row.find(part) != std::string::npos;
  });
}

const std::vector<std::string> kClassroomBraille = {
    "                 A/B                    Observed in a sample of 100:",
    "                  ⢀                       A/A  45  0.45000",
    "                 ⢠⠃⢣                      A/B  30  0.30000",
    "                ⡰⠁  ⠱⡀                    B/B  25  0.25000",
    "               ⡜     ⠘⡄                 p = 0.60000 (A), q = 0.40000 (B)",
    "             ⢀⠎       ⠈⢆                Ho = 0.30000, He = 0.48000",
    "            ⢠⠊         ⠈⢢               F = 0.37500, exact p = 0.0001764",
    "           ⡰⠁     ⢀      ⠱⡀",
    "          ⡔⠁⢀ ⠂⠉ ⠁  ⠁⠈ ⠂⢀ ⠑⡄            Across: q, from A/A to B/B; up: A/B",
    "        ⢀⠜ ⠄ ⢀⡠E⠔⠒⠒⠒⠒⠤⠤⣀  ⠄⠘⢄           O observed, E expected (on 2pq)",
    "       ⢠⢚⠈⣀⠔⠊⠁ ⣇ ⡀⠠ ⡀⢀  ⠉⠒⢄⡈⢘⢢          Solid curve: the equilibrium, 2pq",
    "      ⣠⠃⣱⠊ ⡀⠈ ⠁⡇       ⠁⠈ ⡀⠈⢲⡁⢣⡀        Dotted curves: the exact test's 5% band",
    "     ⡔⡡⠊⣐⠈     O           ⠈⢐⡈⠢⡑⡄       Dotted uprights: an expected count of 5",
    "   ⢀⡼⠊⠐ ⢐                   ⢐ ⠐⠈⠺⣄",
    "  ⢀⠾⠁⠁  ⢐                   ⢐   ⠁⠸⢆     The exact test accepts 40 to 58 A/B",
    " ⣠⠏     ⢐                   ⢐      ⠧⡀   among 100: O lies outside the band.",
    "⣰⣁⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣱⡄",
    "A/A                                B/B",
};

const std::vector<std::string> kClassroomAscii = {
    "                 A/B                    Observed in a sample of 100:",
    "                  .                       A/A  45  0.45000",
    R"x(                 .'\                      A/B  30  0.30000)x",
    R"x(                /'  \.                    B/B  25  0.25000)x",
    "               /     '.                 p = 0.60000 (A), q = 0.40000 (B)",
    R"x(             ./       '\                Ho = 0.30000, He = 0.48000)x",
    R"x(            ./         '\               F = 0.37500, exact p = 0.0001764)x",
    R"x(           /'     .      \.)x",
    R"x(          /'.  .     .  . \.            Across: q, from A/A to B/B; up: A/B)x",
    R"x(        ./   **E********   '\           O observed, E expected (on 2pq))x",
    R"x(       ./.**** |  .  .  ****'\          Stars *: the equilibrium curve, 2pq)x",
    R"x(      /'**  .  |        .  ***\.        Dots .: the exact test's 5% band)x",
    R"x(     /'*:.     O           .:**\.       Dotted uprights: an expected count of 5)x",
    R"x(   ./*. :                   : .*'\)x",
    R"x(  ./*   :                   :    '\     The exact test accepts 40 to 58 A/B)x",
    R"x( /'     :                   :      \.   among 100: O lies outside the band.)x",
    R"x(/'__________________________________\.)x",
    "A/A                                B/B",
};

const std::vector<std::string> kBloodGroupsBraille = {
    "                 M/N                    Observed in a sample of 1000:",
    "                  ⢀                       M/M  298  0.29800",
    "                 ⢠⠃⢣                      M/N  489  0.48900",
    "                ⡰⠁  ⠱⡀                    N/N  213  0.21300",
    "               ⡜     ⠘⡄                 p = 0.54250 (M), q = 0.45750 (N)",
    "             ⢀⠎       ⠈⢆                Ho = 0.48900, He = 0.49639",
    "            ⢠⠊         ⠈⢢               F = 0.01488, exact p = 0.6557",
    "           ⡰⠁            ⠱⡀",
    "          ⡔⠁     ⡀⢀ ⡀     ⠑⡄            Across: q, from M/M to N/N; up: M/N",
    "        ⢀⠜  ⢀⢀⡢⠬⠔O⢒⠒⡒⠬⠤⣂⢀  ⠘⢄           O observed, E expected (on 2pq)",
    "       ⢠⠊⢀⣀⡕⠪⠁⠂⠈     ⠈ ⠂⠩⠒⣅⣀⠈⢢          Solid curve: the equilibrium, 2pq",
    "      ⡠⠃⡤⠚                 ⠘⠢⡄⠣⡀        Dotted curves: the exact test's 5% band",
    "     ⡔⣱⠊⠁                    ⠉⢲⡑⡄       Dotted uprights: an expected count of 5",
    "   ⢀⡼⠏                         ⠈⠿⣄",
    "  ⢀⠞⠁                            ⠘⢆     The exact test accepts 467 to 527 M/N",
    " ⣠⢛                               ⢐⠣⡀   among 1000: O lies inside the band.",
    "⣰⣁⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣱⡄  O and E share a cell, 0.00739 apart.",
    "M/M                                N/N",
};

const std::vector<std::string> kBloodGroupsAscii = {
    "                 M/N                    Observed in a sample of 1000:",
    "                  .                       M/M  298  0.29800",
    R"x(                 .'\                      M/N  489  0.48900)x",
    R"x(                /'  \.                    N/N  213  0.21300)x",
    "               /     '.                 p = 0.54250 (M), q = 0.45750 (N)",
    R"x(             ./       '\                Ho = 0.48900, He = 0.49639)x",
    R"x(            ./         '\               F = 0.01488, exact p = 0.6557)x",
    R"x(           /'            \.)x",
    R"x(          /'     ..       \.            Across: q, from M/M to N/N; up: M/N)x",
    R"x(        ./  .****O******.  '\           O observed, E expected (on 2pq))x",
    R"x(       ./.**** .     .  ****'\          Stars *: the equilibrium curve, 2pq)x",
    R"x(      /'**                 ***\.        Dots .: the exact test's 5% band)x",
    R"x(     /'*                     **\.       Dotted uprights: an expected count of 5)x",
    R"x(   ./*                         *'\)x",
    R"x(  ./*                            '\     The exact test accepts 467 to 527 M/N)x",
    R"x( /'                               :\.   among 1000: O lies inside the band.)x",
    R"x(/'__________________________________\.  O and E share a cell, 0.00739 apart.)x",
    "M/M                                N/N",
};

// The classroom sample and the MN blood groups of 1000 people, to the byte: the triangle with
// its corners named, the solid parabola, the band's dots, O and E joined by their vertical line,
// the dotted uprights of an expected count of 5, and the legend; the ASCII form follows the same
// strokes. MN puts O and E in one cell, and the legend says so.
TEST(DeFinettiDiagramTest, ClassroomSampleAndBloodGroups) {
  const DiagramFigures classroom = Sample(45, 30, 25);
  EXPECT_EQ(Rows(classroom, ChartStyle::kBraille), kClassroomBraille);
  EXPECT_EQ(Rows(classroom, ChartStyle::kAscii), kClassroomAscii);
  const DiagramFigures blood_groups = Sample(298, 489, 213, "M", "N");
  EXPECT_EQ(Rows(blood_groups, ChartStyle::kBraille), kBloodGroupsBraille);
  EXPECT_EQ(Rows(blood_groups, ChartStyle::kAscii), kBloodGroupsAscii);
}

// The corners and the apex, the sides between them, and the parabola at every dot column where
// no letter covers it: 2q(1 - q) of the height at q.
TEST(DeFinettiDiagramTest, TriangleAndParabolaPoints) {
  const DiagramText diagram = DrawDeFinettiDiagram(Sample(45, 30, 25), ChartStyle::kBraille);
  const std::vector<std::string> rows = diagram.text.Lines();
  const std::set<Dot> dots = DotsOf(rows);
  EXPECT_TRUE(dots.count({0, 67}));   // A/A
  EXPECT_TRUE(dots.count({74, 67}));  // B/B
  EXPECT_TRUE(dots.count({37, 7}));   // A/B, 60 dots up
  for (int x = 0; x <= 74; ++x) {
    EXPECT_TRUE(dots.count({x, 67})) << "base at " << x;
    // The sides: two heterozygotes per homozygote missing, 2 min(p, q).
    EXPECT_TRUE(dots.count({x, DotRowOf(2 * std::min(x, 74 - x) / 74.0)})) << "side at " << x;
  }
  int parabola_dots = 0;
  for (int x = 0; x <= 74; ++x) {
    const double q = x / 74.0;
    const int y = DotRowOf(2 * q * (1 - q));
    if (MarkAt(diagram, {y / 4, x / 2}) >= DiagramMark::kLabel) continue;  // under E
    EXPECT_TRUE(dots.count({x, y})) << "parabola at " << x;
    ++parabola_dots;
  }
  EXPECT_GE(parabola_dots, 72);
  // The genotype names at the corners and above the apex.
  EXPECT_EQ(FindInPicture(rows, "A").row, 0);
  EXPECT_EQ(rows[17].substr(0, 3), "A/A");
  EXPECT_EQ(CellsOf(rows[17]).size(), 38u);  // B/B ends under the right corner
  EXPECT_EQ(MarkAt(diagram, {17, 0}), DiagramMark::kLabel);
  EXPECT_EQ(MarkAt(diagram, {17, 37}), DiagramMark::kLabel);
  EXPECT_EQ(MarkAt(diagram, {0, 18}), DiagramMark::kLabel);
}

// The band's dots: at each of its columns the lowest and the highest heterozygote count that
// the exact test accepts there, from the plain sums over every table; at the sample's own
// column its own range.
TEST(DeFinettiDiagramTest, BandBoundariesAgainstThePlainSums) {
  const std::tuple<int64_t, int64_t, int64_t> samples[] = {
      {45, 30, 25}, {25, 50, 25}, {1, 1, 1}, {10, 5, 35}, {0, 7, 0}, {120, 20, 3}};
  for (const auto& [aa, ab, bb] : samples) {
    SCOPED_TRACE(testing::Message() << aa << "/" << ab << "/" << bb);
    const int64_t n = aa + ab + bb;
    const DiagramFigures figures = Sample(aa, ab, bb);
    const DiagramText diagram = DrawDeFinettiDiagram(figures, ChartStyle::kBraille);
    const std::set<Dot> dots = DotsOf(diagram.text.Lines());
    const int sample_x = static_cast<int>(std::lround(74 * (bb + ab / 2.0) / n));
    std::vector<std::pair<int, Accepted>> columns;
    for (const int x : BandDotColumns()) {
      if (x != sample_x) columns.push_back({x, PlainAccepted(n, BandColumnSecondCopies(x, n))});
    }
    columns.push_back({sample_x, PlainAccepted(n, 2 * bb + ab)});
    for (const auto& [x, accepted] : columns) {
      for (const int64_t h : {accepted.lowest, accepted.highest}) {
        const int y = DotRowOf(static_cast<double>(h) / n);
        // A column's frequency is its copies' rounded: their most heterozygotes may lie past
        // the side at its frequency, where the band is not drawn.
        if (y < DotRowOf(2 * std::min(x, 74 - x) / 74.0)) continue;
        if (MarkAt(diagram, {y / 4, x / 2}) >= DiagramMark::kLabel) continue;  // under a letter
        EXPECT_TRUE(dots.count({x, y})) << "column " << x << ", " << h << " heterozygotes";
        EXPECT_GE(MarkAt(diagram, {y / 4, x / 2}), DiagramMark::kExactBand);
      }
    }
    EXPECT_EQ(figures.accepted.lowest, columns.back().second.lowest);
    EXPECT_EQ(figures.accepted.highest, columns.back().second.highest);
  }
}

// No dot lies outside the triangle: the band is cut at the sides, where a small sample's
// accepted counts, at a column's rounded frequency, would pass them.
TEST(DeFinettiDiagramTest, EveryDotInsideTheTriangle) {
  const std::tuple<int64_t, int64_t, int64_t> samples[] = {{2, 2, 2}, {1, 1, 1},    {0, 7, 0},
                                                           {3, 1, 0}, {45, 30, 25}, {120, 20, 3}};
  for (const auto& [aa, ab, bb] : samples) {
    SCOPED_TRACE(testing::Message() << aa << "/" << ab << "/" << bb);
    for (const Dot& dot : DotsOf(Rows(Sample(aa, ab, bb), ChartStyle::kBraille))) {
      const auto [x, y] = dot;
      EXPECT_LE(x, 74) << x << "," << y;
      EXPECT_LE(y, 67) << x << "," << y;
      // The sides' own dots stand within one dot row of 2 min(p, q).
      EXPECT_GE(y, DotRowOf(2 * std::min(x, 74 - x) / 74.0) - 1) << x << "," << y;
    }
  }
}

struct PlaceCase {
  const char* name;
  int64_t aa, ab, bb;
  Cell observed;
  Cell expected;  // row -1: in O's cell
};

// O stands where the sample lies, E straight above or below it on the parabola: the apex, the
// corners, samples in and out of equilibrium.
TEST(DeFinettiDiagramTest, ObservedAndExpectedCells) {
  const PlaceCase cases[] = {
      {"apex", 0, 1, 0, {1, 18}, {9, 18}},
      {"near the left corner", 99, 1, 0, {16, 0}, {-1, -1}},
      {"near the right corner", 0, 1, 99, {16, 37}, {-1, -1}},
      {"no heterozygotes", 50, 0, 50, {16, 18}, {9, 18}},
      {"45/30/25", 45, 30, 25, {12, 15}, {9, 15}},
      {"MN", 298, 489, 213, {9, 17}, {-1, -1}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DiagramText diagram =
        DrawDeFinettiDiagram(Sample(c.aa, c.ab, c.bb), ChartStyle::kBraille);
    const std::vector<std::string> rows = diagram.text.Lines();
    const Cell observed = FindInPicture(rows, "O");
    const Cell expected = FindInPicture(rows, "E");
    EXPECT_EQ(observed.row, c.observed.row);
    EXPECT_EQ(observed.column, c.observed.column);
    EXPECT_EQ(expected.row, c.expected.row);
    EXPECT_EQ(expected.column, c.expected.column);
    EXPECT_EQ(MarkAt(diagram, observed), DiagramMark::kObserved);
    if (expected.row >= 0) {
      EXPECT_EQ(MarkAt(diagram, expected), DiagramMark::kExpected);
      // The join runs between them, on their column.
      for (int row = std::min(observed.row, expected.row) + 1;
           row < std::max(observed.row, expected.row); ++row) {
        EXPECT_EQ(MarkAt(diagram, {row, observed.column}), DiagramMark::kJoin) << row;
      }
    }
    // The sentence about one cell stands exactly when E has no cell of its own.
    EXPECT_EQ(HasRow(rows, "O and E share a cell"), expected.row < 0);
  }
}

// Where O and E share a cell the legend gives their distance, or says that there is none.
TEST(DeFinettiDiagramTest, OneCellSentence) {
  const std::vector<std::string> blood_groups =
      Rows(Sample(298, 489, 213, "M", "N"), ChartStyle::kBraille);
  EXPECT_TRUE(HasRow(blood_groups, "O and E share a cell, 0.00739 apart."));
  const std::vector<std::string> equilibrium = Rows(Sample(25, 50, 25), ChartStyle::kBraille);
  EXPECT_TRUE(HasRow(equilibrium, "O and E share a cell: Ho = He."));
  const std::vector<std::string> largest =
      Rows(Sample(536870912, 1073741823, 536870912), ChartStyle::kBraille);
  EXPECT_TRUE(HasRow(largest, "O and E share a cell"));
}

struct ReadingCase {
  const char* name;
  int64_t aa, ab, bb;
  const char* figures;  // a row of the legend's figures
  const char* reading;  // the reading's first words, up to the legend's width
};

// The legend's figures and its reading of the band, which agrees with the exact p: O inside
// exactly when p >= 0.05.
TEST(DeFinettiDiagramTest, LegendFiguresAndReading) {
  const ReadingCase cases[] = {
      {"outside, below", 45, 30, 25, "F = 0.37500, exact p = 0.0001764",
       "The exact test accepts 40 to 58 A/B"},
      {"inside", 25, 50, 25, "F = 0.00000, exact p = 1", "The exact test accepts 42 to 60 A/B"},
      {"outside, above", 0, 100, 0, "p = 0.50000 (A), q = 0.50000 (B)",
       "The exact test accepts 42 to 60 A/B"},
      {"one table only", 0, 1, 0, "Ho = 1.00000, He = 0.50000",
       "The exact test accepts only 1 A/B"},
      {"largest", 536870912, 1073741823, 536870912, "  A/B  1073741823  0.50000",
       "1073696411 to 1073787237 A/B"},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DiagramFigures figures = Sample(c.aa, c.ab, c.bb);
    const std::vector<std::string> rows = Rows(figures, ChartStyle::kBraille);
    EXPECT_TRUE(HasRow(rows, c.figures)) << testing::PrintToString(rows);
    EXPECT_TRUE(HasRow(rows, c.reading)) << testing::PrintToString(rows);
    const bool inside = c.ab >= figures.accepted.lowest && c.ab <= figures.accepted.highest;
    const std::string legend = LegendText(rows);
    EXPECT_EQ(legend.find("O lies inside the band.") != std::string::npos, inside) << legend;
    EXPECT_EQ(legend.find("O lies outside the band.") != std::string::npos, !inside) << legend;
    EXPECT_EQ(inside, TwoAlleleFitExact(c.aa, c.ab, c.bb).p_value >= 0.05);
  }
}

TEST(DeFinettiDiagramTest, KeyNamesOnlyWhatIsDrawn) {
  const DiagramText small = DrawDeFinettiDiagram(Sample(1, 1, 1), ChartStyle::kBraille);
  EXPECT_FALSE(HasRow(small.text.Lines(), "expected count of 5"));  // n <= 5: no line inside
  EXPECT_FALSE(HasRow(small.text.Lines(), "chi-square"));
  for (const MarkedCells& run : small.marks) {
    EXPECT_NE(run.mark, DiagramMark::kChiSquareBand);
    EXPECT_NE(run.mark, DiagramMark::kExpectedFive);
    EXPECT_NE(run.mark, DiagramMark::kMales);
  }
  DiagramFigures with_chi_square = Sample(45, 30, 25);
  with_chi_square.chi_square_band = true;
  const DiagramText with = DrawDeFinettiDiagram(with_chi_square, ChartStyle::kBraille);
  EXPECT_TRUE(HasRow(with.text.Lines(), "Dashes: the chi-square test's 5% band"));
  EXPECT_TRUE(HasRow(with.text.Lines(), "Dotted uprights: an expected count of 5"));
  EXPECT_TRUE(std::any_of(with.marks.begin(), with.marks.end(), [](const MarkedCells& run) {
    return run.mark == DiagramMark::kChiSquareBand;
  }));
  // At the largest size the lines of 5 fall on the corners: not drawn, not named.
  EXPECT_FALSE(HasRow(Rows(Sample(536870912, 1073741823, 536870912), ChartStyle::kBraille),
                      "expected count of 5"));
}

struct FitCase {
  const char* name;
  int64_t aa, ab, bb;
};

const FitCase kFitCases[] = {
    {"one heterozygote", 0, 1, 0},
    {"two homozygotes", 1, 0, 1},
    {"three", 1, 1, 1},
    {"rare B", 99, 1, 0},
    {"rare A", 0, 1, 99},
    {"all heterozygotes", 0, 100, 0},
    {"equilibrium", 25, 50, 25},
    {"no heterozygotes", 50, 0, 50},
    {"largest, near equilibrium", 536870912, 1073741823, 536870912},
    {"largest, rare B", 2147483640, 6, 1},
};

// Every sample fits: at most 19 rows of at most 79 cells, no trailing blanks; the program's
// pieces are printable ASCII, or braille patterns in the braille form; the genotype names are
// the only text from outside.
TEST(DeFinettiDiagramTest, EverySampleFitsTheScreen) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.name);
    const DiagramFigures figures = Sample(c.aa, c.ab, c.bb);
    for (const ChartStyle glyphs : {ChartStyle::kBraille, ChartStyle::kAscii}) {
      const ScreenText text = DrawDeFinettiDiagram(figures, glyphs).text;
      EXPECT_LE(std::ssize(text.rows()), kDiagramRows);
      EXPECT_LE(text.Width(), kDiagramCells);
      for (const TextRow& row : text.rows()) {
        const std::string shown = row.Shown();
        EXPECT_TRUE(shown.empty() || shown.back() != ' ') << shown;
        for (const TextPiece& piece : row.pieces()) {
          if (piece.kind == PieceKind::kUser) {
            const std::string names[] = {figures.first_allele, figures.second_allele,
                                         figures.first_homozygote, figures.heterozygote,
                                         figures.second_homozygote};
            EXPECT_NE(std::find(std::begin(names), std::end(names), piece.text), std::end(names))
                << shown;
            continue;
          }
          for (std::string_view rest = piece.text; !rest.empty();) {
            const Utf8Character character = DecodeFirst(rest);
            ASSERT_EQ(character.status, Utf8Status::kCharacter) << shown;
            const bool ascii = character.code_point >= 0x20 && character.code_point < 0x7F;
            const bool braille = character.code_point >= 0x2800 && character.code_point <= 0x28FF;
            EXPECT_TRUE(ascii || (braille && glyphs == ChartStyle::kBraille)) << shown;
            rest.remove_prefix(static_cast<std::size_t>(character.length));
          }
        }
      }
    }
  }
}

// Colour repeats the marks: each picture cell in its mark's colour, O and E and the key's words
// in the colours of what they name, every piece in a colour of its own and the last one light
// grey, so that what follows the diagram is.
TEST(DeFinettiDiagramTest, ColoursRepeatTheMarks) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.name);
    const DiagramText diagram = DrawDeFinettiDiagram(Sample(c.aa, c.ab, c.bb), ChartStyle::kAscii);
    const std::vector<TextRow>& rows = diagram.text.rows();
    std::optional<Colour> last;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      int cell = 0;
      for (const TextPiece& piece : rows[row].pieces()) {
        ASSERT_TRUE(piece.colour.has_value()) << rows[row].Shown();
        last = piece.colour;
        const int cells = DisplayCells(piece.text);
        if (cell < kPictureCells && piece.text.find_first_not_of(' ') != std::string::npos) {
          for (int i = 0; i < cells; ++i) {
            EXPECT_EQ(*piece.colour,
                      MarkColour(MarkAt(diagram, {static_cast<int>(row), cell + i})));
          }
        }
        cell += cells;
      }
    }
    EXPECT_EQ(last, Colour::kLightGrey);
  }
  const DiagramText classroom = DrawDeFinettiDiagram(Sample(45, 30, 25), ChartStyle::kBraille);
  // The colour of a word of the legend.
  auto colour_of = [&](std::string_view word) -> std::optional<Colour> {
    for (const TextRow& row : classroom.text.rows()) {
      for (const TextPiece& piece : row.pieces()) {
        if (piece.text == word) return piece.colour;
      }
    }
    return std::nullopt;
  };
  EXPECT_EQ(colour_of("observed,"), MarkColour(DiagramMark::kObserved));
  EXPECT_EQ(colour_of("expected"), MarkColour(DiagramMark::kExpected));
  EXPECT_EQ(colour_of("equilibrium,"), MarkColour(DiagramMark::kParabola));
  EXPECT_EQ(colour_of("test's"), MarkColour(DiagramMark::kExactBand));
  EXPECT_EQ(colour_of("uprights:"), MarkColour(DiagramMark::kExpectedFive));
  // Marks that a reader tells apart without colour have colours of their own too.
  const std::set<Colour> colours = {
      MarkColour(DiagramMark::kObserved),  MarkColour(DiagramMark::kExpected),
      MarkColour(DiagramMark::kExactBand), MarkColour(DiagramMark::kMales),
      MarkColour(DiagramMark::kSides),     MarkColour(DiagramMark::kChiSquareBand)};
  EXPECT_EQ(colours.size(), 6u);
}

// Symbols with long printable forms (a C1 control, a code point that is no character) widen
// every name and sentence: the rows still fit, closer together, and the figures stay.
TEST(DeFinettiDiagramTest, LongSymbolsStillFit) {
  DiagramFigures figures = Sample(45, 30, 25, "\xc2\x9b", "\xf4\x8f\xbf\xbf");
  figures.chi_square_band = true;
  const ScreenText text = DrawDeFinettiDiagram(figures, ChartStyle::kBraille).text;
  const std::vector<std::string> rows = text.Lines();
  EXPECT_LE(std::ssize(rows), kDiagramRows);
  EXPECT_LE(text.Width(), kDiagramCells);
  EXPECT_TRUE(HasRow(rows, "<U+009B>/<U+009B>"));
  EXPECT_TRUE(HasRow(rows, "<U+10FFFF>/<U+10FFFF>"));
  EXPECT_TRUE(HasRow(rows, "exact p = 0.0001764"));
  EXPECT_TRUE(HasRow(rows, "outside the band."));
  EXPECT_NE(FindInPicture(rows, "O").row, -1);
}

// The females in the triangle and M, the males' allele frequency, on the base: off O's vertical
// when the sexes differ, on it when they agree.
TEST(DeFinettiDiagramTest, FemalesBesideTheMales) {
  const TAlleles alleles = Symbols({"A", "B"});
  XLinkedCounts counts;
  counts.allele_count = 2;
  counts.females[1] = 30;
  counts.females[2] = 40;
  counts.females[3] = 10;
  counts.males[1] = 20;
  counts.males[2] = 30;
  // The tests of both sexes as the test screen has them: the joint test departs, the sexes
  // differ.
  BothSexesTests tests;
  tests.joint.p_value = 0.02086;
  tests.sexes = ExactTest{};
  tests.sexes->p_value = 0.006268;
  const std::optional<DiagramFigures> figures =
      XLinkedDiagram(alleles, Pairs(alleles, 2), counts, 1, tests);
  ASSERT_TRUE(figures.has_value());
  const DiagramText diagram = DrawDeFinettiDiagram(*figures, ChartStyle::kBraille);
  const std::vector<std::string> rows = diagram.text.Lines();
  EXPECT_LE(std::ssize(rows), kDiagramRows);
  EXPECT_TRUE(HasRow(rows, "Observed in 80 females:"));
  // Each frequency says whose it is.
  EXPECT_TRUE(HasRow(rows, "females' p = 0.62500, q = 0.37500"));
  EXPECT_TRUE(HasRow(rows, "M: the males' q = 0.60000 (50 males)"));
  // The females' verdict beside the joint test's and the sexes', and what M off O's vertical is.
  const std::string females_p = ExactPValueText(TwoAlleleFitExact(30, 40, 10));
  EXPECT_TRUE(HasRow(rows, "Females alone  fit, " + females_p));
  EXPECT_TRUE(HasRow(rows, "Joint test     departs, p = 0.02086"));
  EXPECT_TRUE(HasRow(rows, "Sexes          differ, p = 0.006268"));
  EXPECT_TRUE(HasRow(rows, "M off O's vertical: the sexes differ."));
  // Every line of the key stays.
  EXPECT_TRUE(HasRow(rows, "Dotted curves: the exact test's 5% band"));
  // Without the tests of both sexes, the females' verdict alone.
  const std::vector<std::string> alone =
      Rows(*XLinkedDiagram(alleles, Pairs(alleles, 2), counts, 1), ChartStyle::kBraille);
  EXPECT_EQ(LegendText(alone).find("Joint"), std::string::npos);
  EXPECT_TRUE(HasRow(alone, "Females alone  fit, " + females_p));
  // The females' q is 0.375, the males' 0.6: M lies at 44 dots, O at 28.
  const Cell males = FindInPicture(rows, "M");
  EXPECT_EQ(males.row, 16);
  EXPECT_EQ(males.column, 22);
  EXPECT_EQ(MarkAt(diagram, males), DiagramMark::kMales);
  EXPECT_EQ(FindInPicture(rows, "O").column, 14);
  // The females' own test, their own band.
  EXPECT_TRUE(HasRow(rows, ExactPValueText(TwoAlleleFitExact(30, 40, 10))));
  const Accepted plain = PlainAccepted(80, 60);
  EXPECT_EQ(figures->accepted.lowest, plain.lowest);
  EXPECT_EQ(figures->accepted.highest, plain.highest);

  counts.males[1] = 25;
  counts.males[2] = 15;
  const DiagramText same = DrawDeFinettiDiagram(
      *XLinkedDiagram(alleles, Pairs(alleles, 2), counts, 1), ChartStyle::kBraille);
  EXPECT_EQ(FindInPicture(same.text.Lines(), "M").column,
            FindInPicture(same.text.Lines(), "O").column);
}

// Three to five alleles: the chosen allele against all the others as one, labelled as that,
// with the figures of the three classes.
TEST(DeFinettiDiagramTest, AlleleAgainstTheRest) {
  const TAlleles alleles = Symbols({"A", "B", "C"});
  AutosomalCounts counts;
  counts.allele_count = 3;
  // A/A A/B A/C B/B B/C C/C
  const int64_t pairs[] = {10, 5, 3, 20, 4, 8};
  for (int i = 0; i < 6; ++i) counts.genotypes[i + 1] = pairs[i];
  const std::optional<DiagramFigures> figures =
      AutosomalDiagram(alleles, Pairs(alleles, 3), counts, 2);
  ASSERT_TRUE(figures.has_value());
  const DiagramText diagram = DrawDeFinettiDiagram(*figures, ChartStyle::kBraille);
  const std::vector<std::string> rows = diagram.text.Lines();
  // Which allele of how many, and the keys that choose another.
  EXPECT_TRUE(HasRow(rows, "B against A and C together")) << testing::PrintToString(rows);
  EXPECT_TRUE(HasRow(rows, "(allele 2 of 3, keys 1-3):"));
  // B/B 20; B/A and B/C 9; the rest 21.
  EXPECT_TRUE(HasRow(rows, "  B/B          20  0.40000"));
  EXPECT_TRUE(HasRow(rows, "  B/other       9  0.18000"));
  EXPECT_TRUE(HasRow(rows, "  other/other  21  0.42000"));
  EXPECT_TRUE(HasRow(rows, "p = 0.49000 (B), q = 0.51000 (other)"));
  EXPECT_TRUE(HasRow(rows, ExactPValueText(TwoAlleleFitExact(20, 9, 21))));
  EXPECT_EQ(rows.front().find("B/other"), 15u);  // above the apex
  EXPECT_EQ(rows[17].substr(0, 3), "B/B");
  EXPECT_NE(rows[17].find("other/other"), std::string::npos);
  const Accepted plain = PlainAccepted(50, 51);
  EXPECT_EQ(figures->accepted.lowest, plain.lowest);
  EXPECT_EQ(figures->accepted.highest, plain.highest);
}

// Percentages: O and E and the curve, but neither the band nor the lines of a count of 5, which
// need a sample size; the legend says why and gives the frequencies alone.
TEST(DeFinettiDiagramTest, PercentagesWithoutTheBand) {
  const TAlleles alleles = Symbols({"A", "B", "C"});
  TLongFrequencies genotypes;
  // A/A A/B A/C B/B B/C C/C
  const double shares[] = {0.04, 0.10, 0.06, 0.30, 0.30, 0.20};
  for (int i = 0; i < 6; ++i) genotypes[i + 1] = shares[i];
  TShortFrequencies frequencies;
  frequencies[1] = 0.12;
  frequencies[2] = 0.50;
  frequencies[3] = 0.38;
  const std::optional<DiagramFigures> figures =
      PercentageDiagram(alleles, Pairs(alleles, 3), 3, genotypes, frequencies, 2);
  ASSERT_TRUE(figures.has_value());
  const DiagramText diagram = DrawDeFinettiDiagram(*figures, ChartStyle::kBraille);
  const std::vector<std::string> rows = diagram.text.Lines();
  for (const MarkedCells& run : diagram.marks) {
    EXPECT_NE(run.mark, DiagramMark::kExactBand);
    EXPECT_NE(run.mark, DiagramMark::kExpectedFive);
  }
  // B/B 0.30, B/A and B/C 0.40, the rest 0.30; q = 0.5: E at the parabola's top.
  EXPECT_TRUE(HasRow(rows, "  B/other      0.40000"));
  EXPECT_TRUE(HasRow(rows, "Ho = 0.40000, He = 0.50000"));
  EXPECT_EQ(FindInPicture(rows, "O").column, 18);
  EXPECT_EQ(FindInPicture(rows, "E").column, 18);
  EXPECT_EQ(FindInPicture(rows, "E").row, DotRowOf(0.5) / 4);
  EXPECT_FALSE(HasRow(rows, "exact"));
  EXPECT_NE(LegendText(rows).find("Percentages give no sample size: no test, no band."),
            std::string::npos);
  // One allele holding every copy leaves nothing to draw.
  frequencies[2] = 1;
  EXPECT_FALSE(PercentageDiagram(alleles, Pairs(alleles, 3), 3, genotypes, frequencies, 2));
}

TEST(DeFinettiDiagramTest, BandColumnsSpanTheAlleleCopies) {
  EXPECT_EQ(BandColumnSecondCopies(0, 100), 0);
  EXPECT_EQ(BandColumnSecondCopies(kSpanDots, 100), 200);
  EXPECT_EQ(BandColumnSecondCopies(kSpanDots / 2, 100), 100);
  EXPECT_EQ(BandColumnSecondCopies(1, 100), 3);  // 200 / 74 = 2.70
  EXPECT_EQ(BandColumnSecondCopies(37, 1), 1);
  EXPECT_EQ(BandColumnSecondCopies(18, 1), 0);  // 0.486
  EXPECT_EQ(BandColumnSecondCopies(19, 1), 1);  // 0.514
  EXPECT_EQ(BandColumnSecondCopies(kSpanDots, 2147483647), 4294967294);
  EXPECT_EQ(BandColumnSecondCopies(1, 37), 1);  // 1 exactly
  // The band's columns mirror each other about q = 1/2, and so do their allele counts: 13
  // families.
  const std::vector<int> columns = BandDotColumns();
  std::set<int64_t> families;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i] + columns[columns.size() - 1 - i], kSpanDots);
    const int64_t copies = BandColumnSecondCopies(columns[i], 1000);
    EXPECT_EQ(BandColumnSecondCopies(kSpanDots - columns[i], 1000), 2000 - copies);
    families.insert(std::min(copies, 2000 - copies));
  }
  EXPECT_EQ(families.size(), 13u);
  EXPECT_EQ(BandSecondCopies(1000).size(), columns.size());
}

}  // namespace
