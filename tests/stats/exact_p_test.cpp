#include "stats/engines/exact_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/fit_types.h"
#include "stats/pair_tables.h"

namespace {

AutosomalCounts Autosomal(int alleles, const std::vector<int64_t>& pairs) {
  AutosomalCounts counts;
  counts.allele_count = alleles;
  int position = 0;
  for (const int64_t count : pairs) counts.genotypes[++position] = count;
  return counts;
}

// Every table with the copies of `observed`, each from Levene's formula.
double PlainExact(const PairTable& observed) {
  PlainSum plain{LogLevene(observed)};
  EveryTableWithCopies(CopiesOf(observed), observed.alleles,
                       [&](const PairTable& table) { plain.Add(LogLevene(table)); });
  return static_cast<double>(plain.p);
}

// Samples whose families are large but whose tables matter only near their modes: the walk
// enumerates them in milliseconds, where a charge for every table would have sent them to
// random tables. The smaller ones are checked against every table.
TEST(ExactPlanTest, CheapEnumerationsAreEnumerated) {
  struct Case {
    int alleles;
    std::vector<int64_t> pairs;
    bool brute_force;
  };
  const Case cases[] = {
      // Three alleles, one of 2 copies: n = 10^4 and n = 10^8.
      {3, {0, 1, 1, 2500, 4999, 2499}, true},
      {3, {0, 1, 1, 25000000, 50000000, 24999998}, false},
      // Four alleles, two of 8 copies each (n = 200), and two of 16 copies each (n = 10^4).
      {4, {1, 1, 2, 3, 1, 2, 3, 45, 96, 46}, true},
      {4, {2, 3, 5, 4, 1, 6, 5, 2500, 4950, 2524}, false},
  };
  for (const Case& c : cases) {
    const AutosomalFit fit = FitAutosomal(Autosomal(c.alleles, c.pairs));
    EXPECT_EQ(fit.exact.method, ExactMethod::kEnumerated) << c.pairs.back();
    const PairTable observed = MakeTable(c.alleles, c.pairs);
    if (c.brute_force) {
      const double p = PlainExact(observed);
      EXPECT_NEAR(fit.exact.p_value, p, 1e-10 * p) << c.pairs.back();
    } else {
      // The work is the walk's, well below the number of tables.
      EXPECT_LT(PlanAutosomal(observed, {}).work, fit.exact.tables / 2) << c.pairs.back();
    }
  }
}

// The plans' work together stays within the budget by cutting the random tables of the
// sampled ones alike, to whole thousands; enumerations keep their work.
TEST(ExactPlanTest, FitWithinWorkCutsOnlyRandomTables) {
  ExactPlan enumerated{ExactMethod::kEnumerated, 40'000'000, 0, 0};
  ExactPlan sampled{ExactMethod::kSampled, 200'000'000, 100'000, 2'000};
  ExactPlan other{ExactMethod::kSampled, 100'000'000, 100'000, 1'000};
  ExactPlan* plans[] = {&enumerated, &sampled, &other};
  FitWithinWork(plans, 3, 160'000'000);
  EXPECT_EQ(enumerated.work, 40'000'000);
  EXPECT_EQ(sampled.tables, 40'000);
  EXPECT_EQ(other.tables, 40'000);
  EXPECT_LE(enumerated.work + sampled.work + other.work, 160'000'000);

  // Within the budget nothing changes; an enumeration over it leaves the fewest tables.
  ExactPlan small{ExactMethod::kSampled, 1'000'000, 100'000, 10};
  ExactPlan* one[] = {&small};
  FitWithinWork(one, 1, 160'000'000);
  EXPECT_EQ(small.tables, 100'000);
  ExactPlan big{ExactMethod::kEnumerated, 300'000'000, 0, 0};
  ExactPlan* two[] = {&big, &small};
  FitWithinWork(two, 2, 160'000'000);
  EXPECT_EQ(small.tables, kFewestRandomTables);
}

// Five alleles in both sexes at the largest sizes cost more than a fit may spend: both tests
// draw fewer random tables, and the standard errors are those of the tables drawn.
TEST(ExactPlanTest, FewerRandomTablesShowInTheStandardError) {
  XLinkedCounts counts;
  counts.allele_count = 5;
  const int64_t males[] = {214748364, 214748364, 214748364, 214748364, 214748367};
  const int64_t females[] = {42949672, 85899345, 85899345, 85899345, 85899345,
                             42949672, 85899345, 85899345, 85899345, 42949672,
                             85899345, 85899345, 42949672, 85899345, 42949671};
  for (int i = 1; i <= 5; ++i) counts.males[i] = males[i - 1] / 1000;
  for (int i = 1; i <= 15; ++i) counts.females[i] = females[i - 1] / 1000;
  const XLinkedFit fit = FitXLinked(counts);
  for (const ExactTest& exact : {fit.exact, fit.females_only.exact}) {
    ASSERT_EQ(exact.method, ExactMethod::kSampled);
    EXPECT_LT(exact.tables, kRandomTables);
    EXPECT_GE(exact.tables, kFewestRandomTables);
    EXPECT_EQ(exact.tables % 1000, 0);
    const double draws = static_cast<double>(exact.tables);
    EXPECT_DOUBLE_EQ(exact.standard_error, std::sqrt(exact.p_value * (1 - exact.p_value) / draws));
  }
  // Alone, the same females are tested at full precision.
  const AutosomalFit alone = FitAutosomal({5, counts.females});
  EXPECT_EQ(alone.exact.tables, kRandomTables);
}

// The options: another seed gives another estimate of the same p, the same seed the same one;
// the number of random tables and the enumeration budget are the caller's.
TEST(ExactOptionsTest, SeedTablesAndBudgetAreTheCallers) {
  const PairTable observed = MakeTable(3, {20, 35, 25, 30, 40, 30});
  const ExactTest exact = ExactAutosomal(observed);
  EXPECT_EQ(exact.method, ExactMethod::kEnumerated);
  ExactOptions options;
  options.enumeration_budget = 0;
  options.random_tables = 20000;
  const ExactTest first = ExactAutosomal(observed, options);
  EXPECT_EQ(first.method, ExactMethod::kSampled);
  EXPECT_EQ(first.tables, 20000);
  EXPECT_EQ(ExactAutosomal(observed, options).p_value, first.p_value);
  options.seed = 12345;
  const ExactTest second = ExactAutosomal(observed, options);
  EXPECT_NE(second.p_value, first.p_value);
  for (const ExactTest& sampled : {first, second}) {
    EXPECT_NEAR(sampled.p_value, exact.p_value, 4 * sampled.standard_error + 1e-12);
  }
}

}  // namespace
