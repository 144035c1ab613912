// The exact binomial test of an observed count against a probability, two-sided as the
// program's other exact tests are: p is the total probability of the outcomes no more probable
// than the observed one (the "method of small p-values"; Gibbons and Pratt 1975, The American
// Statistician 29:20-25). Pure and deterministic; the sums walk out from the mode and stop where
// further terms no longer change them, a few hundred thousand steps at 2^31 - 1 trials, and
// logarithms keep every magnitude in range.
#ifndef HW_STATS_BINOMIAL_EXACT_H_
#define HW_STATS_BINOMIAL_EXACT_H_

#include <cstdint>

struct BinomialTest {
  double p_value = 1;
  double expected = 0;  // trials * probability
};

// `successes` of `trials` (0 <= successes <= trials) against `probability` (0..1). Two
// probabilities within a relative 1e-9 of each other count as equal. An outcome that the
// probability rules out (a success when it is 0) has p = 0; no trials, p = 1.
BinomialTest ExactBinomial(int64_t successes, int64_t trials, double probability);

#endif  // HW_STATS_BINOMIAL_EXACT_H_
