// The exact tests' options for one locus among many (the table mode): the caller's budgets,
// and a seed of random tables from the locus's own counts, so that a locus gives the same
// figures wherever it stands in the input and whichever thread tests it, and two loci with the
// same counts the same figures.
#ifndef HW_STATS_LOCUS_OPTIONS_H_
#define HW_STATS_LOCUS_OPTIONS_H_

#include "stats/equilibrium_fit.h"
#include "stats/fit_types.h"

// `base` with its seed mixed with the allele count and every count (SplitMix64, Steele, Lea
// and Flood 2014): a different seed for different counts, the same for the same.
ExactOptions LocusOptions(const AutosomalCounts& counts, const ExactOptions& base = {});
ExactOptions LocusOptions(const XLinkedCounts& counts, const ExactOptions& base = {});

#endif  // HW_STATS_LOCUS_OPTIONS_H_
