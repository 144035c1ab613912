// The limits and the array types shared by every stage of an analysis: allele, genotype and
// gamete lists and the frequency arrays that run parallel to them.
#ifndef HW_GENETICS_GENETIC_ARRAYS_H_
#define HW_GENETICS_GENETIC_ARRAYS_H_

#include <string>

#include "genetics/positions.h"

inline constexpr int MaxAlleles = 5;
inline constexpr int MaxGenotypes = 15;  // 5 x 6 / 2 unordered pairs of 5 alleles
inline constexpr int MaxGametes = 5;

using TAlleles = Positions<std::string, MaxAlleles>;
using TGenotypes = Positions<std::string, MaxGenotypes>;
using TGametes = Positions<std::string, MaxGametes>;

// Frequencies parallel to the alleles (short) and to a genotype list (long).
using TShortFrequencies = Positions<double, MaxAlleles>;
using TLongFrequencies = Positions<double, MaxGenotypes>;

#endif  // HW_GENETICS_GENETIC_ARRAYS_H_
