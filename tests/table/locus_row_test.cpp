// The figures of a row against every table summed: the exact p, the mid-p, the one-sided p of
// two alleles and -log10 p (far below the smallest double too), the X-linked joint, females'
// and equal-frequency p; and the random tables of many alleles, seeded from the locus alone.
#include "table/locus_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::Rows;
using table_test::RunOnText;

// A printed figure of six significant digits against the plain sum.
void ExpectFigure(const Rows& rows, std::size_t row, const std::string& column,
                  long double expected) {
  const double printed = rows.Number(row, column);
  EXPECT_NEAR(printed, static_cast<double>(expected),
              5e-6 * std::fabs(static_cast<double>(expected)) + 1e-12)
      << "row " << row << ", " << column << " " << rows.Text(row, column);
}

struct TwoAlleleSums {
  PlainSum exact;
  long double deficit = 0;  // at most the observed heterozygotes
  long double excess = 0;
};

TwoAlleleSums SumEveryTable(int64_t aa, int64_t ab, int64_t bb) {
  PairTable observed;
  observed.alleles = 2;
  observed.pairs[1][1] = aa;
  observed.pairs[1][2] = observed.pairs[2][1] = ab;
  observed.pairs[2][2] = bb;
  TwoAlleleSums sums;
  sums.exact.observed = LogLevene(observed);
  EveryTableWithCopies(CopiesOf(observed), 2, [&](const PairTable& table) {
    const long double log_p = LogLevene(table);
    sums.exact.Add(log_p);
    if (table.pairs[1][2] <= ab) sums.deficit += std::exp(log_p);
    if (table.pairs[1][2] >= ab) sums.excess += std::exp(log_p);
  });
  return sums;
}

TEST(LocusRowTest, TwoAllelesAgreeWithEveryTableSummed) {
  // Ties (the tables of one family with equal probability), one rare allele, both ends of the
  // heterozygotes, and random samples.
  std::vector<std::vector<int64_t>> loci = {{1, 2, 1},  {0, 3, 0},   {0, 1, 0},  {5, 0, 5},
                                            {0, 20, 0}, {10, 0, 10}, {39, 1, 0}, {12, 30, 8},
                                            {2, 2, 2},  {0, 60, 1}};
  std::mt19937_64 random(11);
  for (int i = 0; i < 20; ++i) {
    const int64_t n = 1 + static_cast<int64_t>(random() % 150);
    const int64_t aa = static_cast<int64_t>(random() % static_cast<uint64_t>(n + 1));
    const int64_t ab = static_cast<int64_t>(random() % static_cast<uint64_t>(n - aa + 1));
    loci.push_back({aa, ab, n - aa - ab});
  }
  std::string input = "locus\tA/A\tA/B\tB/B\n";
  for (const auto& locus : loci) {
    input += "l\t" + std::to_string(locus[0]) + "\t" + std::to_string(locus[1]) + "\t" +
             std::to_string(locus[2]) + "\n";
  }
  const Outcome outcome = RunOnText(input);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), loci.size());
  for (std::size_t i = 0; i < loci.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(loci[i]));
    if (rows.Text(i, "status") != "tested") {
      EXPECT_EQ(rows.Text(i, "p_mid"), "NA");
      continue;
    }
    const TwoAlleleSums sums = SumEveryTable(loci[i][0], loci[i][1], loci[i][2]);
    ExpectFigure(rows, i, "p_exact", sums.exact.p);
    ExpectFigure(rows, i, "p_mid", sums.exact.MidP());
    ExpectFigure(rows, i, "p_deficit", sums.deficit);
    ExpectFigure(rows, i, "p_excess", sums.excess);
    ExpectFigure(rows, i, "neglog10_p", -std::log10(sums.exact.p));
  }
}

