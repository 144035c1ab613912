// Genotype names taken apart without copying, for the frequency sums and the gamete lists that
// split every genotype once per allele: views into the name, as SplitGenotype splits it.
#ifndef HW_GENETICS_GENOTYPE_VIEWS_H_
#define HW_GENETICS_GENOTYPE_VIEWS_H_

#include <cstddef>
#include <string_view>

struct HalfViews {
  std::string_view left;
  std::string_view right;
};

// Splits around the first "/"; without one, the whole name is the right half.
inline HalfViews SplitInPlace(std::string_view genotype) {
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
inline bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

#endif  // HW_GENETICS_GENOTYPE_VIEWS_H_
