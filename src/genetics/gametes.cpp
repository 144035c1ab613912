#include "genetics/gametes.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"

namespace {

// A genotype name split around its first "/" as SplitGenotype splits it, but as views into
// the name, so that deriving a list copies only the gametes it keeps.
struct HalfViews {
  std::string_view left;
  std::string_view right;
};

HalfViews SplitInPlace(std::string_view genotype) {
  // A name is a few bytes long: a plain scan costs less than the call that find() makes.
  for (std::size_t slash = 0; slash < genotype.size(); ++slash) {
    if (genotype[slash] == '/') {
      return {std::string_view(genotype.data(), slash),
              std::string_view(genotype.data() + slash + 1, genotype.size() - slash - 1)};
    }
  }
  return {std::string_view(), genotype};
}

// Whether two names are the same bytes. They are a byte or two long, so a plain loop costs less
// than the library's call to compare them.
bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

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
