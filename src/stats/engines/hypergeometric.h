// The hypergeometric distribution of the good items among `draws` drawn without replacement,
// as a log-concave family with the operations of PairFamily (term ratios to the neighbours, log
// ratios, the mode), so that the walks and samplers written for one serve both: the random
// tables draw from it, and the joint X-linked test weighs the male splits with it.
#ifndef HW_STATS_ENGINES_HYPERGEOMETRIC_H_
#define HW_STATS_ENGINES_HYPERGEOMETRIC_H_

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/engines/pair_family.h"
#include "stats/log_factorial.h"

// P(j) ~ 1 / (j! (good - j)! (draws - j)! (total - good - draws + j)!).
struct Hypergeometric {
  int64_t draws = 0;
  int64_t good = 0;
  int64_t total = 0;

  int64_t Bad() const { return total - good; }
  int64_t Lowest() const { return std::max<int64_t>(0, draws - Bad()); }
  int64_t Highest() const { return std::min(draws, good); }
  // Products in double: the counts reach 2^33 and their products overflow int64_t.
  RatioParts UpParts(int64_t j) const {
    return {static_cast<double>(good - j) * static_cast<double>(draws - j),
            (static_cast<double>(j) + 1) * (static_cast<double>(Bad() - draws + j) + 1)};
  }
  RatioParts DownParts(int64_t j) const {
    return {static_cast<double>(j) * static_cast<double>(Bad() - draws + j),
            (static_cast<double>(good - j) + 1) * (static_cast<double>(draws - j) + 1)};
  }
  // ln P(j) - ln P(reference).
  double LogRatio(int64_t j, int64_t reference) const {
    const FactorialRatio terms[] = {{j, reference, -1},
                                    {good - j, good - reference, -1},
                                    {draws - j, draws - reference, -1},
                                    {Bad() - draws + j, Bad() - draws + reference, -1}};
    return LogFactorialRatioSum(terms, 4);
  }
  double Spread() const {
    if (total < 2) return 0;
    const double share = static_cast<double>(good) / static_cast<double>(total);
    return std::sqrt(static_cast<double>(draws) * share * (1 - share) *
                     static_cast<double>(total - draws) / static_cast<double>(total - 1));
  }
  int64_t Mode() const {
    const double guess = (static_cast<double>(draws) + 1) * (static_cast<double>(good) + 1) /
                         (static_cast<double>(total) + 2);
    int64_t j = std::clamp(static_cast<int64_t>(guess), Lowest(), Highest());
    while (j < Highest() && UpParts(j).numerator > UpParts(j).denominator) ++j;
    while (j > Lowest() && DownParts(j).numerator > DownParts(j).denominator) --j;
    return j;
  }
};

#endif  // HW_STATS_ENGINES_HYPERGEOMETRIC_H_
