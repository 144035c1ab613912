// The rule by which the program once took genotype names apart, kept as the reference for the
// computations by position: a name splits around its first "/", a right half "-" marks a male
// genotype. For every symbol that the allele entry accepts, both must agree.
#ifndef HW_TESTS_GENETICS_NAME_RULE_H_
#define HW_TESTS_GENETICS_NAME_RULE_H_

#include <string>
#include <vector>

#include "genetics/genetic_arrays.h"

// Every symbol that the allele entry accepts: one byte, neither "/" nor "-".
inline std::vector<std::string> AcceptedSymbols() {
  std::vector<std::string> symbols;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '/' && byte != '-') symbols.emplace_back(1, static_cast<char>(byte));
  }
  return symbols;
}

// `alleles` different accepted symbols from the `start`th on, wrapping round.
inline TAlleles SymbolsFrom(int start, int alleles) {
  static const std::vector<std::string> accepted = AcceptedSymbols();
  TAlleles symbols;
  for (int i = 1; i <= alleles; ++i) {
    symbols[i] = accepted[static_cast<std::size_t>(start + i - 1) % accepted.size()];
  }
  return symbols;
}

struct NameHalves {
  std::string left;
  std::string right;
};

inline NameHalves SplitName(const std::string& genotype) {
  const std::size_t slash = genotype.find('/');
  if (slash == std::string::npos) return {"", genotype};
  return {genotype.substr(0, slash), genotype.substr(slash + 1)};
}

inline double AlleleFrequencyByName(const TGenotypes& genotypes,
                                    const TLongFrequencies& frequencies, int count,
                                    const std::string& allele) {
  double sum = 0.0;
  for (int k = 1; k <= count; ++k) {
    const NameHalves halves = SplitName(genotypes[k]);
    const bool in_left = halves.left == allele;
    const bool in_right = halves.right == allele;
    if (in_left && in_right) {
      sum += frequencies[k];
    } else if (in_left || in_right) {
      sum += halves.right == "-" ? frequencies[k] : frequencies[k] * 0.5;
    }
  }
  return sum;
}

// Only the last gamete taken is remembered; a male genotype sets the list back to "-".
inline int GametesByName(const TGenotypes& genotypes, int count, TGametes& gametes) {
  int gamete_count = 0;
  std::string remembered;
  for (int k = 1; k <= count; ++k) {
    const NameHalves halves = SplitName(genotypes[k]);
    if (halves.left == remembered) continue;
    if (halves.right != "-") {
      gametes[++gamete_count] = halves.left;
      remembered = halves.left;
    } else {
      gamete_count = 1;
      gametes[1] = "-";
    }
  }
  return gamete_count;
}

#endif  // HW_TESTS_GENETICS_NAME_RULE_H_
