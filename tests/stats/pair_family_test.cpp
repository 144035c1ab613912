#include "stats/engines/pair_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "stats/fit_types.h"

namespace {

// ln f(x) for the family, from the formula with lgamma: 2^h / (x! h! y!).
long double LogF(const PairFamily& family, int64_t x) {
  const int64_t h = family.Heterozygotes(x);
  const int64_t y = family.SecondHomozygotes(x);
  return h * std::log(2.0L) - std::lgamma(x + 1.0L) - std::lgamma(h + 1.0L) - std::lgamma(y + 1.0L);
}

struct PlainFamilySums {
  long double total = 0;    // in units of f(mode)
  long double at_most = 0;  // in units of f(reference)
};

// Every table of the family, each from the formula.
PlainFamilySums Plain(const PairFamily& family, int64_t mode, long double log_reference) {
  PlainFamilySums sums;
  const long double log_mode = LogF(family, mode);
  for (int64_t x = family.Lowest(); x <= family.Highest(); ++x) {
    const long double log_term = LogF(family, x) - log_mode;
    sums.total += std::exp(log_term);
    if (log_term <= log_reference + std::log1p(1e-9L)) {
      sums.at_most += std::exp(log_term - log_reference);
    }
  }
  return sums;
}

struct FamilyCase {
  int64_t first;
  int64_t second;
};

// Families walked whole (at most 256 tables) and through windows with tails on both sides, a
// skewed one of a rare allele, and one whose tables span thousands of orders of magnitude.
const FamilyCase kFamilies[] = {{40, 60},    {300, 500},   {600, 1400}, {2000, 2000},
                                {30, 20000}, {5000, 9000}, {900, 100}};

// References at the mode, near it, in both tails, beyond the family's last tables, and from
// other families far more and far less probable than this one's mode (the walk's terms then
// reach far below the smallest double in units of f(mode) or of f(reference)).
TEST(SumFamilyTest, MatchesEveryTableSummedFromTheFormula) {
  for (const FamilyCase& c : kFamilies) {
    const PairFamily family{c.first, c.second};
    const FamilyWindow window = WindowOf(family);
    ASSERT_LE(family.Lowest(), window.low);
    ASSERT_LE(window.high, family.Highest());
    const int64_t mode = window.mode;
    std::vector<long double> references = {0, -1e-10L, -3, -40, -300, -900, 5, 800};
    for (const int64_t x : {family.Lowest(), family.Highest(), (family.Lowest() + mode) / 2,
                            (mode + family.Highest()) / 2}) {
      references.push_back(LogF(family, x) - LogF(family, mode));
    }
    for (const long double log_reference : references) {
      const PlainFamilySums plain = Plain(family, mode, log_reference);
      const FamilySums sums = SumFamily(family, window, static_cast<double>(log_reference));
      const double total = static_cast<double>(plain.total);
      const double at_most = static_cast<double>(plain.at_most);
      EXPECT_NEAR(sums.total, total, 1e-12 * total) << c.first << " " << c.second;
      // Terms below 2^-1000 of the reference may be dropped: no caller's sum holds only them.
      if (plain.at_most > 1e-290L) {
        EXPECT_NEAR(sums.at_most, at_most, 1e-11 * at_most)
            << c.first << " " << c.second << " against " << static_cast<double>(log_reference);
      } else {
        EXPECT_LE(sums.at_most, 1e-290);
      }
    }
  }
}

// The counting pass charges a family no more than its window and what its tails may add, and
// for a large family far less than its tables.
TEST(SumWorkTest, ChargesTheWindowNotTheFamily) {
  for (const FamilyCase& c : kFamilies) {
    const PairFamily family{c.first, c.second};
    const FamilyWindow window = WindowOf(family);
    EXPECT_GE(SumWork(family, window), window.high - window.low + 1);
    EXPECT_EQ(SumWork(family), SumWork(family, window));
  }
  const PairFamily huge{1000000000, 1000000000};
  EXPECT_LT(SumWork(huge), huge.Count() / 100);
}

}  // namespace