TEST(LocusRowTest, MinusLog10PHoldsFarBelowTheSmallestDouble) {
  // Every one of 1500 or 2000 individuals heterozygous: p near 1e-400 and 1e-550, beyond a
  // double, within a long double's sum; the p column says 0, the other its logarithm.
  const Outcome outcome = RunOnText("A/A A/B B/B\n0 1500 0\n0 2000 0\n3 2000 1\n");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 3u);
  const int64_t loci[][3] = {{0, 1500, 0}, {0, 2000, 0}, {3, 2000, 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    const TwoAlleleSums sums = SumEveryTable(loci[i][0], loci[i][1], loci[i][2]);
    const long double expected = -std::log10(sums.exact.p);
    EXPECT_GT(expected, 320);
    EXPECT_EQ(rows.Text(i, "p_exact"), "0");
    EXPECT_EQ(rows.Text(i, "bonferroni"), "yes");
    ExpectFigure(rows, i, "neglog10_p", expected);
  }
}

TEST(LocusRowTest, ThreeAllelesAgreeWithEveryTableSummed) {
  const std::vector<std::vector<int64_t>> loci = {{1, 1, 1, 1, 1, 1},
                                                  {0, 4, 0, 0, 4, 0},
                                                  {10, 2, 3, 8, 1, 6},
                                                  {0, 12, 9, 0, 7, 0},
                                                  {3, 0, 0, 3, 0, 3}};
  std::string input = "AA AB AC BB BC CC\n";
  for (const auto& locus : loci) {
    for (const int64_t count : locus) input += std::to_string(count) + " ";
    input += "\n";
  }
  const Outcome outcome = RunOnText(input);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), loci.size());
  for (std::size_t i = 0; i < loci.size(); ++i) {
    PairTable observed;
    observed.alleles = 3;
    int at = 0;
    for (int a = 1; a <= 3; ++a) {
      for (int b = a; b <= 3; ++b) observed.pairs[a][b] = observed.pairs[b][a] = loci[i][at++];
    }
    PlainSum sum;
    sum.observed = LogLevene(observed);
    EveryTableWithCopies(CopiesOf(observed), 3,
                         [&](const PairTable& table) { sum.Add(LogLevene(table)); });
    SCOPED_TRACE(testing::PrintToString(loci[i]));
    EXPECT_EQ(rows.Text(i, "method"), "enumerated");
    ExpectFigure(rows, i, "p_exact", sum.p);
    ExpectFigure(rows, i, "p_mid", sum.MidP());
    ExpectFigure(rows, i, "neglog10_p", -std::log10(sum.p));
  }
}

// The joint test sums over the males' splits, each with every female table of the copies left;
// the sexes' test over the males' copies of A, hypergeometric given the totals.
TEST(LocusRowTest, XLinkedAgreesWithEverySampleSummed) {
  const std::vector<std::vector<int64_t>> loci = {
      {3, 7, 3, 4, 1}, {10, 0, 0, 5, 5}, {1, 1, 1, 1, 1}, {0, 6, 2, 0, 2}, {12, 3, 1, 9, 8}};
  std::string input = "A/- B/- A/A A/B B/B\n";
  for (const auto& locus : loci) {
    for (const int64_t count : locus) input += std::to_string(count) + " ";
    input += "\n";
  }
  const Outcome outcome = RunOnText(input);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), loci.size());
  for (std::size_t i = 0; i < loci.size(); ++i) {
    const auto& l = loci[i];
    SCOPED_TRACE(testing::PrintToString(l));
    XTable observed;
    observed.females.alleles = 2;
    observed.males[1] = l[0];
    observed.males[2] = l[1];
    observed.females.pairs[1][1] = l[2];
    observed.females.pairs[1][2] = observed.females.pairs[2][1] = l[3];
    observed.females.pairs[2][2] = l[4];
    const int64_t males = l[0] + l[1];
    const int64_t females = l[2] + l[3] + l[4];
    const int64_t copies_a = l[0] + 2 * l[2] + l[3];
    PlainSum joint;
    joint.observed = LogJoint(observed);
    PlainSum sexes;
    // The males' copies of A given the totals: C(A, m) C(all - A, males - m) / C(all, males).
    const int64_t all = males + 2 * females;
    auto log_split = [&](int64_t m) {
      return std::lgamma(copies_a + 1.0L) - std::lgamma(m + 1.0L) -
             std::lgamma(copies_a - m + 1.0L) + std::lgamma(all - copies_a + 1.0L) -
             std::lgamma(males - m + 1.0L) - std::lgamma(all - copies_a - males + m + 1.0L) -
             std::lgamma(all + 1.0L) + std::lgamma(males + 1.0L) + std::lgamma(all - males + 1.0L);
    };
    sexes.observed = log_split(l[0]);
    for (int64_t m = 0; m <= males; ++m) {
      const int64_t left = copies_a - m;
      if (left < 0 || left > 2 * females || males - m > all - copies_a) continue;
      sexes.Add(log_split(m));
      XTable table;
      table.females.alleles = 2;
      table.males[1] = m;
      table.males[2] = males - m;
      for (int64_t aa = 0; 2 * aa <= left; ++aa) {
        const int64_t ab = left - 2 * aa;
        const int64_t bb = females - aa - ab;
        if (bb < 0) continue;
        table.females.pairs[1][1] = aa;
        table.females.pairs[1][2] = table.females.pairs[2][1] = ab;
        table.females.pairs[2][2] = bb;
        joint.Add(LogJoint(table));
      }
    }
    ExpectFigure(rows, i, "p_exact", joint.p);
    ExpectFigure(rows, i, "p_mid", joint.MidP());
    ExpectFigure(rows, i, "neglog10_p", -std::log10(joint.p));
    ExpectFigure(rows, i, "p_equal_freq", sexes.p);
    ExpectFigure(rows, i, "p_females", SumEveryTable(l[2], l[3], l[4]).exact.p);
  }
}

