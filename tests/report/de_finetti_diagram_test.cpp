#include "report/de_finetti_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/text_display.h"
#include "report/ternary_geometry.h"
#include "stats/equilibrium_fit.h"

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
    const int64_t x = (first - h) / 2;
    const int64_t y = (second - h) / 2;
    heterozygotes.push_back(h);
    logs.push_back(std::lgamma(n + 1.0L) + std::lgamma(first + 1.0L) + std::lgamma(second + 1.0L) +
                   h * std::log(2.0L) - std::lgamma(2 * n + 1.0L) - std::lgamma(x + 1.0L) -
                   std::lgamma(h + 1.0L) - std::lgamma(y + 1.0L));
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

enum class Band {
  kPlain,      // the plain sums above, for small samples
  kChiSquare,  // a stand-in for samples too large for them: the layout takes any band
};

// The figures of a sample as the program gathers them: the fit, and the band from `band`.
DiagramFigures ComputeFigures(int64_t aa, int64_t ab, int64_t bb, Band band) {
  const int64_t n = aa + ab + bb;
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  const AutosomalFit fit = FitAutosomal(counts);
  DiagramFigures figures;
  figures.first_homozygotes = aa;
  figures.heterozygotes = ab;
  figures.second_homozygotes = bb;
  figures.first_allele_frequency = (2.0 * aa + ab) / (2.0 * n);
  figures.heterozygosity = fit.heterozygosity;
  figures.exact = fit.exact;
  for (int c = 0; c < kBandColumns; ++c) {
    const int64_t second = BandColumnSecondCopies(c, n);
    if (band == Band::kPlain) {
      const Accepted at = PlainAccepted(n, second);
      figures.exact_band.push_back(
          {static_cast<double>(at.lowest) / n, static_cast<double>(at.highest) / n});
    } else {
      figures.exact_band.push_back(ChiSquareBand(static_cast<double>(second) / (2.0 * n), n));
    }
  }
  if (band == Band::kPlain) {
    const Accepted own = PlainAccepted(n, 2 * bb + ab);
    figures.accepted_lowest = own.lowest;
    figures.accepted_highest = own.highest;
  } else {
    const HeterozygoteRange own = ChiSquareBand((bb + ab / 2.0) / n, n);
    figures.accepted_lowest = static_cast<int64_t>(std::ceil(own.lowest * n));
    figures.accepted_highest = static_cast<int64_t>(std::floor(own.highest * n));
  }
  return figures;
}

// The plain band sums take a while for a thousand: each sample's figures are computed once.
const DiagramFigures& Figures(int64_t aa, int64_t ab, int64_t bb, Band band = Band::kPlain) {
  static std::map<std::tuple<int64_t, int64_t, int64_t, Band>, DiagramFigures> computed;
  const auto key = std::make_tuple(aa, ab, bb, band);
  auto found = computed.find(key);
  if (found == computed.end()) {
    found = computed.emplace(key, ComputeFigures(aa, ab, bb, band)).first;
  }
  return found->second;
}

