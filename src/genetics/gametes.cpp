#include "genetics/gametes.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "genetics/genotype_views.h"

void DeriveGametes(const TGenotypes& genotypes, int32_t count, TGametes& gametes,
                   int32_t& gamete_count) {
  assert(count >= 0 && count <= MaxGenotypes);
  gamete_count = 0;
  // Only the last gamete taken is remembered: in a pair list the pairs of one allele come
  // together, so dropping repeats that follow one another takes each allele once, in order.
  std::string_view remembered;
  for (int k = 1; k <= count; ++k) {
    const HalfViews halves = SplitInPlace(genotypes[k]);
    if (Same(halves.left, remembered)) {
      continue;
    }
    if (!Same(halves.right, "-")) {
      // Only a list with "-" as an allele symbol could grow past the last position; such a
      // list keeps its first MaxGametes gametes.
      if (gamete_count == MaxGametes) {
        continue;
      }
      ++gamete_count;
      gametes[gamete_count] = halves.left;
      remembered = halves.left;  // a view into `genotypes`, which outlives the loop
    } else {
      // A son takes his father's Y chromosome, which carries no allele of an X-linked trait:
      // the male list is that one gamete "-", whatever alleles the males carry.
      gamete_count = 1;
      gametes[1].assign(1, '-');
    }
  }
}
