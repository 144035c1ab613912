// The genotype list of two alleles for the entry tests, in pair order.
#ifndef HW_TESTS_ENTRY_PAIR_GENOTYPES_H_
#define HW_TESTS_ENTRY_PAIR_GENOTYPES_H_

#include <string>

#include "genetics/genetic_arrays.h"

inline TGenotypes TwoAllelePairs(const std::string& first, const std::string& second) {
  TGenotypes genotypes;
  genotypes[1] = first + "/" + first;
  genotypes[2] = first + "/" + second;
  genotypes[3] = second + "/" + second;
  return genotypes;
}

#endif  // HW_TESTS_ENTRY_PAIR_GENOTYPES_H_
