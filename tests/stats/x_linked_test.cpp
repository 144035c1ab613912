// The joint X-linked test: FitXLinked's figures, its enumeration against a filter over every
// sample of both sexes, and its random tables against the enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stats/engines/random_tables.h"
#include "stats/engines/table_enumeration.h"
#include "stats/engines/x_linked_pair.h"
#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/genotype_table.h"

namespace {

XLinkedCounts Counts(int alleles, const std::vector<int64_t>& males,
                     const std::vector<int64_t>& females) {
  XLinkedCounts counts;
  counts.allele_count = alleles;
  for (int i = 1; i <= static_cast<int>(males.size()); ++i) {
    counts.males[i] = males[static_cast<std::size_t>(i - 1)];
  }
  for (int i = 1; i <= static_cast<int>(females.size()); ++i) {
    counts.females[i] = females[static_cast<std::size_t>(i - 1)];
  }
  return counts;
}

XTable MakeXTable(int alleles, const std::vector<int64_t>& males,
                  const std::vector<int64_t>& females) {
  XTable table;
  table.females.alleles = alleles;
  int position = 0;
  for (int i = 1; i <= alleles; ++i) {
    table.males[i] = males[static_cast<std::size_t>(i - 1)];
    for (int j = i; j <= alleles; ++j) {
      table.females.pairs[i][j] = females[static_cast<std::size_t>(position++)];
      table.females.pairs[j][i] = table.females.pairs[i][j];
    }
  }
  return table;
}

// Males 30 A and 70 B, females 36 AA, 48 AB, 16 BB: the females alone are in equilibrium, but
// their allele frequencies (0.6, 0.4) are not the males' (0.3, 0.7).
TEST(FitXLinkedTest, DifferentFrequenciesInTheSexesAreDetected) {
  const XLinkedFit fit = FitXLinked(Counts(2, {30, 70}, {36, 48, 16}));
  ASSERT_TRUE(fit.testable);
  EXPECT_EQ(fit.males, 100);
  EXPECT_EQ(fit.females, 100);
  EXPECT_EQ(fit.alleles_present, 2);
  // p_A = (30 + 120) / 300 = 0.5
  EXPECT_DOUBLE_EQ(fit.expected_males[1], 50);
  EXPECT_DOUBLE_EQ(fit.expected_males[2], 50);
  EXPECT_DOUBLE_EQ(fit.expected_females[1], 25);
  EXPECT_DOUBLE_EQ(fit.expected_females[2], 50);
  EXPECT_DOUBLE_EQ(fit.expected_females[3], 25);
  EXPECT_EQ(fit.chi_square.degrees_of_freedom, 2);
  EXPECT_NEAR(fit.chi_square.statistic, 24.16, 0.05);
  EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated);
  EXPECT_EQ(fit.exact.tables, 3851);
  EXPECT_NEAR(fit.exact.p_value, 5.355e-6, 0.0005e-6);
  EXPECT_TRUE(fit.females_only.testable);
  EXPECT_NEAR(fit.females_only.exact.p_value, 1, 1e-12);
}

TEST(FitXLinkedTest, SameFrequenciesInTheSexesFit) {
  const XLinkedFit fit = FitXLinked(Counts(2, {60, 40}, {36, 48, 16}));
  ASSERT_TRUE(fit.testable);
  EXPECT_NEAR(fit.chi_square.statistic, 0, 1e-12);
  EXPECT_NEAR(fit.exact.p_value, 1, 1e-12);
}

struct EdgeCase {
  const char* name;
  int alleles;
  std::vector<int64_t> males;
  std::vector<int64_t> females;
  bool testable;
  int present;
  int degrees_of_freedom;
};

const EdgeCase kEdgeCases[] = {
    {"MalesOnly", 2, {30, 70}, {0, 0, 0}, false, 2, 0},
    {"OneAllele", 2, {30, 0}, {50, 0, 0}, false, 1, 0},
    {"NobodyCounted", 2, {0, 0}, {0, 0, 0}, false, 0, 0},
    // An allele carried by males only: the females' own test has nothing to test.
    {"AlleleOnlyInMales", 2, {30, 70}, {100, 0, 0}, true, 2, 2},
    {"AlleleNobodyCarries", 3, {30, 70, 0}, {36, 48, 0, 16, 0, 0}, true, 2, 2},
    // Without males the joint test is the females' test: 1 degree of freedom for 2 alleles.
    {"FemalesOnly", 2, {0, 0}, {36, 48, 16}, true, 2, 1},
    {"ThreeAlleles", 3, {10, 20, 30}, {5, 6, 7, 8, 9, 10}, true, 3, 5},
};

class FitXLinkedEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(FitXLinkedEdgeTest, GivesNumbersNotNaN) {
  const EdgeCase& c = GetParam();
  const XLinkedFit fit = FitXLinked(Counts(c.alleles, c.males, c.females));
  EXPECT_EQ(fit.testable, c.testable);
  EXPECT_EQ(fit.alleles_present, c.present);
  EXPECT_EQ(fit.chi_square.degrees_of_freedom, c.degrees_of_freedom);
  for (const double value : {fit.chi_square.statistic, fit.chi_square.p_value, fit.exact.p_value,
                             fit.females_only.exact.p_value, fit.females_only.heterozygosity.f}) {
    EXPECT_TRUE(std::isfinite(value));
  }
  for (int i = 1; i <= c.alleles; ++i) EXPECT_TRUE(std::isfinite(fit.expected_males[i]));
  for (int i = 1; i <= c.alleles * (c.alleles + 1) / 2; ++i) {
    EXPECT_TRUE(std::isfinite(fit.expected_females[i]));
  }
  if (!c.testable) {
    EXPECT_EQ(fit.exact.p_value, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, FitXLinkedEdgeTest, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(FitXLinkedTest, WithoutMalesTheJointTestIsTheFemalesTest) {
  const XLinkedFit fit = FitXLinked(Counts(3, {0, 0, 0}, {5, 6, 7, 8, 9, 10}));
  EXPECT_NEAR(fit.exact.p_value, fit.females_only.exact.p_value, 1e-12);
  EXPECT_NEAR(fit.chi_square.statistic, fit.females_only.chi_square.statistic, 1e-9);
}

// Every split of the males and every female table of the same sizes, filtered by the allele
// totals: obviously right, and slow.
void EverySample(int k, int64_t males, int64_t females,
                 const std::function<void(const XTable&)>& visit) {
  const int cells = k + k * (k + 1) / 2;
  std::vector<int64_t> values(static_cast<std::size_t>(cells), 0);
  std::function<void(int, int64_t)> place = [&](int cell, int64_t left) {
    const bool last_male = cell == k - 1;
    const bool last = cell == cells - 1;
    if (last_male || last) {
      values[static_cast<std::size_t>(cell)] = left;
      if (last) {
        std::vector<int64_t> male(values.begin(), values.begin() + k);
        std::vector<int64_t> female(values.begin() + k, values.end());
        visit(MakeXTable(k, male, female));
      } else {
        place(cell + 1, females);
      }
      return;
    }
    for (int64_t c = 0; c <= left; ++c) {
      values[static_cast<std::size_t>(cell)] = c;
      place(cell + 1, left - c);
    }
  };
  place(0, males);
}

struct SampleCase {
  int alleles;
  std::vector<int64_t> males;
  std::vector<int64_t> females;
};

const SampleCase kSmallSamples[] = {
    {2, {3, 1}, {1, 2, 1}},
    {2, {0, 4}, {3, 0, 2}},
    {3, {1, 2, 1}, {1, 0, 1, 1, 1, 0}},
    {3, {2, 0, 1}, {0, 1, 1, 0, 1, 1}},
    {3, {0, 0, 3}, {2, 0, 0, 2, 0, 0}},
};

TEST(EnumerateXLinkedTest, MatchesEverySampleOfBothSexesFiltered) {
  for (const SampleCase& c : kSmallSamples) {
    const XTable observed = MakeXTable(c.alleles, c.males, c.females);
    TAlleleTallies totals = CopiesOf(observed.females);
    int64_t males = 0;
    int64_t females = 0;
    for (int i = 1; i <= c.alleles; ++i) {
      totals[i] += observed.males[i];
      males += observed.males[i];
    }
    for (const int64_t f : c.females) females += f;
    const long double observed_log_p = LogJoint(observed);
    int64_t tables = 0;
    long double p = 0;
    EverySample(c.alleles, males, females, [&](const XTable& sample) {
      TAlleleTallies sample_totals = CopiesOf(sample.females);
      for (int i = 1; i <= c.alleles; ++i) sample_totals[i] += sample.males[i];
      if (!(sample_totals == totals)) return;
      ++tables;
      const long double log_p = LogJoint(sample);
      if (log_p <= observed_log_p + std::log1p(1e-9L)) p += std::exp(log_p);
    });
    const ExactTest test = EnumerateXLinked(observed);
    EXPECT_EQ(test.tables, tables) << c.alleles << " alleles";
    EXPECT_NEAR(test.p_value, static_cast<double>(p), 1e-12 * static_cast<double>(p));
  }
}

// Samples whose female families outgrow their windows, near and far from the equilibrium, and
// three alleles with smaller families.
const SampleCase kLargerSamples[] = {
    {2, {300, 500}, {30, 240, 530}},
    {2, {400, 400}, {200, 0, 400}},
    {3, {3, 6, 12}, {2, 6, 8, 8, 16, 25}},
    {3, {0, 0, 20}, {15, 0, 0, 20, 0, 25}},
};

TEST(EnumerateXLinkedTest, MatchesEverySampleWithTheTotals) {
  for (const SampleCase& c : kLargerSamples) {
    const XTable observed = MakeXTable(c.alleles, c.males, c.females);
    PlainSum plain{LogJoint(observed)};
    EverySampleWithTotals(TotalsOf(observed), c.alleles,
                          [&](const XTable& sample) { plain.Add(LogJoint(sample)); });
    const ExactTest test = EnumerateXLinked(observed);
    EXPECT_EQ(test.tables, plain.tables) << c.alleles << " alleles";
    const double p = static_cast<double>(plain.p);
    EXPECT_NEAR(test.p_value, p, 1e-10 * p) << c.alleles << " alleles, p " << p;
    EXPECT_NEAR(test.mid_p_value, static_cast<double>(plain.MidP()), 1e-10 * p)
        << c.alleles << " alleles";
    EXPECT_NEAR(test.log10_p_value, std::log10(p), 1e-10) << c.alleles << " alleles";
  }
}

const SampleCase kSampledCases[] = {
    {2, {30, 70}, {36, 48, 16}},
    {2, {12, 9}, {4, 10, 7}},
    {3, {10, 20, 30}, {5, 6, 7, 8, 9, 10}},
    {3, {2, 5, 1}, {1, 2, 0, 3, 1, 2}},
    {4, {8, 6, 5, 4}, {2, 3, 2, 1, 2, 2, 1, 1, 2, 1}},
};

TEST(SampleXLinkedTest, AgreesWithTheEnumerationWithinThreeStandardErrors) {
  for (const SampleCase& c : kSampledCases) {
    const XTable observed = MakeXTable(c.alleles, c.males, c.females);
    const ExactTest enumerated = EnumerateXLinked(observed);
    const ExactTest sampled = SampleXLinked(observed, kRandomTables);
    EXPECT_EQ(sampled.method, ExactMethod::kSampled);
    const double se = std::sqrt(enumerated.p_value * (1 - enumerated.p_value) / kRandomTables);
    EXPECT_NEAR(sampled.p_value, enumerated.p_value, 3 * se + 1e-12)
        << c.alleles << " alleles, enumerated p " << enumerated.p_value;
    const double mid_se =
        std::sqrt(enumerated.mid_p_value * (1 - enumerated.mid_p_value) / kRandomTables);
    EXPECT_NEAR(sampled.mid_p_value, enumerated.mid_p_value, 3 * mid_se + 1e-12)
        << c.alleles << " alleles, enumerated mid-p " << enumerated.mid_p_value;
  }
  const XTable observed = MakeXTable(3, {10, 20, 30}, {5, 6, 7, 8, 9, 10});
  EXPECT_EQ(SampleXLinked(observed, 20000).p_value, SampleXLinked(observed, 20000).p_value);
}

struct LargeCase {
  const char* name;
  int alleles;
  std::vector<int64_t> males;
  std::vector<int64_t> females;
};

// Both sexes together at the largest population, 2^31 - 1.
const LargeCase kLargeCases[] = {
    {"TwoAlleles", 2, {400000000, 673741823}, {160000000, 480000000, 433741824}},
    {"FiveAlleles",
     5,
     {100000000, 100000000, 100000000, 100000000, 100000000},
     {40000000, 80000000, 80000000, 80000000, 80000000, 40000000, 80000000, 80000000, 80000000,
      40000000, 80000000, 80000000, 40000000, 80000000, 687483647}},
    {"FiveAllelesFourRare",
     5,
     {1, 0, 2, 1, 1073741823},
     {0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 2, 1073741814}},
};

class FitXLinkedLargeTest : public testing::TestWithParam<LargeCase> {};

TEST_P(FitXLinkedLargeTest, GivesFiniteFiguresQuickly) {
  const LargeCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  const XLinkedFit fit = FitXLinked(Counts(c.alleles, c.males, c.females));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(fit.males + fit.females, 2147483647);
  ASSERT_TRUE(fit.testable);
  EXPECT_TRUE(fit.exact.p_value >= 0 && fit.exact.p_value <= 1);
  EXPECT_TRUE(fit.chi_square.p_value >= 0 && fit.chi_square.p_value <= 1);
  EXPECT_TRUE(fit.females_only.exact.p_value >= 0 && fit.females_only.exact.p_value <= 1);
  // A release build needs well under a second; checked builds are several times slower.
  EXPECT_LT(seconds, 10);
}

INSTANTIATE_TEST_SUITE_P(Largest, FitXLinkedLargeTest, testing::ValuesIn(kLargeCases),
                         [](const testing::TestParamInfo<LargeCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace

// The two-allele joint test by male splits, against every sample with the same totals summed
// from the formula: p, mid-p (ties counted half), log10 p and the number of samples.
const SampleCase kPairSamples[] = {
    {2, {3, 1}, {1, 2, 1}},
    {2, {0, 4}, {3, 0, 2}},
    {2, {0, 0}, {0, 4, 2}},  // no males: the females' test, two tables tied
    {2, {1, 0}, {0, 0, 1}},  // one male, one female
    {2, {7, 2}, {0, 5, 0}},
    {2, {12, 9}, {4, 10, 7}},
    {2, {30, 70}, {36, 48, 16}},
    {2, {60, 40}, {36, 48, 16}},
    {2, {300, 500}, {30, 240, 530}},
    {2, {400, 400}, {200, 0, 400}},
    {2, {2, 998}, {0, 3, 497}},
    {2, {47, 2}, {261, 20, 1}},  // the common allele first, and far from its rows' middle
    {2, {2, 47}, {1, 20, 261}},
    // Two females beside many males: rows of one to three tables, some counted whole.
    {2, {39, 58}, {0, 0, 2}},
    {2, {640678, 353159}, {1, 0, 2}},
};

TEST(XLinkedPairExactTest, MatchesEverySampleWithTheTotals) {
  for (const SampleCase& c : kPairSamples) {
    const XTable observed = MakeXTable(2, c.males, c.females);
    PlainSum plain{LogJoint(observed)};
    EverySampleWithTotals(TotalsOf(observed), 2,
                          [&](const XTable& sample) { plain.Add(LogJoint(sample)); });
    const ExactTest test =
        XLinkedPairExact({c.males[0], c.males[1], c.females[0], c.females[1], c.females[2]});
    const double p = static_cast<double>(plain.p);
    EXPECT_EQ(test.method, ExactMethod::kEnumerated);
    EXPECT_EQ(test.tables, plain.tables) << c.males[0] << " " << c.females[0];
    EXPECT_NEAR(test.p_value, p, 1e-11 * p) << c.males[0] << " " << c.females[0];
    EXPECT_NEAR(test.mid_p_value, static_cast<double>(plain.MidP()), 1e-11 * p)
        << c.males[0] << " " << c.females[0];
    EXPECT_NEAR(test.log10_p_value, std::log10(p), 1e-11) << c.males[0] << " " << c.females[0];
  }
}

// An established tool's figures for males 2000 A and 3000 a with females 11250 AA, 22500 Aa,
// 11250 aa: the females are in equilibrium, their allele frequency is not the males'.
TEST(XLinkedPairExactTest, GivesThePublishedFigures) {
  const XLinkedFit fit = FitXLinked(Counts(2, {2000, 3000}, {11250, 22500, 11250}));
  EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated);
  EXPECT_NEAR(fit.exact.p_value, 3.713e-42, 0.0005e-42);
  EXPECT_NEAR(fit.chi_square.p_value, 7.106e-42, 0.0005e-42);
  EXPECT_NEAR(fit.exact.log10_p_value, std::log10(3.7132505575e-42), 1e-9);
  EXPECT_NEAR(fit.females_only.exact.p_value, 1, 1e-12);
}

// From about 1.4 million females of two common alleles on, the rows are summed by their smooth
// parts between exactly walked rows and their own local parts; walked table by table, the same
// samples give the same p. With the local parts averaged over the lattice (as beyond ten
// million crossing rows, where it moves log10 p by about 1e-9) the few thousand rows here
// still give log10 p within 1e-4.
TEST(XLinkedPairExactTest, SmoothPathAgreesWithEveryRowWalked) {
  const XLinkedPair cases[] = {
      {792000, 808000, 400000, 800000, 400000},    // the sexes' frequencies differ
      {800000, 800000, 408000, 784000, 408000},    // a deficit of heterozygotes
      {798400, 801600, 400800, 798400, 400800},    // p near 1e-6
      {1600000, 1600000, 392000, 816000, 392000},  // an excess, more males
  };
  for (const XLinkedPair& c : cases) {
    const ExactTest walked = XLinkedPairExact(c, PairRows::kEachRowWalked);
    const ExactTest smooth = XLinkedPairExact(c, PairRows::kEachLocalPart);
    const ExactTest averaged = XLinkedPairExact(c, PairRows::kAverageLattice);
    ASSERT_LT(walked.log10_p_value, -2) << c.males_first;
    EXPECT_NEAR(smooth.log10_p_value, walked.log10_p_value, 1e-11 * -walked.log10_p_value + 5e-12)
        << c.males_first << " " << c.first_homozygotes;
    EXPECT_NEAR(smooth.mid_p_value, walked.mid_p_value, 1e-10 * walked.mid_p_value);
    EXPECT_NEAR(averaged.log10_p_value, walked.log10_p_value, 1e-4)
        << c.males_first << " " << c.first_homozygotes;
  }
}

// Every sample of up to 22 males and 6 females, against the plain sum over every sample with
// its totals: small samples tie often, and the tops of neighbouring male splits zigzag
// (the female copies change parity from one split to the next), so that a search over the
// splits that assumes one peak, or ties sought next to it only, goes wrong there.
TEST(XLinkedPairExactTest, EverySmallSampleMatchesThePlainSum) {
  auto log_factorial = [](int64_t n) { return std::lgamma(static_cast<long double>(n) + 1); };
  int wrong = 0;
  for (int64_t males = 0; males <= 22; ++males) {
    for (int64_t females = 1; females <= 6; ++females) {
      for (int64_t first_males = 0; first_males <= males; ++first_males) {
        for (int64_t aa = 0; aa <= females; ++aa) {
          for (int64_t ab = 0; aa + ab <= females; ++ab) {
            const int64_t bb = females - aa - ab;
            const int64_t copies = first_males + 2 * aa + ab;  // of the first allele
            if (copies == 0 || copies == males + 2 * females) continue;
            // ln P of `m` first-allele males and `h` heterozygous females, up to a constant.
            auto log_p = [&](int64_t m, int64_t h) {
              const int64_t female_copies = copies - m;
              const int64_t x = (female_copies - h) / 2;
              return -log_factorial(m) - log_factorial(males - m) - log_factorial(x) -
                     log_factorial(h) - log_factorial(females - x - h) +
                     static_cast<long double>(h) * std::log(2.0L);
            };
            const long double observed = log_p(first_males, ab);
            long double total = 0;
            long double p = 0;
            long double ties = 0;
            for (int64_t m = 0; m <= males; ++m) {
              for (int64_t h = 0; h <= 2 * females; ++h) {
                const int64_t female_copies = copies - m;
                if (female_copies < h || (female_copies - h) % 2 != 0) continue;
                if ((female_copies - h) / 2 + h > females) continue;
                const long double value = log_p(m, h);
                const long double weight = std::exp(value - observed);
                total += weight;
                if (value <= observed + 1e-9L) p += weight;
                if (std::fabs(value - observed) <= 1e-9L) ties += weight;
              }
            }
            const double plain_p = static_cast<double>(p / total);
            const double plain_mid = static_cast<double>((p - ties / 2) / total);
            const ExactTest test = XLinkedPairExact({first_males, males - first_males, aa, ab, bb});
            if (std::fabs(test.p_value - plain_p) > 1e-11 * plain_p ||
                std::fabs(test.mid_p_value - plain_mid) > 1e-11 * plain_p) {
              if (++wrong <= 5) {
                ADD_FAILURE() << first_males << " " << males - first_males << " " << aa << " " << ab
                              << " " << bb << ": p " << test.p_value << " (" << plain_p
                              << "), mid-p " << test.mid_p_value << " (" << plain_mid << ")";
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct SlowPair {
  const char* name;
  XLinkedPair counts;
};

// At the largest sizes, 2^31 - 1 of each sex, near and far from the equilibrium, and the
// slowest found by a search over sizes, allele frequencies and deviations: all exact.
const SlowPair kSlowPairs[] = {
    {"Equilibrium", {1073741823, 1073741824, 536870912, 1073741823, 536870912}},
    {"SexesDiffer", {1063741823, 1083741824, 536870912, 1073741823, 536870912}},
    {"Deficit", {1073741823, 1073741824, 537870912, 1071741823, 537870912}},
    {"FarDeficit", {1073741823, 1073741824, 546870912, 1053741823, 546870912}},
    {"RareAllele", {100000000, 2047483647, 10000000, 180000000, 1957483647}},
    {"NoHeterozygotes", {707000, 693000, 5000000, 0, 5000000}},
    {"RareFarOut", {23999, 9976001, 1294503, 6000928, 2140188216}},
};

TEST(XLinkedPairExactTest, LargestSamplesAreExactWithinTheirBudget) {
  for (const SlowPair& c : kSlowPairs) {
    XLinkedCounts counts;
    counts.allele_count = 2;
    counts.males[1] = c.counts.males_first;
    counts.males[2] = c.counts.males_second;
    counts.females[1] = c.counts.first_homozygotes;
    counts.females[2] = c.counts.heterozygotes;
    counts.females[3] = c.counts.second_homozygotes;
    const auto start = std::chrono::steady_clock::now();
    const XLinkedFit fit = FitXLinked(counts);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated) << c.name;
    EXPECT_TRUE(fit.exact.log10_p_value <= 0 && std::isfinite(fit.exact.log10_p_value)) << c.name;
    EXPECT_TRUE(fit.exact.p_value >= 0 && fit.exact.p_value <= 1) << c.name;
    // A release build takes a tenth of a second or so; checked builds are several times slower.
    EXPECT_LT(seconds, 10) << c.name;
  }
}

// Far out, where the tails of most of the 2^31 rows end at their families' ends, the joint test
// would walk every row: random tables instead, as the budget asks.
TEST(XLinkedPairExactTest, BeyondItsBudgetTheJointTestSamples) {
  const XLinkedFit fit =
      FitXLinked(Counts(2, {1073741823, 1073741824}, {1020054732, 107374182, 1020054733}));
  EXPECT_EQ(fit.exact.method, ExactMethod::kSampled);
  EXPECT_EQ(fit.exact.p_value, 0);
  EXPECT_FALSE(XLinkedPairExactWithin({1073741823, 1073741824, 1020054732, 107374182, 1020054733},
                                      kEnumerationBudget));
}

// The plan with its test beside it gives what the work and the test give alone: the test walked
// first with its probes recorded (few crossing rows), probed first (many, or smooth), no
// crossing rows, and a plan beyond its budget, which runs no test.
TEST(XLinkedPairExactTest, PlanBesideItsTestGivesEachAsAlone) {
  const struct {
    XLinkedPair counts;
    int64_t budget;
  } cases[] = {
      {{3, 5, 1, 2, 1}, kEnumerationBudget},
      {{0, 9, 0, 1, 8}, kEnumerationBudget},
      {{9, 13, 0, 3, 3}, kEnumerationBudget},
      {{12, 988, 0, 20, 980}, kEnumerationBudget},
      {{40, 960, 10, 30, 960}, kEnumerationBudget},
      {{300, 700, 60, 500, 440}, kEnumerationBudget},
      {{30000, 70000, 10000, 40000, 50000}, kEnumerationBudget},
      {{100000000, 2047483647, 10000000, 180000000, 1957483647}, kEnumerationBudget},
      {{300, 700, 60, 500, 440}, 1000},
  };
  for (const auto& c : cases) {
    const XLinkedPair& o = c.counts;
    const PlannedPair planned = PlanXLinkedPair(o, c.budget, 1'000'000);
    const int64_t work = XLinkedPairWork(o);
    EXPECT_EQ(planned.work, work) << o.males_first << " " << o.males_second;
    if (work > c.budget) {
      EXPECT_FALSE(planned.test);
      continue;
    }
    const std::optional<ExactTest> alone =
        XLinkedPairExactWithin(o, std::max<int64_t>(4 * work, 1'000'000));
    ASSERT_EQ(planned.test.has_value(), alone.has_value()) << o.males_first;
    if (!alone) continue;
    EXPECT_EQ(planned.test->p_value, alone->p_value) << o.males_first << " " << o.males_second;
    EXPECT_EQ(planned.test->mid_p_value, alone->mid_p_value) << o.males_first;
    EXPECT_EQ(planned.test->log10_p_value, alone->log10_p_value) << o.males_first;
    EXPECT_EQ(planned.test->tables, alone->tables) << o.males_first;
  }
}
