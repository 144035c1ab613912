// The probability of one genotype table under the exact test's null distribution, in closed
// form from factorials: Levene's (1949) formula for an autosomal sample, and for an X-linked
// sample the joint probability of the male classes and the female pairs given the allele
// totals and the numbers of each sex (Graffelman and Weir 2016). Accurate to about 1e-5
// relative at the largest populations (the logarithms of the factorials reach 4e10).
#ifndef HW_STATS_TABLE_PROBABILITY_H_
#define HW_STATS_TABLE_PROBABILITY_H_

#include "stats/genotype_table.h"

// P = n! prod(a_i!) 2^H / ((2n)! prod(n_ij!)), for n individuals, a_i copies of allele i, H
// heterozygotes and n_ij individuals of genotype i/j.
double LogTableProbability(const PairTable& table);

// P = prod(T_i!) n_m! n_f! 2^H / (N! prod(m_i!) prod(f_ij!)), for T_i copies of allele i over
// N = n_m + 2 n_f chromosomes, m_i males of allele i and f_ij females of genotype i/j.
double LogTableProbability(const XTable& table);

#endif  // HW_STATS_TABLE_PROBABILITY_H_
