// The screens of a run of generations (--evolve), composed as values from what the evolution
// library computed: the generations table in pages, the plot of the followed allele's frequency
// (braille, or ASCII where the terminal cannot show it), the working of generation 0 to 1 with
// the run's own numbers, and where the forces lead. Each page is the body below the title
// banner: at most kEvolutionBodyRows rows of at most 79 cells, so that with the prompt it fits
// 80 x 24; the same body as the pages behind the test screen, where G shows the table and the
// plot of random mating from the observed counts.
#ifndef HW_REPORT_EVOLUTION_SCREENS_H_
#define HW_REPORT_EVOLUTION_SCREENS_H_

#include <vector>

#include "evolution/destination.h"
#include "evolution/generations.h"
#include "genetics/genetic_arrays.h"
#include "report/chart_style.h"
#include "text/screen_text.h"

inline constexpr int kEvolutionBodyRows = 18;
inline constexpr int kEvolutionCells = 79;

// The plot's picture in cells, and the spans of generations its dot columns stand for (the
// `spans` that Evolve keeps the replicates' paths in).
inline constexpr int kPlotColumns = 64;
inline constexpr int kPlotRows = 12;
inline constexpr int kPlotSpans = 2 * kPlotColumns;

// What every screen of a run reads.
struct EvolutionFigures {
  Trait trait;
  TAlleles alleles;
  TGenotypes pairs;  // pair genotype names
  TGenotypes males;  // male genotype names, X-linked
  Forces forces;
  EvolutionRun run;
  Destination destination;
};

// The generations the table shows of 0..last: 0 to 10, every tenth to 100, every hundredth to
// 1000 and so on, and the last.
std::vector<int> TableGenerations(int last);

// The table's pages: genotype and allele frequencies, the change of the followed allele and the
// mean fitness (females and males apart for an X-linked trait), as many generations a page as
// fit.
std::vector<ScreenText> GenerationTablePages(const EvolutionFigures& figures);

// The followed allele's frequency over the generations: the infinite population's curve (an
// X-linked trait's females and males), every replicate's path under drift, and in words how
// many replicates fixed and lost the allele.
ScreenText GenerationPlot(const EvolutionFigures& figures, ChartStyle style);

// Generation 0 to 1 with the numbers in the formulas: the zygotes, selection, mutation,
// migration, the matings, and the draw of drift.
std::vector<ScreenText> LifeCycleWorking(const EvolutionFigures& figures);

// Where the forces lead, with the formula and its value, beside where the run ended; the time
// scales.
ScreenText DestinationScreen(const EvolutionFigures& figures);

#endif  // HW_REPORT_EVOLUTION_SCREENS_H_
