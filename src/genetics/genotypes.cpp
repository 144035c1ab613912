/*
 * Builds the genotype names from the allele symbols and reads such lists back into their kind,
 * number of alleles and symbols. The two directions depend on each other: reading relies on the
 * male mark and on the pair order that building uses, so a change to either must be made on both
 * sides.
 */
#include "genetics/genotypes.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"

namespace {

constexpr std::string_view kMaleMark = "/-";

}  // namespace

std::string PairName(const TAlleles& alleles, int i, int j) {
  return alleles[i] + "/" + alleles[j];
}

std::string MaleName(const TAlleles& alleles, int i) { return alleles[i] + std::string(kMaleMark); }

void BuildGenotypeLists(TAlleles alleles, int32_t allele_count, char linkage,
                        TGenotypes& observed_genotypes, TGenotypes& pair_genotypes,
                        int32_t& observed_count, int32_t& pair_count) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  const GenotypeKind observed = ObservedKind(InheritanceOf(linkage));
  ForEachPair(allele_count, [&](int position, int i, int j) {
    pair_genotypes[position] = PairName(alleles, i, j);
    if (observed == GenotypeKind::kPairs) observed_genotypes[position] = pair_genotypes[position];
  });
  if (observed == GenotypeKind::kMales) {
    // A male carries one allele of an X-linked trait: one genotype per allele, in allele order.
    for (int i = 1; i <= allele_count; ++i) observed_genotypes[i] = MaleName(alleles, i);
  }
  pair_count = PairCount(allele_count);
  observed_count = GenotypeCount(observed, allele_count);
}

ListShape ShapeOf(const TGenotypes& genotypes, int32_t count) {
  assert(count >= 0 && count <= MaxGenotypes);
  // The first name alone decides the kind, so a list must not mix males' genotypes with pairs.
  if (count >= 1 && genotypes[1].ends_with(kMaleMark)) {
    return {GenotypeKind::kMales, std::min<int>(count, MaxAlleles)};
  }
  // Finds the largest number of alleles whose pairs fit into count: 6 gives 3, and 5 gives 2,
  // since 3 alleles need 6 names.
  int alleles = 0;
  while (PairCount(alleles + 1) <= count) ++alleles;
  return {GenotypeKind::kPairs, alleles};
}

std::string_view SymbolOf(const TGenotypes& genotypes, ListShape shape, int i) {
  if (shape.kind == GenotypeKind::kMales) {
    const std::string_view name = genotypes[i];
    return name.substr(0, name.size() - kMaleMark.size());
  }
  // A homozygote names its symbol twice around one slash, so half the remaining length is the
  // symbol: "A/A" gives (3 - 1) / 2 = 1 character. The view points into genotypes and must not
  // outlive or survive a change of that name.
  const std::string_view name = genotypes[PairPosition(i, i, shape.alleles)];
  return name.substr(0, (name.size() - 1) / 2);
}
