/*
 * Adds up log-factorials to get the natural log of a genotype table's probability, with one
 * overload for autosomal samples and one for X-linked samples. Both take the genotype terms from
 * the same helper, then add the factorials of the allele copies and the sample sizes.
 */
#include "stats/table_probability.h"

#include <cstdint>
#include <numbers>

#include "stats/log_factorial.h"

namespace {

// ln of 2^H / prod(n_ij!) over the pairs, and the individuals they hold.
struct PairTerms {
  double log_value = 0;
  int64_t individuals = 0;
};

PairTerms OfPairs(const PairTable& table) {
  PairTerms terms;
  for (int i = 1; i <= table.alleles; ++i) {
    // Starting j at i takes each unordered pair once, so no heterozygote is counted twice.
    for (int j = i; j <= table.alleles; ++j) {
      const int64_t count = table.pairs[i][j];
      terms.individuals += count;
      terms.log_value -= LogFactorial(count);
      if (i != j) terms.log_value += static_cast<double>(count) * std::numbers::ln2;
    }
  }
  return terms;
}

}  // namespace

double LogTableProbability(const PairTable& table) {
  const PairTerms pairs = OfPairs(table);
  const TAlleleTallies copies = CopiesOf(table);
  // The ratio is ln(n! / (2n)!): a lone heterozygote gives ln 2 - ln 2 = 0, a probability of 1.
  double log_p = pairs.log_value + LogFactorialRatio(pairs.individuals, 2 * pairs.individuals);
  for (int i = 1; i <= table.alleles; ++i) log_p += LogFactorial(copies[i]);
  return log_p;
}

double LogTableProbability(const XTable& table) {
  const PairTerms pairs = OfPairs(table.females);
  TAlleleTallies totals = CopiesOf(table.females);
  int64_t males = 0;
  double log_p = pairs.log_value;
  for (int i = 1; i <= table.females.alleles; ++i) {
    // A male carries one copy, so his count joins the female copies undoubled.
    totals[i] += table.males[i];
    males += table.males[i];
    log_p -= LogFactorial(table.males[i]);
  }
  for (int i = 1; i <= table.females.alleles; ++i) log_p += LogFactorial(totals[i]);
  log_p +=
      LogFactorial(pairs.individuals) + LogFactorialRatio(males, males + 2 * pairs.individuals);
  return log_p;
}
