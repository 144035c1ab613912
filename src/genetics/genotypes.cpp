#include "genetics/genotypes.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"

void BuildGenotypeLists(TAlleles alleles, int32_t allele_count, char linkage,
                        TGenotypes& observed_genotypes, TGenotypes& pair_genotypes,
                        int32_t& observed_count, int32_t& pair_count) {
  assert(allele_count >= 0 && allele_count <= MaxAlleles);
  observed_count = 0;
  pair_count = 0;
  for (int i = 1; i <= allele_count; ++i) {
    for (int j = i; j <= allele_count; ++j) {
      ++pair_count;
      pair_genotypes[pair_count].assign(alleles[i]).append(1, '/').append(alleles[j]);
      if (linkage == 'X') {
        // A male carries one allele of an X-linked trait: one genotype per allele, taken at
        // its homozygote's place in the enumeration. The test is on positions, not symbols.
        if (j == i) {
          ++observed_count;
          observed_genotypes[observed_count].assign(alleles[i]).append("/-");
        }
      } else {
        ++observed_count;
        observed_genotypes[observed_count] = pair_genotypes[pair_count];
      }
    }
  }
}

GenotypeHalves SplitGenotype(std::string_view genotype) {
  const std::size_t slash = genotype.find('/');
  if (slash == std::string_view::npos) {
    return {std::string(), std::string(genotype)};
  }
  return {std::string(genotype.substr(0, slash)), std::string(genotype.substr(slash + 1))};
}
