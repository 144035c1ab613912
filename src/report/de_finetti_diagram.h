// The de Finetti diagram of a two-allele sample beside a legend in words: the triangle of
// genotype frequencies, the equilibrium parabola 2pq, the exact test's 5% acceptance band, the
// observed point O and the expected point E; for the females of an X-linked trait also the
// males' allele frequency on the base beside the verdicts of both sexes' tests, for three to
// five alleles one allele against the rest, and in percentage mode O and the curve without a
// band. Pure: figures that the stats library computed in, rows of text out; it computes nothing
// of the test itself. Every row fits 79 cells, the band stays inside the triangle, colour only
// repeats what marks and words say, and the rows are the same to the byte for the same figures.
#ifndef HW_REPORT_DE_FINETTI_DIAGRAM_H_
#define HW_REPORT_DE_FINETTI_DIAGRAM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/chart_style.h"
#include "report/fit_screen.h"
#include "report/ternary_geometry.h"
#include "stats/acceptance_band.h"
#include "stats/equilibrium_fit.h"
#include "text/screen_text.h"

// The diagram's rows at most, those of the test screen's body: the prompt stands on row 24 of an
// 80 x 24 terminal.
inline constexpr int kDiagramRows = kFitBodyRows;
// The widest row, in cells.
inline constexpr int kDiagramCells = 79;

// The triangle's base spans dot columns 0 to kSpanDots: dot column x stands for the second
// allele's frequency q = x / kSpanDots.
inline constexpr int kSpanDots = 74;

// The second allele's copies that dot column `x` (0..kSpanDots) stands for in a sample of
// `population`: the whole number nearest to 2n x / kSpanDots, which is never half way between
// two.
int64_t BandColumnSecondCopies(int x, int64_t population);

// The dot columns at which the band is drawn, a dot on each boundary every third column, in
// increasing order; mirrored about q = 1/2, so that they need the band at 13 allele counts.
std::vector<int> BandDotColumns();
// The second allele's copies at each of BandDotColumns(), in their order.
std::vector<int64_t> BandSecondCopies(int64_t population);

// Which sample the triangle shows.
enum class DiagramSample {
  kTwoAlleles,            // a sample of a trait with two alleles
  kFemales,               // the females of an X-linked trait, beside the males' allele frequency
  kAlleleAgainstTheRest,  // one allele of three to five against all the others together
};

// What the diagram shows of one sample of two alleles (or of one allele against the rest).
struct DiagramFigures {
  DiagramSample sample = DiagramSample::kTwoAlleles;
  // The allele symbols and genotype names as the program shows them elsewhere; against the rest,
  // the second allele stands for all the others.
  std::string first_allele = "A";
  std::string second_allele = "B";
  std::string first_homozygote = "A/A";
  std::string heterozygote = "A/B";
  std::string second_homozygote = "B/B";
  // Counts, or percentages without a sample size: then no test and no band are drawn, and
  // only `shares`, `first_allele_frequency` and `heterozygosity`'s Ho and He are set.
  bool counted = true;
  int64_t first_homozygotes = 0;  // observed counts; their sum n is at least 1
  int64_t heterozygotes = 0;
  int64_t second_homozygotes = 0;
  TwoAlleleShares shares;              // the genotype frequencies, counted or not
  double first_allele_frequency = 0;   // p
  double second_allele_frequency = 0;  // q = 1 - p
  Heterozygosity heterozygosity;       // Ho, He = 2pq, F
  ExactTest exact;                     // of these three counts
  // The heterozygote counts that the exact test accepts at 5% for this sample's own allele
  // counts.
  HeterozygoteCounts accepted;
  // The same for samples of this size with the copies of BandSecondCopies(n), in its order.
  std::vector<HeterozygoteCounts> exact_band;
  bool chi_square_band = false;  // also the chi-square test's band, in a mark of its own
  // kFemales: the males' number and their second allele's frequency (M is drawn when there is
  // a male), and the tests of both sexes that the test screen reads, when they were made: the
  // joint test and the test of equal allele frequencies in the sexes.
  int64_t males = 0;
  double male_second_allele_frequency = 0;
  std::optional<ExactTest> joint_exact;
  std::optional<ExactTest> sexes_exact;
  // kAlleleAgainstTheRest: the other alleles' symbols, in their order, and which of the
  // study's alleles this page sets against them (1..allele_count).
  std::vector<std::string> other_alleles;
  int allele = 1;
  int allele_count = 2;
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
  kMales,          // M, the males' allele frequency on the base
  kExpected,       // E
  kObserved,       // O
};

// The colour of a mark, on the screen and in the legend's words for it.
Colour MarkColour(DiagramMark mark);

// A run of cells of one row that carry one mark; rows and cells are counted from 0.
struct MarkedCells {
  int row = 0;
  int first_cell = 0;
  int cells = 0;
  DiagramMark mark = DiagramMark::kBase;
};

struct DiagramText {
  // At most kDiagramRows rows, no trailing blanks; every piece in a colour of its own, the last
  // one light grey. The picture's cells are program text (braille patterns or ASCII), the
  // genotype names at its corners text from outside; the legend's words are ASCII.
  ScreenText text;
  std::vector<MarkedCells> marks;  // the picture's marked cells, by row and then by cell
};

// The picture at the left, the legend at the right.
DiagramText DrawDeFinettiDiagram(const DiagramFigures& figures, ChartStyle style);

#endif  // HW_REPORT_DE_FINETTI_DIAGRAM_H_
