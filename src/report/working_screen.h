// The working of the test of the equilibrium, as a worksheet shows it, with the sample's own
// numbers: the allele counting, the expected counts with their formulas filled in, the
// chi-square's table of (O - E)^2 / E, the degrees of freedom in words, the critical values
// and what the comparison says, the exact test of two alleles as a chart, and every p with
// what it adds up. Pure: pages composed from the figures the stats library worked out, each
// the body below the title banner, at most kFitBodyRows rows of at most 79 cells.
#ifndef HW_REPORT_WORKING_SCREEN_H_
#define HW_REPORT_WORKING_SCREEN_H_

#include <vector>

#include "text/screen_text.h"
#include "genetics/genetic_arrays.h"
#include "report/heterozygote_chart.h"
#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"

// `fit` is testable and `worked` is WorkAutosomal of the same counts.
std::vector<ScreenText> AutosomalWorkingPages(const TAlleles& alleles, const TGenotypes& genotypes,
                                              const AutosomalCounts& counts,
                                              const AutosomalFit& fit, const WorkedFit& worked,
                                              ChartStyle style);

// `fit` is testable and `worked` is WorkXLinked of the same counts; `male_genotypes` are A/-.
std::vector<ScreenText> XLinkedWorkingPages(const TAlleles& alleles,
                                            const TGenotypes& male_genotypes,
                                            const TGenotypes& female_genotypes,
                                            const XLinkedCounts& counts, const XLinkedFit& fit,
                                            const WorkedFit& worked, ChartStyle style);

#endif  // HW_REPORT_WORKING_SCREEN_H_
