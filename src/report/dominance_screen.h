// The screens of phenotypes with dominance, composed as rows by pure functions from what
// genetics and stats computed: an ABO-like system's three estimates side by side, the expected
// phenotype counts beside the observed, the test with its one degree of freedom and the
// genotypes the estimates imply; a dominance series' frequencies from the cumulative phenotype
// frequencies and its genotypes; and the ABO working (the square roots, Bernstein's correction,
// the first rounds of gene counting, the alleles it held at 0 on an edge, the degrees of
// freedom). A Bernstein correction that leaves 0..1 is no estimate: the report shows none and the
// working says why. Each at most kDominanceTextRows rows of at most 79 cells below the title
// banner, whatever the symbols.
#ifndef HW_REPORT_DOMINANCE_SCREEN_H_
#define HW_REPORT_DOMINANCE_SCREEN_H_

#include "genetics/dominance.h"
#include "genetics/dominance_estimates.h"
#include "genetics/genetic_arrays.h"
#include "stats/phenotype_fit.h"
#include "text/screen_text.h"

// The most rows of each text: with the banner's three and the prompt's three, 24 in all.
inline constexpr int kDominanceTextRows = 18;

struct DominanceReport {
  PhenotypeSystem system;
  TAlleles alleles;           // the symbols, 1..system.alleles
  TGenotypes pair_genotypes;  // their genotypes in pair order
  bool percent_mode = false;  // `observed` are percentages of 100, else whole counts
  TPhenotypeValues observed;
  PhenotypeFit fit;                 // the gene-counting estimates, the expected values, the test
  SquareRootEstimate square_roots;  // ABO-like
  SeriesEstimate series;            // a series
};

// The report of an ABO-like system.
ScreenText AboText(const DominanceReport& report);

// The report of a dominance series.
ScreenText SeriesText(const DominanceReport& report);

// The working of an ABO-like system's estimates and test.
ScreenText AboWorkingText(const DominanceReport& report);

#endif  // HW_REPORT_DOMINANCE_SCREEN_H_
