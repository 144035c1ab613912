// The one record of an analysis. The driver owns the single Study of the run; each stage fills
// its own fields, and every reader stops at the counts that the current analysis set, so values
// an earlier analysis left beyond them are never shown.
#ifndef HW_DRIVER_STUDY_H_
#define HW_DRIVER_STUDY_H_

#include <cstdint>
#include <string>

#include "entry/genotype_counts.h"
#include "genetics/genetic_arrays.h"

struct Study {
  std::string SpeciesName;
  std::string TraitName;
  std::string StudyDetails;  // may be empty
  std::string Heading;       // built from the three above

  int32_t AlleleCount = 0;  // 1..MaxAlleles after the description
  char Linkage = 0;         // 'X' for an X-linked trait, 'N' for an autosomal one
  TAlleles Alleles;         // one-character symbols, pairwise different

  TGenotypes ObservedGenotypes;  // whose counts are entered: all pairs, or the male ones
  int32_t ObservedCount = 0;
  TGenotypes PairGenotypes;  // every unordered pair of alleles
  int32_t PairCount = 0;

  int32_t PopulationSize = 0;  // at least 100 (1 when tested); 100 in percentage mode
  bool PercentMode = false;

  // Parallel to ObservedGenotypes, whole counts or percentages as PercentMode says; they sum
  // to PopulationSize.
  GenotypeEntries GenotypeCounts;
  TLongFrequencies GenotypeFreq;
  TShortFrequencies AlleleFreq;
  TLongFrequencies EquilibriumFemale;  // parallel to PairGenotypes
  TLongFrequencies EquilibriumMale;    // parallel to ObservedGenotypes

  // The female sample of an X-linked trait, asked only when the equilibrium is tested.
  int32_t FemalePopulationSize = 0;  // 0: no female sample
  GenotypeEntries FemaleCounts;      // whole counts parallel to PairGenotypes; they sum to the size

  TGametes RowGametes;
  int32_t RowGameteCount = 0;
  TGametes ColumnGametes;
  int32_t ColumnGameteCount = 0;
  TGametes MaleGametes;
  int32_t MaleGameteCount = 0;

  uint8_t LastKey = 0;  // the key that ended the analysis; 27 (ESC) ends the program
};

#endif  // HW_DRIVER_STUDY_H_
