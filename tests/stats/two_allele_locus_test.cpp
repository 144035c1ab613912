// The table mode's one call per two-allele locus, against the plain sum over every table and
// against the full fit, whose figures it must repeat.
#include "stats/two_allele_locus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/engines/two_allele_exact.h"
#include "stats/engines/two_allele_tails.h"

namespace {

// Levene's probability of every table with the copies of aa/ab/bb from its factorials in long
// double, and the sums the locus reports.
struct Plain {
  long double p = 0;
  long double mid_p = 0;
  long double observed = 0;
  // Both one-sided sums include the observed table, so deficit + excess comes to 1 + observed.
  long double deficit = 0;
  long double excess = 0;
};

// Walks the tables by heterozygote count with the allele copies a and b held fixed. For 1/0/1, a =
// b = 2 and the tables are h = 0 with probability 1/3 and h = 2 with 2/3. The observed h = 0 then
// gives p = 1/3, mid-p = 1/6, deficit = 1/3 and excess = 1.
Plain PlainSums(int64_t aa, int64_t ab, int64_t bb) {
  const int64_t a = 2 * aa + ab;
  const int64_t b = 2 * bb + ab;
  auto log_p = [&](int64_t h) { return LogLeveneOfPair(a, b, h); };
  const long double observed = log_p(ab);
  // Equally probable tables can differ in the last digits of their logarithms, so a tie is a
  // relative difference of up to 1e-9 in probability, not exact equality.
  const long double tolerance = std::log1p(1e-9L);
  Plain plain;
  plain.observed = std::exp(observed);
  long double ties = 0;
  // The copies left over from heterozygotes must pair up into homozygotes, so h keeps the parity
  // of a. As a + b = 2n is even, b has the same parity. Copies 5 and 3 allow h = 1 and 3.
  for (int64_t h = a % 2; h <= std::min(a, b); h += 2) {
    const long double log_table = log_p(h);
    const long double probability = std::exp(log_table);
    if (log_table <= observed + tolerance) {
      plain.p += probability;
      // The observed table ties with itself, so ties holds at least its probability and the mid-p
      // is below p.
      if (log_table >= observed - tolerance) ties += probability;
    }
    if (h <= ab) plain.deficit += probability;
    if (h >= ab) plain.excess += probability;
  }
  plain.mid_p = plain.p - ties / 2;
  return plain;
}

// Genotypes are numbered from 1 in the order aa, ab, bb; swapping two of them would test a
// different sample.
AutosomalFit FullFit(int64_t aa, int64_t ab, int64_t bb) {
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = aa;
  counts.genotypes[2] = ab;
  counts.genotypes[3] = bb;
  return FitAutosomal(counts);
}

// Goes through all 12340 samples of 1 to 40 individuals, including those with an allele absent.
TEST(TwoAlleleLocusTest, MatchesThePlainSumsAndTheFullFit) {
  for (int64_t n = 1; n <= 40; ++n) {
    for (int64_t aa = 0; aa <= n; ++aa) {
      for (int64_t ab = 0; aa + ab <= n; ++ab) {
        const int64_t bb = n - aa - ab;
        const SampleFigures locus = TestTwoAlleleLocus(aa, ab, bb);
        const AutosomalFit fit = FullFit(aa, ab, bb);
        ASSERT_EQ(locus.population, n);
        ASSERT_EQ(locus.testable, fit.testable) << aa << " " << ab << " " << bb;
        ASSERT_EQ(locus.alleles_present, fit.alleles_present);
        ASSERT_NEAR(locus.heterozygosity.observed, fit.heterozygosity.observed, 1e-15);
        ASSERT_NEAR(locus.heterozygosity.expected, fit.heterozygosity.expected, 1e-15);
        // Samples with nothing to test are compared only on the figures above; the statistics and
        // p-values below are left out for them.
        if (!fit.testable) continue;
        ASSERT_NEAR(locus.heterozygosity.f, fit.heterozygosity.f, 1e-13);
        // The margin is absolute for statistics near zero and grows in proportion for large ones.
        ASSERT_NEAR(locus.chi_square.statistic, fit.chi_square.statistic,
                    1e-12 * (1 + fit.chi_square.statistic));
        ASSERT_EQ(locus.chi_square.degrees_of_freedom, 1);
        ASSERT_NEAR(locus.chi_square.p_value, fit.chi_square.p_value, 1e-12);
        ASSERT_NEAR(locus.likelihood_ratio.statistic, fit.likelihood_ratio.statistic,
                    1e-12 * (1 + fit.likelihood_ratio.statistic));
        const Plain plain = PlainSums(aa, ab, bb);
        const auto near = [](long double expected) {
          return 1e-14 + 1e-11 * static_cast<double>(expected);
        };
        ASSERT_NEAR(locus.exact.p_value, plain.p, near(plain.p)) << aa << " " << ab << " " << bb;
        // The mid-p is p less half the ties, so its margin follows the size of p, from which it is
        // subtracted.
        ASSERT_NEAR(locus.exact.mid_p_value, plain.mid_p, near(plain.p));
        ASSERT_NEAR(locus.exact.log10_p_value, std::log10(static_cast<double>(plain.p)), 1e-11);
        ASSERT_TRUE(locus.one_sided.known);
        ASSERT_NEAR(locus.one_sided.deficit, plain.deficit, near(plain.deficit));
        ASSERT_NEAR(locus.one_sided.excess, plain.excess, near(plain.excess));
        ASSERT_EQ(locus.exact.tables, fit.exact.tables);
      }
    }
  }
}

struct FarCase {
  int64_t aa;
  int64_t ab;
  int64_t bb;
};

// Larger samples near the mode, in the tails the one walk still reaches (p down to 1e-250), and
// beyond them (the general tests' far tails): the figures of TwoAlleleExact and
// TailsOfTwoAlleles.
TEST(TwoAlleleLocusTest, RepeatsTheGeneralTestsNearAndFar) {
  // For 0/3000/0 p is of the order of 2^-3000, below what a double holds. The margin on p_value
  // shrinks to nothing there, and log10_p_value is what tells such results apart.
  const FarCase cases[] = {{250, 500, 250},    {240, 520, 240},    {100, 900, 9000},
                           {2600, 4800, 2600}, {4200, 1600, 4200}, {1000, 8000, 1000},
                           {0, 3000, 0},       {1000, 0, 1000},    {1, 2000, 7999},
                           {50000, 0, 50000},  {3, 994, 3},        {0, 1, 999}};
  for (const FarCase& c : cases) {
    const SampleFigures locus = TestTwoAlleleLocus(c.aa, c.ab, c.bb);
    const ExactTest exact = TwoAlleleExact(c.aa, c.ab, c.bb);
    const TwoAlleleTails tails = TailsOfTwoAlleles(c.aa, c.ab, c.bb);
    EXPECT_NEAR(locus.exact.p_value, exact.p_value, 1e-10 * exact.p_value) << c.aa << " " << c.ab;
    EXPECT_NEAR(locus.exact.mid_p_value, exact.mid_p_value, 1e-10 * exact.p_value) << c.aa;
    EXPECT_NEAR(locus.exact.log10_p_value, exact.log10_p_value, 1e-9) << c.aa << " " << c.ab;
    // The added 1e-15 means that a tail far smaller than that is checked only for being
    // negligible, not for its digits.
    EXPECT_NEAR(locus.one_sided.deficit, tails.deficit, 1e-10 * tails.deficit + 1e-15) << c.aa;
    EXPECT_NEAR(locus.one_sided.excess, tails.excess, 1e-10 * tails.excess + 1e-15) << c.aa;
  }
}

// The MN blood groups of 1000 people: exact p 0.6557, mid-p 0.6331. With 489 heterozygotes
// against 496.4 expected, the deficit's one-sided p is below a half, the excess's above.
TEST(TwoAlleleLocusTest, GivesThePublishedFigures) {
  const SampleFigures mn = TestTwoAlleleLocus(298, 489, 213);
  EXPECT_NEAR(mn.exact.p_value, 0.6557, 5e-5);
  EXPECT_NEAR(mn.exact.mid_p_value, 0.6331, 5e-5);
  EXPECT_LT(mn.one_sided.deficit, 0.5);
  EXPECT_GT(mn.one_sided.excess, 0.5);
  // The observed table is counted in both tails, so their sum exceeds 1 by exactly its
  // probability.
  EXPECT_NEAR(mn.one_sided.deficit + mn.one_sided.excess - 1,
              static_cast<double>(PlainSums(298, 489, 213).observed), 1e-12);
}

TEST(TwoAlleleLocusTest, NothingToTestIsAResult) {
  const SampleFigures empty = TestTwoAlleleLocus(0, 0, 0);
  EXPECT_FALSE(empty.testable);
  EXPECT_EQ(empty.population, 0);
  // With one allele there is a single possible table, so p is exactly 1 and no heterozygotes are
  // expected.
  const SampleFigures monomorphic = TestTwoAlleleLocus(0, 0, 17);
  EXPECT_FALSE(monomorphic.testable);
  EXPECT_EQ(monomorphic.alleles_present, 1);
  EXPECT_EQ(monomorphic.heterozygosity.expected, 0);
  EXPECT_EQ(monomorphic.exact.p_value, 1);
}

}  // namespace