// Five alleles in 25 individuals: the dialogue counts its tables, the table mode draws random
// ones, as many as asked, from a seed of the locus's own counts.
TEST(LocusRowTest, ManyAllelesDrawTheTablesAskedForFromTheirOwnSeed) {
  const std::string header = "locus AA AB AC AD AE BB BC BD BE CC CD CE DD DE EE\n";
  const std::string hard = " 2 2 2 1 1 2 2 1 1 2 2 1 2 2 2\n";
  const std::string other = " 3 2 2 1 1 2 2 1 1 2 2 1 2 2 2\n";
  AutosomalCounts counts;
  counts.allele_count = 5;
  const int64_t cells[] = {2, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 2, 2, 2};
  for (int i = 1; i <= 15; ++i) counts.genotypes[i] = cells[i - 1];
  const AutosomalFit dialogue = FitAutosomal(counts);
  ASSERT_EQ(dialogue.exact.method, ExactMethod::kEnumerated);

  for (const int64_t tables : {1000, 20000}) {
    table_test::TemporaryFile file(header + "first" + hard + "second" + other + "third" + hard);
    TableOptions options;
    options.path = file.path();
    options.random_tables = tables;
    const Outcome outcome = table_test::Run(options);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    const Rows rows(outcome.output);
    ASSERT_EQ(rows.size(), 3u);
    SCOPED_TRACE(tables);
    EXPECT_EQ(rows.Text(0, "method"), "sampled");
    const double p = rows.Number(0, "p_exact");
    const double se = rows.Number(0, "se");
    EXPECT_NEAR(se, std::sqrt(p * (1 - p) / static_cast<double>(tables)), 1e-5 * se);
    EXPECT_NEAR(p, dialogue.exact.p_value, 4 * se);
    EXPECT_NEAR(rows.Number(0, "p_mid"), dialogue.exact.mid_p_value, 4 * se);
    EXPECT_NEAR(rows.Number(0, "neglog10_p"), -std::log10(p), 1e-5);
    // The same counts on another line give the same figures; other counts other draws.
    for (const char* column : {"p_exact", "se", "p_mid", "neglog10_p"}) {
      EXPECT_EQ(rows.Text(2, column), rows.Text(0, column)) << column;
    }
    EXPECT_NE(rows.Text(1, "p_mid"), rows.Text(0, "p_mid"));
  }
}

}  // namespace
