// The body of the test screen, below the title banner: the observed and expected counts, the
// chi-square, G and exact tests, heterozygosity and a one-line reading at the 5% level;
// the mid-p and the other figures where the window has rows for them. It lays
// out what the stats library computed and computes nothing itself; it fits 80 x 24 for every
// allele count and never wraps in 80 columns.
#ifndef HW_REPORT_FIT_SCREEN_H_
#define HW_REPORT_FIT_SCREEN_H_

#include "genetics/genetic_arrays.h"
#include "report/fit_text.h"
#include "stats/equilibrium_fit.h"
#include "text/screen_text.h"

// The rows below the title banner that the body of a test screen may take: the 24 rows of most
// terminals' default window less the banner's three, the two empty rows before the prompt and
// the prompt's own.
inline constexpr int kFitBodyRows = 18;

// An autosomal trait in count mode: `genotypes` are the pair genotypes, in the order of
// `counts.genotypes`. The mid-p and, for two alleles, the one-sided p on the rows that the window
// leaves.
ScreenText AutosomalFitText(const TGenotypes& genotypes, const AutosomalCounts& counts,
                            const AutosomalFit& fit);

// An X-linked trait with both sexes: the male classes (`male_genotypes`, A/-) then the female
// ones (`female_genotypes`, pair order), the joint tests and the test of the females alone;
// where rows are left, the test of equal allele frequencies in the sexes and the mid-p.
ScreenText XLinkedFitText(const TGenotypes& male_genotypes, const TGenotypes& female_genotypes,
                          const XLinkedCounts& counts, const XLinkedFit& fit);

// Percentage mode: a test needs the counts, and how to give them.
ScreenText FitNeedsCountsText();

// An X-linked trait with male counts alone: what they show, why they cannot depart from the
// equilibrium, and how to give the female counts.
ScreenText MaleCountsAloneText();

#endif  // HW_REPORT_FIT_SCREEN_H_
