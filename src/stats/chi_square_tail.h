// The upper tail of the chi-square distribution for whole degrees of freedom, from <cmath>
// alone: closed forms through erfc and a finite series of positive terms, so nothing cancels.
// Relative error below 1e-12 wherever the tail is at least 1e-300; smaller tails may underflow.
#ifndef HW_STATS_CHI_SQUARE_TAIL_H_
#define HW_STATS_CHI_SQUARE_TAIL_H_

// P(X >= statistic) for X chi-square with `degrees_of_freedom` >= 1; 1 for a statistic <= 0
// and for no degrees of freedom (nothing is tested), 0 for an infinite statistic.
double ChiSquareUpperTail(double statistic, int degrees_of_freedom);

#endif  // HW_STATS_CHI_SQUARE_TAIL_H_
