// Pearson's goodness of fit of a sampler's draws to the distribution it should follow, for the
// tests of every sampler of the program (random tables, drift).
#ifndef HW_TESTS_STATS_GOODNESS_OF_FIT_H_
#define HW_TESTS_STATS_GOODNESS_OF_FIT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "stats/chi_square_tail.h"

// Pearson's goodness of fit of `draws` samples to a distribution given by its log-probability
// up to a constant, over [low, high] (which must hold nearly all of it), in classes merged
// until each expects at least 20. Returns the test's p-value.
inline double GoodnessOfFit(const std::function<int64_t()>& sample, int draws, int64_t low,
                            int64_t high,
                            const std::function<long double(int64_t)>& log_probability) {
  std::vector<long double> probability;
  long double peak = -1e300L;
  for (int64_t x = low; x <= high; ++x) peak = std::max(peak, log_probability(x));
  long double sum = 0;
  for (int64_t x = low; x <= high; ++x) {
    probability.push_back(std::exp(log_probability(x) - peak));
    sum += probability.back();
  }
  std::map<int64_t, int> counts;
  for (int i = 0; i < draws; ++i) {
    const int64_t x = sample();
    EXPECT_TRUE(x >= low && x <= high) << x;
    ++counts[x];
  }
  double statistic = 0;
  int classes = 0;
  long double expected = 0;
  long double observed = 0;
  for (int64_t x = low; x <= high; ++x) {
    expected += probability[static_cast<std::size_t>(x - low)] / sum * draws;
    observed += counts.count(x) ? counts[x] : 0;
    if (expected >= 20 || x == high) {
      statistic += static_cast<double>((observed - expected) * (observed - expected) / expected);
      ++classes;
      expected = 0;
      observed = 0;
    }
  }
  return ChiSquareUpperTail(statistic, classes - 1);
}

#endif  // HW_TESTS_STATS_GOODNESS_OF_FIT_H_
