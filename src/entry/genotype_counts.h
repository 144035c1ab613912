// The observed number (or percentage) of each genotype but the last, which is deduced from the
// population size; the sum is checked and the user confirms the list or enters it again.
#ifndef HW_ENTRY_GENOTYPE_COUNTS_H_
#define HW_ENTRY_GENOTYPE_COUNTS_H_

#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "entry/answer_rules.h"
#include "genetics/genetic_arrays.h"

// Whole counts parallel to a genotype list.
using TWholeCounts = Positions<int64_t, MaxGenotypes>;

// The values entered for a genotype list, in the unit they were entered in: whole counts that
// add up to the population size, or percentages that add up to 100 with their fractions kept.
struct GenotypeEntries {
  EntryUnit unit = EntryUnit::kCount;
  TWholeCounts counts;           // with kCount
  TLongFrequencies percentages;  // with kPercentage

  // The value at `position` as a number, whichever the unit.
  double Value(int position) const;
  // Every position's value, as the frequencies are computed from them.
  TLongFrequencies Values() const;
  // Stores `value` (whole with kCount) at `position`.
  void Set(int position, double value);
};

// Fills positions 1..observed_count of `genotype_counts` (in percentages when `percent_mode`).
// The screen band from row 6 down is redrawn for each attempt. `population_size` and
// `percent_mode` are those the population-size question set; 'X' as `linkage` asks for the
// male genotypes.
void EnterGenotypeCounts(Screen& screen, const TGenotypes& observed_genotypes,
                         int32_t observed_count, char linkage, GenotypeEntries& genotype_counts,
                         int32_t population_size, bool percent_mode);

// What the values entered are of, and whether a refused value is refused with its reason.
struct ValueKind {
  std::string_view noun = "genotype";  // in the message of a sum above the population
  bool says_why = false;  // the count dialogue refuses silently; the phenotype dialogue says why
};

// The same dialogue under a title of the caller's: `genotypes` 1..genotype_count are asked but
// the last, which is deduced from `population_size`; returns what the user confirmed.
GenotypeEntries EnterValuesUnderTitle(Screen& screen, std::string_view title,
                                      const TGenotypes& genotypes, int32_t genotype_count,
                                      int32_t population_size, EntryUnit unit, ValueKind kind = {});

#endif  // HW_ENTRY_GENOTYPE_COUNTS_H_
