// The heterozygote counts that the two-allele exact test accepts at a level: for given allele
// copies, the lowest and the highest count whose exact p is at least the level, in exact
// agreement with TwoAlleleExact; and the same at many allele frequencies of one sample size,
// the band that the de Finetti diagram draws around the equilibrium. Pure and deterministic;
// one family's cost is one walk over the tables that carry its probability, about as much as
// one TwoAlleleExact.
#ifndef HW_STATS_ACCEPTANCE_BAND_H_
#define HW_STATS_ACCEPTANCE_BAND_H_

#include <cstdint>
#include <span>
#include <vector>

// The level of the diagram's band, and the levels that the functions below take.
inline constexpr double kBandLevel = 0.05;
inline constexpr double kLowestBandLevel = 1e-12;
inline constexpr double kHighestBandLevel = 0.5;

// Heterozygote counts from `lowest` to `highest`, both of the parity of the first allele's
// copies (every table of the family has it).
struct HeterozygoteCounts {
  int64_t lowest = 0;
  int64_t highest = 0;
};

// The tables of two alleles with `first_copies` and `second_copies` (their sum even, at least
// 2, each below 2^32) whose exact p is at least `level` (kLowestBandLevel..kHighestBandLevel):
// TwoAlleleExact(x, h, y).p_value >= level exactly when lowest <= h <= highest. Never empty:
// the most probable table has p = 1.
HeterozygoteCounts AcceptedHeterozygotes(int64_t first_copies, int64_t second_copies, double level);

// For a sample of `population` individuals (1 to 2^31 - 1), the accepted range at each entry of
// `second_copies` (copies of the second allele, 0 to 2n), in their order, as
// AcceptedHeterozygotes gives it. Equal entries are computed once, and so are entries mirrored
// around n (c and 2n - c, the same family with the alleles swapped) unless a decision fell
// within rounding of the level, where each keeps its own.
std::vector<HeterozygoteCounts> AcceptanceBand(int64_t population,
                                               std::span<const int64_t> second_copies,
                                               double level);

#endif  // HW_STATS_ACCEPTANCE_BAND_H_
