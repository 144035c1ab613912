// The de Finetti diagram of a two-allele sample beside a legend in words: the triangle of
// genotype frequencies, the equilibrium parabola 2pq, the exact test's 5% acceptance band, the
// observed point O and the expected point E. Pure: figures that the stats library computed in,
// rows of text out; it lays out and computes nothing of the test itself. Every row fits 79
// cells, and the rows are the same to the byte for the same figures.
#ifndef HW_REPORT_DE_FINETTI_DIAGRAM_H_
#define HW_REPORT_DE_FINETTI_DIAGRAM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "report/ternary_geometry.h"
#include "stats/equilibrium_fit.h"

// The diagram's rows at most: with the title banner's three rows above them and an empty row
// below, the prompt stands on row 25 of an 80 x 25 terminal.
inline constexpr int kDiagramRows = 20;
// The widest row, in cells.
inline constexpr int kDiagramCells = 79;

// The allele frequencies at which the band is drawn, one per dot column across the triangle:
// column c (0 .. kBandColumns - 1) lies at q = c / (kBandColumns - 1).
inline constexpr int kBandColumns = 75;

// The second allele's copies that band column `column` stands for in a sample of `population`:
// the whole number nearest to 2n c / (kBandColumns - 1), which is never half way between two.
int64_t BandColumnSecondCopies(int column, int64_t population);

// Whether the diagram draws the band at `column`: it draws dashes, the columns of every other
// cell, so that the band needs computing at those alone (29 distinct allele counts, since
// columns c and kBandColumns - 1 - c share theirs mirrored). At the sample's own column it draws
// the sample's own range.
bool BandColumnIsDrawn(int column);

// What the diagram shows of one sample of two alleles (or of one allele against the rest).
struct DiagramFigures {
  // The allele symbols and genotype names as the program shows them elsewhere.
  std::string first_allele = "A";
  std::string second_allele = "B";
  std::string first_homozygote = "A/A";
  std::string heterozygote = "A/B";
  std::string second_homozygote = "B/B";
  int64_t first_homozygotes = 0;  // observed counts; their sum n is at least 1
  int64_t heterozygotes = 0;
  int64_t second_homozygotes = 0;
  double first_allele_frequency = 0;  // p
  Heterozygosity heterozygosity;      // Ho, He = 2pq, F
  ExactTest exact;
  // The heterozygote counts that the exact test accepts at 5% for this sample's own allele
  // counts, from the lowest to the highest.
  int64_t accepted_lowest = 0;
  int64_t accepted_highest = 0;
  // The accepted heterozygote frequencies at each band column, kBandColumns of them, for
  // samples of this size with the copies that BandColumnSecondCopies gives; only the entries
  // of the columns where BandColumnIsDrawn are read.
  std::vector<HeterozygoteRange> exact_band;
  bool chi_square_band = false;  // also the chi-square test's band, in a mark of its own
};

// What a cell of the picture shows, for colour: the words and marks already say it all. Where
// marks meet in a cell, the later one in this list is the cell's.
enum class DiagramMark {
  kBase,           // the triangle's base
  kExpectedFive,   // where an expected homozygote count is 5
  kChiSquareBand,  // the chi-square test's band
  kExactBand,      // the exact test's band
  kParabola,       // the equilibrium, 2pq
  kSides,          // the triangle's sides
  kJoin,           // the vertical line from O to E
  kLabel,          // a genotype name at a corner
  kExpected,       // E
  kObserved,       // O
};

// A run of cells of one row that carry one mark; rows and cells are counted from 0, as the
// indices of `DiagramText::rows` and the cells of the row's text.
struct MarkedCells {
  int row = 0;
  int first_cell = 0;
  int cells = 0;
  DiagramMark mark = DiagramMark::kBase;
};

struct DiagramText {
  std::vector<std::string> rows;   // at most kDiagramRows, no trailing blanks, no line ends
  std::vector<MarkedCells> marks;  // the picture's marked cells, by row and then by cell
};

enum class DiagramGlyphs {
  kBraille,  // braille patterns for the curves
  kAscii,    // printable ASCII for the curves, for terminals that cannot show braille
};

// The picture at the left, the legend at the right. The legend's own words are ASCII; the
// allele symbols and genotype names show in their printable form.
DiagramText DrawDeFinettiDiagram(const DiagramFigures& figures, DiagramGlyphs glyphs);

#endif  // HW_REPORT_DE_FINETTI_DIAGRAM_H_
