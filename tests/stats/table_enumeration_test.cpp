#include "stats/engines/table_enumeration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/genotype_table.h"
#include "stats/pair_tables.h"

namespace {

// Calls `visit` with every genotype table (pair order) of n individuals and k alleles.
void EveryTable(int alleles, int64_t n, const std::function<void(const PairTable&)>& visit) {
  const int cells = alleles * (alleles + 1) / 2;
  std::vector<int64_t> counts(static_cast<std::size_t>(cells), 0);
  std::function<void(int, int64_t)> place = [&](int cell, int64_t left) {
    if (cell == cells - 1) {
      counts[static_cast<std::size_t>(cell)] = left;
      visit(MakeTable(alleles, counts));
      return;
    }
    for (int64_t c = 0; c <= left; ++c) {
      counts[static_cast<std::size_t>(cell)] = c;
      place(cell + 1, left - c);
    }
  };
  place(0, n);
}

struct PlainResult {
  int64_t tables = 0;
  double p = 0;
  double mid_p = 0;
};

// Every table of the population, filtered by its allele copies: obviously right, and slow.
PlainResult PlainExact(const PairTable& observed) {
  const TAlleleTallies copies = CopiesOf(observed);
  int64_t n = 0;
  for (int i = 1; i <= observed.alleles; ++i) n += copies[i];
  n /= 2;
  const long double observed_log_p = LogLevene(observed);
  PlainSum plain{observed_log_p};
  EveryTable(observed.alleles, n, [&](const PairTable& table) {
    if (CopiesOf(table) == copies) plain.Add(LogLevene(table));
  });
  return {plain.tables, static_cast<double>(plain.p), static_cast<double>(plain.MidP())};
}

struct SmallCase {
  int alleles;
  std::vector<int64_t> pairs;
};

const SmallCase kSmallCases[] = {
    {3, {1, 1, 1, 1, 1, 1}},
    {3, {3, 0, 0, 3, 0, 2}},
    {3, {0, 2, 2, 0, 2, 0}},
    {3, {0, 0, 0, 4, 3, 1}},
    {3, {2, 1, 0, 0, 4, 1}},
    {4, {1, 0, 1, 0, 1, 1, 0, 0, 1, 1}},
    {4, {0, 2, 0, 0, 0, 1, 1, 2, 0, 0}},
    {4, {2, 0, 0, 0, 2, 0, 0, 2, 0, 0}},
    {5, {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
    {5, {0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}},
    {5, {0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
};

TEST(EnumerateAutosomalTest, MatchesEveryTableOfThePopulationFiltered) {
  for (const SmallCase& c : kSmallCases) {
    const PairTable observed = MakeTable(c.alleles, c.pairs);
    const PlainResult plain = PlainExact(observed);
    const ExactTest test = EnumerateAutosomal(observed);
    EXPECT_EQ(test.tables, plain.tables) << c.alleles << " alleles";
    EXPECT_NEAR(test.p_value, plain.p, 1e-12 * plain.p) << c.alleles << " alleles";
    // Alleles with the same copies make tables tie: the mid-p counts them half.
    EXPECT_NEAR(test.mid_p_value, plain.mid_p, 1e-12 * plain.p) << c.alleles << " alleles";
    EXPECT_NEAR(test.log10_p_value, std::log10(plain.p), 1e-12) << c.alleles << " alleles";
    EXPECT_EQ(test.method, ExactMethod::kEnumerated);
    const int64_t work = AutosomalEnumerationWork(CopiesOf(observed), c.alleles,
                                                  std::numeric_limits<int64_t>::max());
    EXPECT_GE(work, test.tables);
  }
}

struct PublishedCase {
  const char* source;
  int alleles;
  std::vector<int64_t> pairs;
  int64_t tables;
  double p;
};

const PublishedCase kPublishedCases[] = {
    // 279 bowhead whales (Morin et al. 2012).
    {"bowhead", 3, {83, 49, 74, 18, 34, 21}, 204350, 0.098767},
    // 45 individuals, four alleles (Louis and Dempster 1987).
    {"Louis-Dempster", 4, {0, 3, 5, 3, 1, 18, 7, 1, 5, 2}, 162365, 0.017442},
};

TEST(EnumerateAutosomalTest, GivesThePublishedFigures) {
  for (const PublishedCase& c : kPublishedCases) {
    const ExactTest test = EnumerateAutosomal(MakeTable(c.alleles, c.pairs));
    EXPECT_EQ(test.tables, c.tables) << c.source;
    EXPECT_NEAR(test.p_value, c.p, 5e-7) << c.source;
  }
}

struct CopiesCase {
  const char* name;
  int alleles;
  std::vector<int64_t> pairs;
};

// Samples large enough that the families of the last two alleles outgrow their windows, so
// that the sums reach into the tails: near equilibrium, with a deficit and an excess of
// heterozygotes, and all homozygotes (p far below 1e-100, and below the smallest double).
const CopiesCase kCopiesCases[] = {
    {"NearEquilibrium", 3, {1, 19, 19, 170, 341, 170}},
    {"HeterozygoteDeficit", 3, {10, 10, 10, 255, 180, 255}},
    {"HeterozygoteExcess", 3, {0, 20, 20, 100, 480, 100}},
    {"AllHomozygotes", 3, {20, 0, 0, 350, 0, 350}},
    // p about 2e-360: it reads 0, log10 p holds.
    {"AllHomozygotesBelowTheSmallestDouble", 3, {30, 0, 0, 500, 0, 500}},
    {"FourAlleles", 4, {0, 1, 2, 3, 1, 3, 4, 152, 291, 161}},
    {"FourAllelesAllHomozygotes", 4, {3, 0, 0, 0, 5, 0, 0, 300, 0, 310}},
    // Families small enough to be walked whole.
    {"SmallFamilies", 3, {6, 38, 50, 56, 150, 100}},
    {"SmallFamiliesAllHomozygotes", 3, {50, 0, 0, 150, 0, 200}},
};

TEST(EnumerateAutosomalTest, MatchesEveryTableWithTheCopies) {
  for (const CopiesCase& c : kCopiesCases) {
    const PairTable observed = MakeTable(c.alleles, c.pairs);
    PlainSum plain{LogLevene(observed)};
    EveryTableWithCopies(CopiesOf(observed), c.alleles,
                         [&](const PairTable& table) { plain.Add(LogLevene(table)); });
    const ExactTest test = EnumerateAutosomal(observed);
    EXPECT_EQ(test.tables, plain.tables) << c.name;
    const double p = static_cast<double>(plain.p);
    EXPECT_NEAR(test.p_value, p, 1e-10 * p) << c.name;
    EXPECT_NEAR(test.mid_p_value, static_cast<double>(plain.MidP()), 1e-10 * p) << c.name;
    EXPECT_NEAR(test.log10_p_value, static_cast<double>(std::log10(plain.p)), 1e-9) << c.name;
  }
}

TEST(EnumerationWorkTest, StopsCountingPastTheLimit) {
  TAlleleTallies copies;
  for (int i = 1; i <= 5; ++i) copies[i] = 858993458;  // 5 alleles, n = 2^31 - 1... nearly
  EXPECT_GT(AutosomalEnumerationWork(copies, 5, 1000000), 1000000);
  TAlleleTallies bowhead = CopiesOf(MakeTable(3, {83, 49, 74, 18, 34, 21}));
  const int64_t work = AutosomalEnumerationWork(bowhead, 3, std::numeric_limits<int64_t>::max());
  EXPECT_GT(work, 204350);
  EXPECT_EQ(AutosomalEnumerationWork(bowhead, 3, work), work);
  EXPECT_GT(AutosomalEnumerationWork(bowhead, 3, work - 1), work - 1);
}

// Three X-linked alleles may pass the limit on the number of their families alone; the count
// up to the limit is the same as without it wherever the work is within it, at the work
// itself and one step below.
TEST(EnumerationWorkTest, XLinkedThreeAllelesAtTheLimit) {
  const struct {
    int64_t males;
    int64_t copies[3];
  } cases[] = {
      {20, {5, 9, 26}},  {40, {1, 30, 49}},      {60, {12, 30, 78}},
      {0, {10, 20, 30}}, {990, {68, 330, 2573}},
  };
  for (const auto& c : cases) {
    XTotals totals;
    totals.males = c.males;
    for (int i = 1; i <= 3; ++i) totals.copies[i] = c.copies[i - 1];
    const int64_t work = XLinkedEnumerationWork(totals, 3, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(XLinkedEnumerationWork(totals, 3, work), work) << c.males;
    EXPECT_GT(XLinkedEnumerationWork(totals, 3, work - 1), work - 1) << c.males;
    EXPECT_GT(XLinkedEnumerationWork(totals, 3, work / 8), work / 8) << c.males;
  }
}

}  // namespace
