/*
 * Derives allele frequencies, genotype frequencies and expected counts from how often a recessive
 * trait is seen. The recessive allele's frequency q is fixed first, and every later figure follows
 * from it. For an X-linked trait the figures obtained from the males then supply the expectation
 * for the females.
 */
#include "genetics/recessive_phenotype.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

TwoAlleleGenotypes GenotypeFrequencies(double p, double q) { return {p * p, 2 * p * q, q * q}; }

TwoAlleleGenotypes InPopulation(const TwoAlleleGenotypes& frequencies, int64_t population) {
  const double n = static_cast<double>(population);
  return {n * frequencies.dominant_homozygote, n * frequencies.heterozygote,
          n * frequencies.recessive_homozygote};
}

}  // namespace

RecessiveFigures FromRecessivePhenotype(const PhenotypeFrequency& affected,
                                        Inheritance inheritance) {
  assert(affected.frequency >= 0 && affected.frequency <= 1);
  RecessiveFigures figures;
  figures.inheritance = inheritance;
  // An autosomal 0.09 gives q = 0.3 and so 0.42 heterozygotes; an X-linked 0.09 is q itself.
  figures.q =
      inheritance == Inheritance::kAutosomal ? std::sqrt(affected.frequency) : affected.frequency;
  figures.p = 1 - figures.q;
  const double q = figures.q;
  const double p = figures.p;
  figures.frequencies = GenotypeFrequencies(p, q);
  // 2pq / (p^2 + 2pq) = 2q / (p + 2q) = 2q / (1 + q): the quotient without the difference
  // 1 - q^2 that loses the digits of a q close to 1.
  if (q < 1) figures.carriers_among_unaffected = 2 * q / (1 + q);
  // At q = 0 the exact 2pq is 0, so an excess relative to it has no meaning.
  if (q > 0 && q < kRareAlleleBelow) {
    figures.rare_allele_shortcut = 2 * q;
    figures.shortcut_excess = q / p;
  }
  if (inheritance == Inheritance::kXLinked && q > 0 && std::isfinite(1 / q)) {
    figures.males_to_females = 1 / q;
  }

  if (affected.population > 0) {
    if (inheritance == Inheritance::kAutosomal) {
      figures.expected = InPopulation(figures.frequencies, affected.population);
    } else {
      // A male's single X puts him in one of two classes, p or q, so `expected`, with its three
      // genotypes, stays absent.
      const double n = static_cast<double>(affected.population);
      figures.expected_unaffected_males = n * p;
      figures.expected_affected_males = n * q;
    }
  }
  return figures;
}

FemaleComparison CompareAffectedFemales(const RecessiveFigures& figures,
                                        const PhenotypeFrequency& females) {
  FemaleComparison comparison;
  comparison.observed = females.frequency;
  comparison.expected = figures.frequencies.recessive_homozygote;
  // The females' own population scales these counts, not the males'.
  if (females.population > 0) {
    comparison.expected_counts = InPopulation(figures.frequencies, females.population);
  }
  return comparison;
}
