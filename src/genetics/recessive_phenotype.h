// What the frequency of a recessive phenotype tells when the population is in Hardy-Weinberg
// equilibrium: the allele frequencies, the genotype frequencies, the carriers and, for an
// X-linked trait, the two sexes apart. Plain arithmetic on doubles: every frequency from 0 to 1
// gives finite figures, and a figure that means nothing for it is absent, never a NaN.
#ifndef HW_GENETICS_RECESSIVE_PHENOTYPE_H_
#define HW_GENETICS_RECESSIVE_PHENOTYPE_H_

#include <cstdint>
#include <optional>

#include "genetics/inheritance.h"

// How often a phenotype was seen, as an answer gave it: a frequency alone (0.09, 9%, 1 in
// 2500), or with the size of the population it was seen in, or a count out of that population;
// or the same of the dominant phenotype, which leaves the rest to the recessive one.
struct PhenotypeFrequency {
  double frequency = 0;    // 0..1
  int64_t population = 0;  // 0: no population given
  bool counted = false;    // `count` of `population` show it; the frequency is their quotient
  int64_t count = 0;       // with `counted`
  // The answer gave the dominant phenotype ("84% dominant"): `frequency` and `count` are
  // still the recessive phenotype's, 1 - the share given and the population less the count.
  bool dominant_given = false;
};

// The three genotypes of a dominant allele A and a recessive allele a, as frequencies or as
// expected counts.
struct TwoAlleleGenotypes {
  double dominant_homozygote = 0;   // A/A
  double heterozygote = 0;          // A/a, the carriers
  double recessive_homozygote = 0;  // a/a, who show the trait
};

// The recessive allele counts as rare below this frequency: 2q, the carriers' shortcut, then
// overstates the exact 2pq by the factor 1/p, less than 1/0.9.
inline constexpr double kRareAlleleBelow = 0.1;
// The shortcut is close to 2pq when it overstates it by at most this share (q up to 1/21).
inline constexpr double kShortcutCloseWithin = 0.05;

struct RecessiveFigures {
  Inheritance inheritance = Inheritance::kAutosomal;
  // The recessive allele: the square root of the phenotype's frequency for an autosomal trait,
  // the affected males' frequency for an X-linked one (a male shows his one X).
  double q = 0;
  double p = 1;  // the dominant allele, 1 - q
  // p^2, 2pq and q^2: of everyone for an autosomal trait, of the females for an X-linked one.
  TwoAlleleGenotypes frequencies;
  // 2pq / (p^2 + 2pq), the carriers among those who do not show the trait (the females for an
  // X-linked trait); absent when q = 1 and everyone shows it.
  std::optional<double> carriers_among_unaffected;
  // 2q, the usual shortcut for the carriers, beside the exact 2pq; set when 0 < q < 0.1.
  std::optional<double> rare_allele_shortcut;
  // How far the shortcut overstates 2pq, as a share of it: 2q / 2pq - 1 = q / p; with the
  // shortcut.
  double shortcut_excess = 0;
  // X-linked: how many times as often males (q) show the trait as females (q^2), 1 / q; absent
  // for an autosomal trait, when q = 0, and for a q so small (below 2^-1023) that 1 / q is no
  // finite double.
  std::optional<double> males_to_females;
  // Expected counts when the answer gave a population of n: n p^2, 2n pq and n q^2 (autosomal);
  // for an X-linked trait n p unaffected and n q affected males.
  std::optional<TwoAlleleGenotypes> expected;
  std::optional<double> expected_unaffected_males;
  std::optional<double> expected_affected_males;
};

// The figures from the recessive phenotype (autosomal) or from the affected males (X-linked).
RecessiveFigures FromRecessivePhenotype(const PhenotypeFrequency& affected,
                                        Inheritance inheritance);

// The affected females of an X-linked trait beside what the males imply.
struct FemaleComparison {
  double observed = 0;  // the affected females' frequency
  double expected = 0;  // q^2
  // n p^2, 2n pq and n q^2 in the females' population n, when the answer gave one.
  std::optional<TwoAlleleGenotypes> expected_counts;
};

FemaleComparison CompareAffectedFemales(const RecessiveFigures& figures,
                                        const PhenotypeFrequency& females);

#endif  // HW_GENETICS_RECESSIVE_PHENOTYPE_H_
