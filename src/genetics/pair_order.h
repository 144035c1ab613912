// The genotypes of an analysis by position. Every list of pairs of k alleles, every array that
// runs parallel to one, the Punnett squares and the tests follow the one pair order defined
// here (1/1, 1/2, ..., 1/k, 2/2, ..., k/k); genotype names are built from it for display only.
#ifndef HW_GENETICS_PAIR_ORDER_H_
#define HW_GENETICS_PAIR_ORDER_H_

#include "genetics/inheritance.h"

// What a genotype list holds: every unordered pair of the alleles (the autosomal genotypes, or
// the females' of an X-linked trait), or one male genotype per allele, at the allele's position.
enum class GenotypeKind { kPairs, kMales };

// The genotypes whose counts are entered: all pairs, or for an X-linked trait the males'.
constexpr GenotypeKind ObservedKind(Inheritance inheritance) {
  return inheritance == Inheritance::kXLinked ? GenotypeKind::kMales : GenotypeKind::kPairs;
}

// k(k+1)/2 pairs of k alleles: 1, 3, 6, 10, 15 for k = 1..5.
constexpr int PairCount(int alleles) { return alleles * (alleles + 1) / 2; }

constexpr int GenotypeCount(GenotypeKind kind, int alleles) {
  return kind == GenotypeKind::kPairs ? PairCount(alleles) : alleles;
}

// The position of the pair of alleles i and j (1 <= i <= j <= alleles): the rows before i hold
// alleles, alleles - 1, ... pairs.
constexpr int PairPosition(int i, int j, int alleles) {
  return (i - 1) * alleles - (i - 1) * (i - 2) / 2 + (j - i + 1);
}

// Calls visit(position, i, j) for every pair i <= j in pair order, positions from 1.
template <typename Visit>
constexpr void ForEachPair(int alleles, Visit visit) {
  int position = 0;
  for (int i = 1; i <= alleles; ++i) {
    for (int j = i; j <= alleles; ++j) visit(++position, i, j);
  }
}

#endif  // HW_GENETICS_PAIR_ORDER_H_