// The MN blood groups of 1000 people.
const DiagramFigures& MnFigures() {
  static const DiagramFigures figures = [] {
    DiagramFigures mn = Figures(298, 489, 213);
    mn.first_allele = "M";
    mn.second_allele = "N";
    mn.first_homozygote = "M/M";
    mn.heterozygote = "M/N";
    mn.second_homozygote = "N/N";
    return mn;
  }();
  return figures;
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

struct Cell {
  int row = -1;
  int column = -1;
};

// Where `letter` stands in the picture, the 38 cells at the left of the rows.
Cell FindInPicture(const DiagramText& text, const std::string& letter) {
  for (std::size_t row = 0; row < text.rows.size(); ++row) {
    const std::vector<std::string> cells = CellsOf(text.rows[row]);
    for (std::size_t column = 0; column < std::min<std::size_t>(cells.size(), 38); ++column) {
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

bool HasRow(const DiagramText& text, std::string_view part) {
  for (const std::string& row : text.rows) {
    if (row.find(part) != std::string::npos) return true;
  }
  return false;
}

// The figures that the exact test's band is drawn from: the plain sums give the published
// range for 45/30/25 and agree with the exact p of the observed table itself.
TEST(DeFinettiDiagramTest, PlainBandGivesThePublishedRange) {
  const Accepted accepted = PlainAccepted(100, 80);
  EXPECT_EQ(accepted.lowest, 40);
  EXPECT_EQ(accepted.highest, 58);
  const DiagramFigures& figures = Figures(45, 30, 25);
  EXPECT_NEAR(figures.exact.p_value, 0.0001764, 5e-8);
}

const std::vector<std::string> kFortyFiveBraille = {
    "                 A/B                    Observed in a sample of 100:",
    "                  ⡔⡄                      A/A  45  0.45000",
    "                 ⡜ ⠘⡄                     A/B  30  0.30000",
    "               ⢀⠜   ⠘⢄                    B/B  25  0.25000",
    "              ⢀⠎     ⠈⢆                 p = 0.60000 (A), q = 0.40000 (B)",
    "             ⢠⠊       ⠈⢢                Ho = 0.30000, He = 0.48000",
    "            ⢠⠃          ⢣               F = 0.37500, exact p = 1.764e-4",
    "           ⡠⠃     ⢀      ⠣⡀",
    "          ⡰⠁⢀ ⠤⠂⠊ ⠁ ⠊ ⠢ ⣀ ⠱⡀            The exact test accepts 40 to 58 A/B",
    "         ⡰⢁ ⠁  E⡠⠤⠤⠤⠤⣀⡀   ⣀⠱⡀           among 100: O lies outside the band.",
    "        ⣜ ⠂⣀⠔⠊⠉⡇  ⢀   ⠈⠉⠒⢄⡀ ⢚⡄",
    "      ⢀⠜⢒⡠⠊ ⡠ ⠤⡇⠊ ⠁ ⠊ ⠢ ⠤ ⠈⠢⣐⠘⣄         Across: q, from A/A to B/B; up: A/B",
    "     ⢀⠞⡠⢚ ⠔    O          ⠒ ⣘⠢⡘⢆        O observed, E expected (on 2pq)",
    "    ⢀⢮⠊ ⢒                   ⢐ ⠌⠪⣆       Solid curve: the equilibrium, 2pq",
    "   ⢠⣗⠁⠉ ⢐                   ⢐ ⠈ ⢕⢧      Dashed curves: the exact test's 5% band",
    "  ⣠⠏⠁   ⢐                   ⢐    ⠈⣣⡀    Dotted lines: an expected count of 5",
    " ⣰⠋     ⢐                   ⢐     ⠈⠱⡀",
    "⣰⣁⣀⣀⣀⣀⣀⣀⣐⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣐⣀⣀⣀⣀⣀⣀⣀⣱⡄",
    "A/A                                B/B",
};

const std::vector<std::string> kMnBraille = {
    "                 M/N                    Observed in a sample of 1000:",
    "                  ⡔⡄                      M/M  298  0.29800",
    "                 ⡜ ⠘⡄                     M/N  489  0.48900",
    "               ⢀⠜   ⠘⢄                    N/N  213  0.21300",
    "              ⢀⠎     ⠈⢆                 p = 0.54250 (M), q = 0.45750 (N)",
    "             ⢠⠊       ⠈⢢                Ho = 0.48900, He = 0.49639",
    "            ⢠⠃          ⢣               F = 0.01488, exact p = 0.6557",
    "           ⡠⠃            ⠣⡀",
    "          ⡰⠁              ⠱⡀            The exact test accepts 467 to 527 M/N",
    "         ⡰⠁   ⠤⣀⡪O⠭⠤⠭⣀⡢ ⡀  ⠱⡀           among 1000: O lies inside the band.",
    "        ⡜ ⡠⣀⢝⠊⠝ ⠊⠁⠉ ⠉ ⠚⠉⣚⢄⡤ ⠘⡄          O and E fall in one cell: Ho and He are",
    "      ⢀⠜⡠⡠⡪ ⠁             ⠪⠢⡢⠘⢄         0.00739 apart.",
    "     ⢀⢎⡠⠞                   ⠙⠢⣌⢆",
    "    ⢀⢮⠟                       ⠙⠪⣆       Across: q, from M/M to N/N; up: M/N",
    "   ⢠⡿⠁                          ⠹⢧      O observed, E expected (on 2pq)",
    "  ⣠⠏                             ⠈⢧⡀    Solid curve: the equilibrium, 2pq",
    " ⣰⢓                               ⢐⠱⡀   Dashed curves: the exact test's 5% band",
    "⣰⣁⣐⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣐⣀⣱⡄  Dotted lines: an expected count of 5",
    "M/M                                N/N",
};

const std::vector<std::string> kFortyFiveAscii = {
    "                 A/B                    Observed in a sample of 100:",
    "                  /.                      A/A  45  0.45000",
    "                 / '.                     A/B  30  0.30000",
    R"x(               ./   '\                    B/B  25  0.25000)x",
    R"x(              ./     '\                 p = 0.60000 (A), q = 0.40000 (B))x",
    R"x(             ./       '\                Ho = 0.30000, He = 0.48000)x",
    R"x(            .'          \               F = 0.37500, exact p = 1.764e-4)x",
    R"x(           /'     .      \.)x",
    R"x(          /'. --/ ' / \ _ \.            The exact test accepts 40 to 58 A/B)x",
    R"x(         /' '  E/----_.   _\.           among 100: O lies outside the band.)x",
    R"x(        / -_//"|  .   '"-\. '.)x",
    R"x(      ./-// / -|/ ' / \ - '\.'\         Across: q, from A/A to B/B; up: A/B)x",
    R"x(     ./// /    O          - '\'\        O observed, E expected (on 2pq))x",
    R"x(    .// -                   : ''\       Solid curve: the equilibrium, 2pq)x",
    R"x(   .''" :                   : ' \\      Dashed curves: the exact test's 5% band)x",
    R"x(  /''   :                   :    '\.    Dotted lines: an expected count of 5)x",
    R"x( /'     :                   :     '\.)x",
    R"x(/'______:___________________:_______\.)x",
    "A/A                                B/B",
};

const std::vector<std::string> kMnAscii = {
    "                 M/N                    Observed in a sample of 1000:",
    "                  /.                      M/M  298  0.29800",
    "                 / '.                     M/N  489  0.48900",
    R"x(               ./   '\                    N/N  213  0.21300)x",
    R"x(              ./     '\                 p = 0.54250 (M), q = 0.45750 (N))x",
    R"x(             ./       '\                Ho = 0.48900, He = 0.49639)x",
    R"x(            .'          \               F = 0.01488, exact p = 0.6557)x",
    R"x(           /'            \.)x",
    R"x(          /'              \.            The exact test accepts 467 to 527 M/N)x",
    R"x(         /'   -_/O---_. .  \.           among 1000: O lies inside the band.)x",
    R"x(        / /_//" /'" " '"-\. '.          O and E fall in one cell: Ho and He are)x",
    R"x(      .//// '             '\.'\         0.00739 apart.)x",
    R"x(     .///                   '\'\)x",
    R"x(    .//                       ''\       Across: q, from M/M to N/N; up: M/N)x",
    R"x(   .''                          \\      O observed, E expected (on 2pq))x",
    R"x(  /'                             '\.    Solid curve: the equilibrium, 2pq)x",
    R"x( /'                               :\.   Dashed curves: the exact test's 5% band)x",
    R"x(/':_______________________________:_\.  Dotted lines: an expected count of 5)x",
    "M/M                                N/N",
};

// The layout of the classroom sample and of the MN blood groups, to the byte: the triangle with
// its corners named, the parabola, the dashed band, O and E joined by their vertical line, the
// dotted lines of an expected count of 5 and the legend.
TEST(DeFinettiDiagramTest, FortyFiveThirtyTwentyFive) {
  const DiagramFigures& figures = Figures(45, 30, 25);
  EXPECT_EQ(DrawDeFinettiDiagram(figures, DiagramGlyphs::kBraille).rows, kFortyFiveBraille);
  EXPECT_EQ(DrawDeFinettiDiagram(figures, DiagramGlyphs::kAscii).rows, kFortyFiveAscii);
}

// O and E share a cell, and the legend says so and how far apart they are.
TEST(DeFinettiDiagramTest, MnBloodGroups) {
  const DiagramFigures& figures = MnFigures();
  EXPECT_EQ(DrawDeFinettiDiagram(figures, DiagramGlyphs::kBraille).rows, kMnBraille);
  EXPECT_EQ(DrawDeFinettiDiagram(figures, DiagramGlyphs::kAscii).rows, kMnAscii);
}

struct SampleCase {
  const char* name;
  int64_t aa, ab, bb;
  Band band;
};

const SampleCase kSamples[] = {
    {"one heterozygote", 0, 1, 0, Band::kPlain},
    {"two homozygotes", 1, 0, 1, Band::kPlain},
    {"three", 1, 1, 1, Band::kPlain},
    {"rare B", 99, 1, 0, Band::kPlain},
    {"rare A", 0, 1, 99, Band::kPlain},
    {"all heterozygotes", 0, 100, 0, Band::kPlain},
    {"equilibrium", 25, 50, 25, Band::kPlain},
    {"no heterozygotes", 50, 0, 50, Band::kPlain},
    {"largest, near equilibrium", 536870912, 1073741823, 536870912, Band::kChiSquare},
    {"largest, rare B", 2147483640, 6, 1, Band::kChiSquare},
    {"one allele: drawn all the same", 7, 0, 0, Band::kPlain},
};

// Every sample fits: at most 20 rows of at most 79 cells, no trailing blanks, nothing but
// printable text, in both forms.
TEST(DeFinettiDiagramTest, EverySampleFitsTheScreen) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.name);
    const DiagramFigures& figures = Figures(c.aa, c.ab, c.bb, c.band);
    for (const DiagramGlyphs glyphs : {DiagramGlyphs::kBraille, DiagramGlyphs::kAscii}) {
      const DiagramText text = DrawDeFinettiDiagram(figures, glyphs);
      EXPECT_LE(text.rows.size(), static_cast<std::size_t>(kDiagramRows));
      for (const std::string& row : text.rows) {
        EXPECT_LE(CellsOf(row).size(), static_cast<std::size_t>(kDiagramCells)) << row;
        EXPECT_TRUE(row.empty() || row.back() != ' ') << row;
        if (glyphs == DiagramGlyphs::kAscii) {
          EXPECT_TRUE(IsAllPrintableAscii(row)) << row;
        }
      }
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
// corners, the two samples above.
TEST(DeFinettiDiagramTest, ObservedAndExpectedCells) {
  const PlaceCase cases[] = {
      {"apex", 0, 1, 0, {1, 18}, {9, 18}},
      {"left corner", 99, 1, 0, {17, 0}, {-1, -1}},
      {"right corner", 0, 1, 99, {17, 37}, {-1, -1}},
      {"no heterozygotes", 50, 0, 50, {17, 18}, {9, 18}},
      {"45/30/25", 45, 30, 25, {12, 15}, {9, 15}},
      {"MN", 298, 489, 213, {9, 17}, {-1, -1}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DiagramText text =
        DrawDeFinettiDiagram(Figures(c.aa, c.ab, c.bb), DiagramGlyphs::kBraille);
    const Cell observed = FindInPicture(text, "O");
    const Cell expected = FindInPicture(text, "E");
    EXPECT_EQ(observed.row, c.observed.row);
    EXPECT_EQ(observed.column, c.observed.column);
    EXPECT_EQ(expected.row, c.expected.row);
    EXPECT_EQ(expected.column, c.expected.column);
    EXPECT_EQ(MarkAt(text, observed), DiagramMark::kObserved);
    if (expected.row >= 0) {
      EXPECT_EQ(MarkAt(text, expected), DiagramMark::kExpected);
    }
    // The sentence about one cell stands exactly when E has no cell of its own.
    EXPECT_EQ(HasRow(text, "O and E fall in one cell"), expected.row < 0);
  }
}

// Where O and E share a cell the legend gives their distance, or says that there is none.
TEST(DeFinettiDiagramTest, OneCellSentence) {
  EXPECT_TRUE(HasRow(DrawDeFinettiDiagram(MnFigures(), DiagramGlyphs::kBraille),
                     "O and E fall in one cell: Ho and He are"));
  EXPECT_TRUE(HasRow(DrawDeFinettiDiagram(MnFigures(), DiagramGlyphs::kBraille), "0.00739 apart."));
  const DiagramText equilibrium =
      DrawDeFinettiDiagram(Figures(25, 50, 25), DiagramGlyphs::kBraille);
  EXPECT_TRUE(HasRow(equilibrium, "O and E fall in one cell: Ho and He"));
  EXPECT_TRUE(HasRow(equilibrium, "agree to 5 decimals."));
  const DiagramText largest = DrawDeFinettiDiagram(
      Figures(536870912, 1073741823, 536870912, Band::kChiSquare), DiagramGlyphs::kBraille);
  EXPECT_TRUE(HasRow(largest, "O and E fall in one cell"));
}

struct ReadingCase {
  const char* name;
  int64_t aa, ab, bb;
  const char* reading;  // the reading's first words, up to the legend's width
};

TEST(DeFinettiDiagramTest, ReadingOfTheBand) {
  const ReadingCase cases[] = {
      {"outside, below", 45, 30, 25, "The exact test accepts 40 to 58 A/B"},
      {"inside", 25, 50, 25, "The exact test accepts 42 to 60 A/B"},
      {"outside, above", 0, 100, 0, "The exact test accepts 42 to 60 A/B"},
      {"one table only", 0, 1, 0, "The exact test accepts only 1 A/B among"},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DiagramFigures& figures = Figures(c.aa, c.ab, c.bb);
    const DiagramText text = DrawDeFinettiDiagram(figures, DiagramGlyphs::kBraille);
    EXPECT_TRUE(HasRow(text, c.reading));
    const bool inside = c.ab >= figures.accepted_lowest && c.ab <= figures.accepted_highest;
    EXPECT_EQ(HasRow(text, "O lies inside the band."), inside);
    EXPECT_EQ(HasRow(text, "O lies outside the band."), !inside);
    // The exact p and the band agree about O: inside exactly when p >= 0.05.
    EXPECT_EQ(inside, figures.exact.p_value >= 0.05);
  }
}

TEST(DeFinettiDiagramTest, KeyNamesOnlyWhatIsDrawn) {
  const DiagramFigures& small = Figures(1, 1, 1);
  const DiagramText without = DrawDeFinettiDiagram(small, DiagramGlyphs::kBraille);
  EXPECT_FALSE(HasRow(without, "expected count of 5"));  // n <= 5: no line inside
  EXPECT_FALSE(HasRow(without, "chi-square"));
  for (const MarkedCells& run : without.marks) {
    EXPECT_NE(run.mark, DiagramMark::kChiSquareBand);
    EXPECT_NE(run.mark, DiagramMark::kExpectedFive);
  }
  DiagramFigures with_chi_square = Figures(45, 30, 25);
  with_chi_square.chi_square_band = true;
  const DiagramText with = DrawDeFinettiDiagram(with_chi_square, DiagramGlyphs::kBraille);
  EXPECT_TRUE(HasRow(with, "Sparse dots: the chi-square's 5% band"));
  EXPECT_TRUE(HasRow(with, "Dotted lines: an expected count of 5"));
  EXPECT_TRUE(std::any_of(with.marks.begin(), with.marks.end(), [](const MarkedCells& run) {
    return run.mark == DiagramMark::kChiSquareBand;
  }));
  // At the largest size the lines of 5 fall on the corners: not drawn, not named.
  EXPECT_FALSE(
      HasRow(DrawDeFinettiDiagram(Figures(536870912, 1073741823, 536870912, Band::kChiSquare),
                                  DiagramGlyphs::kBraille),
             "expected count of 5"));
}

// The marks cover the picture's cells in order, one mark to a cell, the corners' names as
// labels.
TEST(DeFinettiDiagramTest, MarksRunInOrderWithoutOverlap) {
  const DiagramText text = DrawDeFinettiDiagram(Figures(45, 30, 25), DiagramGlyphs::kBraille);
  ASSERT_FALSE(text.marks.empty());
  for (std::size_t i = 1; i < text.marks.size(); ++i) {
    const MarkedCells& before = text.marks[i - 1];
    const MarkedCells& run = text.marks[i];
    EXPECT_TRUE(run.row > before.row ||
                (run.row == before.row && run.first_cell >= before.first_cell + before.cells));
  }
  for (const MarkedCells& run : text.marks) {
    EXPECT_GE(run.first_cell, 0);
    EXPECT_LE(run.first_cell + run.cells, 38);
  }
  EXPECT_EQ(MarkAt(text, {18, 0}), DiagramMark::kLabel);
  EXPECT_EQ(MarkAt(text, {18, 37}), DiagramMark::kLabel);
  EXPECT_EQ(MarkAt(text, {0, 18}), DiagramMark::kLabel);
  EXPECT_EQ(MarkAt(text, {17, 20}), DiagramMark::kBase);
  EXPECT_EQ(MarkAt(text, {10, 15}), DiagramMark::kJoin);
}

// Symbols with long printable forms (a C1 control, a code point that is no character) widen
// every name and sentence: the rows still fit, closer together, and the figures stay.
TEST(DeFinettiDiagramTest, LongSymbolsStillFit) {
  DiagramFigures figures = Figures(45, 30, 25);
  figures.chi_square_band = true;
  figures.first_allele = "\xc2\x9b";
  figures.second_allele = "\xf4\x8f\xbf\xbf";
  figures.first_homozygote = "\xc2\x9b/\xc2\x9b";
  figures.heterozygote = "\xc2\x9b/\xf4\x8f\xbf\xbf";
  figures.second_homozygote = "\xf4\x8f\xbf\xbf/\xf4\x8f\xbf\xbf";
  const DiagramText text = DrawDeFinettiDiagram(figures, DiagramGlyphs::kBraille);
  EXPECT_LE(text.rows.size(), static_cast<std::size_t>(kDiagramRows));
  for (const std::string& row : text.rows) {
    EXPECT_LE(CellsOf(row).size(), static_cast<std::size_t>(kDiagramCells)) << row;
  }
  EXPECT_TRUE(HasRow(text, "<U+009B>/<U+009B>"));
  EXPECT_TRUE(HasRow(text, "<U+10FFFF>/<U+10FFFF>"));
  EXPECT_TRUE(HasRow(text, "exact p = 1.764e-4"));
  EXPECT_TRUE(HasRow(text, "outside the band."));
  EXPECT_TRUE(HasRow(text, "Dotted lines: an expected count of 5"));
  EXPECT_NE(FindInPicture(text, "O").row, -1);
}

TEST(DeFinettiDiagramTest, BandColumnsSpanTheAlleleCopies) {
  EXPECT_EQ(BandColumnSecondCopies(0, 100), 0);
  EXPECT_EQ(BandColumnSecondCopies(kBandColumns - 1, 100), 200);
  EXPECT_EQ(BandColumnSecondCopies((kBandColumns - 1) / 2, 100), 100);
  EXPECT_EQ(BandColumnSecondCopies(1, 100), 3);  // 200 / 74 = 2.70
  EXPECT_EQ(BandColumnSecondCopies(37, 1), 1);
  EXPECT_EQ(BandColumnSecondCopies(18, 1), 0);  // 0.486
  EXPECT_EQ(BandColumnSecondCopies(19, 1), 1);  // 0.514
  EXPECT_EQ(BandColumnSecondCopies(kBandColumns - 1, 2147483647), 4294967294);
  EXPECT_EQ(BandColumnSecondCopies(1, 37), 1);  // 1 exactly
}

// The band is read only where it is drawn: other columns may hold anything. Mirrored columns
// share their allele counts, so that the drawn band needs 29 distinct ones.
TEST(DeFinettiDiagramTest, BandIsReadOnlyWhereDrawn) {
  DiagramFigures figures = Figures(45, 30, 25);
  std::set<int64_t> distinct;
  for (int c = 0; c < kBandColumns; ++c) {
    if (BandColumnIsDrawn(c)) {
      const int64_t copies = BandColumnSecondCopies(c, 1000);
      distinct.insert(std::min(copies, 2000 - copies));
    } else {
      figures.exact_band[static_cast<std::size_t>(c)] = {0, 1};
    }
  }
  EXPECT_EQ(distinct.size(), 29u);
  EXPECT_EQ(DrawDeFinettiDiagram(figures, DiagramGlyphs::kBraille).rows, kFortyFiveBraille);
  EXPECT_EQ(BandColumnSecondCopies(kBandColumns - 1 - 5, 1000),
            2000 - BandColumnSecondCopies(5, 1000));
}

}  // namespace
