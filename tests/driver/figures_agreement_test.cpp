// A sample's exact p, mid-p and one-sided p are one number on every path that gives them: the
// full fit, the table mode's two-allele walk, the diagram and its band, the table's row, the
// test screen and the working, each held to the plain sum over every table. The mid-p is
// Lancaster's (tables as probable as the observed one count half), and the samples include ties,
// where halving the observed table alone gives another figure (1/2/3: 0.7576 beside 0.5152).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"
#include "report/de_finetti_figures.h"
#include "report/fit_screen.h"
#include "report/fit_text.h"
#include "report/working_screen.h"
#include "stats/acceptance_band.h"
#include "stats/equilibrium_fit.h"
#include "stats/every_table.h"
#include "stats/two_allele_locus.h"
#include "stats/worked_fit.h"
#include "table/count_formats.h"
#include "table/locus_row.h"

namespace {

constexpr int kChartBars = 60;

// The plain sums of one sample: p, the mid-p, and for two alleles the one-sided p (at most and
// at least the observed heterozygotes).
struct Plain {
  long double p = 0;
  long double mid_p = 0;
  long double observed = 0;
  long double ties = 0;
  bool two_alleles = false;
  long double deficit = 0;
  long double excess = 0;
};

Plain FromSum(const PlainSum& sum) {
  Plain plain;
  plain.p = sum.p;
  plain.mid_p = sum.MidP();
  plain.observed = std::exp(sum.observed);
  plain.ties = sum.ties;
  return plain;
}

Plain PlainAutosomal(const PairTable& observed) {
  PlainSum sum{LogLevene(observed)};
  long double deficit = 0;
  long double excess = 0;
  EveryTableWithCopies(CopiesOf(observed), observed.alleles, [&](const PairTable& table) {
    const long double log_p = LogLevene(table);
    sum.Add(log_p);
    if (observed.alleles == 2) {
      if (table.pairs[1][2] <= observed.pairs[1][2]) deficit += std::exp(log_p);
      if (table.pairs[1][2] >= observed.pairs[1][2]) excess += std::exp(log_p);
    }
  });
  Plain plain = FromSum(sum);
  plain.two_alleles = observed.alleles == 2;
  plain.deficit = deficit;
  plain.excess = excess;
  return plain;
}

Plain PlainXLinked(const XTable& observed) {
  PlainSum sum{LogJoint(observed)};
  EverySampleWithTotals(TotalsOf(observed), observed.females.alleles,
                        [&](const XTable& sample) { sum.Add(LogJoint(sample)); });
  return FromSum(sum);
}

// The alleles of a sample of k alleles (pairs in pair order) that occur in the pairs or, with
// `males`, in the males, by their positions.
struct Present {
  int count = 0;
  Positions<int, MaxAlleles> positions;
};

Present PresentIn(int k, const std::vector<int64_t>& pairs, const std::vector<int64_t>& males) {
  TAlleleTallies copies;
  for (std::size_t i = 0; i < males.size(); ++i) copies[static_cast<int>(i) + 1] += males[i];
  int position = 0;
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      copies[i] += pairs[static_cast<std::size_t>(position)];
      copies[j] += pairs[static_cast<std::size_t>(position++)];
    }
  }
  Present present;
  for (int i = 1; i <= k; ++i) {
    if (copies[i] > 0) present.positions[++present.count] = i;
  }
  return present;
}

// The pair table of the `present` alleles, renumbered from 1.
PairTable PairsOf(int k, const std::vector<int64_t>& pairs, const Present& present) {
  PairTable table;
  table.alleles = present.count;
  for (int a = 1; a <= present.count; ++a) {
    for (int b = a; b <= present.count; ++b) {
      const int64_t count = pairs[static_cast<std::size_t>(
          PairPosition(present.positions[a], present.positions[b], k) - 1)];
      table.pairs[a][b] = count;
      table.pairs[b][a] = count;
    }
  }
  return table;
}

// The study's names: alleles A, B, ...; pairs A/A, A/B, ...; males A/-, B/-, ...
struct Names {
  TAlleles alleles;
  TGenotypes pairs;
  TGenotypes males;
  std::vector<std::string> storage;
};

Names NamesOf(int k) {
  Names names;
  int position = 0;
  for (int i = 1; i <= k; ++i) {
    names.alleles[i] = std::string(1, static_cast<char>('A' + i - 1));
    names.males[i] = names.alleles[i] + "/-";
  }
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j)
      names.pairs[++position] = names.alleles[i] + "/" + names.alleles[j];
  }
  return names;
}

// The fields of a table row by their header names.
struct TableRow {
  std::vector<std::string> names;
  std::vector<std::string> fields;

  double Number(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return std::stod(fields.at(i));
    }
    ADD_FAILURE() << "no column " << name;
    return -1;
  }
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream stream(line.substr(0, line.find('\n')));
  std::string part;
  while (std::getline(stream, part, '\t')) parts.push_back(part);
  return parts;
}

TableRow RowOf(const LocusCounts& locus) {
  std::string out;
  AppendLocusRow(out, locus, 1);
  return {Split(HeaderRow(locus.x_linked)), Split(out)};
}

// The row of a page that begins with `label`, or nothing.
std::optional<std::string> RowStarting(const std::vector<ScreenText>& pages,
                                       std::string_view label) {
  for (const ScreenText& page : pages) {
    for (const std::string& line : page.Lines()) {
      if (line.starts_with(label)) return line;
    }
  }
  return std::nullopt;
}

void ExpectNear(double figure, long double plain, const std::string& what) {
  EXPECT_NEAR(figure, static_cast<double>(plain), 1e-9 * static_cast<double>(plain) + 1e-15)
      << what;
}

// A table's six digits of the plain figure.
void ExpectPrinted(const TableRow& row, std::string_view column, long double plain) {
  EXPECT_NEAR(row.Number(column), static_cast<double>(plain),
              5e-6 * static_cast<double>(plain) + 1e-15)
      << "table column " << column;
}

// The page row `label` shows the plain figure as the screens write a p (an exact p with the
// digits that tell its side of the level).
void ExpectShown(const std::vector<ScreenText>& pages, std::string_view label, long double plain,
                 bool exact_p = false) {
  const std::optional<std::string> row = RowStarting(pages, label);
  ASSERT_TRUE(row.has_value()) << "no row " << label;
  ExactTest exact;
  exact.p_value = static_cast<double>(plain);
  const std::string text = exact_p ? ExactPValueText(exact) : PValueText(exact.p_value);
  EXPECT_NE(row->find(text), std::string::npos) << *row << "\nshould show " << text;
}

// The two-allele paths of a sample aa/ab/bb: the table mode's walk and the band.
void ExpectTwoAllelePaths(const PairTable& table, const Plain& plain, const std::string& what) {
  const int64_t aa = table.pairs[1][1];
  const int64_t ab = table.pairs[1][2];
  const int64_t bb = table.pairs[2][2];
  const SampleFigures walk = TestTwoAlleleLocus(aa, ab, bb);
  ExpectNear(walk.exact.p_value, plain.p, what + ", walk p");
  ExpectNear(walk.exact.mid_p_value, plain.mid_p, what + ", walk mid-p");
  ExpectNear(walk.one_sided.deficit, plain.deficit, what + ", walk deficit");
  ExpectNear(walk.one_sided.excess, plain.excess, what + ", walk excess");
  // The band accepts the observed count at a level just below p, and not just above it.
  const int64_t first = 2 * aa + ab;
  const int64_t second = 2 * bb + ab;
  const double p = static_cast<double>(plain.p);
  if (p * (1 - 1e-6) >= kLowestBandLevel && p * (1 - 1e-6) <= kHighestBandLevel) {
    const HeterozygoteCounts below = AcceptedHeterozygotes(first, second, p * (1 - 1e-6));
    EXPECT_TRUE(below.lowest <= ab && ab <= below.highest) << what << ", band below p";
  }
  if (p * (1 + 1e-6) >= kLowestBandLevel && p * (1 + 1e-6) <= kHighestBandLevel) {
    const HeterozygoteCounts above = AcceptedHeterozygotes(first, second, p * (1 + 1e-6));
    EXPECT_FALSE(above.lowest <= ab && ab <= above.highest) << what << ", band above p";
  }
}

struct AutosomalCase {
  int alleles;
  std::vector<int64_t> pairs;
  bool tied;  // another table as probable as the observed one
};

TEST(FiguresAgreementTest, AutosomalSamplesOnEveryPath) {
  const AutosomalCase cases[] = {
      {2, {1, 2, 3}, true},
      {2, {298, 489, 213}, false},  // the MN blood groups: p 0.6557, mid-p 0.6331
      {2, {0, 2, 0}, false},
      {3, {1, 1, 1, 1, 1, 1}, true},
      {3, {2, 0, 1, 3, 1, 0}, false},
      {4, {1, 0, 1, 0, 1, 0, 1, 0, 0, 1}, true},
      {3, {0, 0, 0, 3, 2, 4}, false},  // two alleles among three
  };
  for (const AutosomalCase& c : cases) {
    const std::string what = std::to_string(c.alleles) + " alleles, first count " +
                             std::to_string(c.pairs[0]) + ", " + std::to_string(c.pairs[1]);
    AutosomalCounts counts;
    counts.allele_count = c.alleles;
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      counts.genotypes[static_cast<int>(i) + 1] = c.pairs[i];
    }
    const PairTable table = PairsOf(c.alleles, c.pairs, PresentIn(c.alleles, c.pairs, {}));
    const Plain plain = PlainAutosomal(table);
    if (c.tied) {
      ASSERT_GT(plain.ties, 1.5L * plain.observed) << what << ": no tie to test";
    }

    const AutosomalFit fit = FitAutosomal(counts);
    ExpectNear(fit.exact.p_value, plain.p, what + ", fit p");
    ExpectNear(fit.exact.mid_p_value, plain.mid_p, what + ", fit mid-p");
    ASSERT_EQ(fit.one_sided.known, plain.two_alleles) << what;
    if (plain.two_alleles) {
      ExpectNear(fit.one_sided.deficit, plain.deficit, what + ", fit deficit");
      ExpectNear(fit.one_sided.excess, plain.excess, what + ", fit excess");
      ExpectTwoAllelePaths(table, plain, what);
    }

    LocusCounts locus;
    locus.allele_count = c.alleles;
    const Names names = NamesOf(c.alleles);
    for (int i = 1; i <= c.alleles; ++i) locus.alleles[i] = names.alleles[i];
    locus.pairs = counts.genotypes;
    const TableRow row = RowOf(locus);
    ExpectPrinted(row, "p_exact", plain.p);
    ExpectPrinted(row, "p_mid", plain.mid_p);
    if (plain.two_alleles) {
      ExpectPrinted(row, "p_deficit", plain.deficit);
      ExpectPrinted(row, "p_excess", plain.excess);
    }

    const WorkedFit worked = WorkAutosomal(counts, fit, kChartBars);
    const std::vector<ScreenText> working =
        AutosomalWorkingPages(names.alleles, names.pairs, counts, fit, worked, ChartStyle::kAscii);
    ExpectShown(working, "  Exact test", plain.p, true);
    ExpectShown(working, "  Exact mid-p", plain.mid_p);
    // The test screen shows them where its rows leave room, as it has for two alleles.
    const std::vector<ScreenText> screen = {AutosomalFitText(names.pairs, counts, fit)};
    if (c.alleles == 2) {
      EXPECT_TRUE(RowStarting(screen, "  Exact mid-p")) << what;
    }
    if (RowStarting(screen, "  Exact mid-p")) ExpectShown(screen, "  Exact mid-p", plain.mid_p);
    if (plain.two_alleles) {
      ExpectShown(working, "  Too few", plain.deficit);
      ExpectShown(working, "  Too many", plain.excess);
      if (RowStarting(screen, "  One-sided exact")) {
        ExpectShown(screen, "  One-sided exact", plain.deficit);
      }
    }
    if (c.alleles == 2) {
      const std::optional<DiagramFigures> diagram =
          AutosomalDiagram(names.alleles, names.pairs, counts, 1);
      ASSERT_TRUE(diagram.has_value()) << what;
      ExpectNear(diagram->exact.p_value, plain.p, what + ", diagram p");
      EXPECT_EQ(diagram->accepted.lowest <= table.pairs[1][2] &&
                    table.pairs[1][2] <= diagram->accepted.highest,
                plain.p >= kBandLevel)
          << what << ", diagram's band";
    }
  }
}

struct XLinkedCase {
  int alleles;
  std::vector<int64_t> males;
  std::vector<int64_t> females;
  bool tied;
};

TEST(FiguresAgreementTest, XLinkedSamplesOnEveryPath) {
  const XLinkedCase cases[] = {
      {2, {30, 70}, {36, 48, 16}, true},          // mid-p 5.270e-6, not 5.313e-6
      {3, {2, 3, 0}, {0, 0, 0, 10, 0, 0}, true},  // 0.0333, not 0.05000
      {3, {3, 1, 3}, {0, 0, 0, 2, 0, 0}, true},   // 0.05, not 0.06515
      {2, {3, 4}, {2, 3, 1}, false},
      {3, {1, 2, 1}, {1, 1, 0, 1, 1, 1}, false},
  };
  for (const XLinkedCase& c : cases) {
    const std::string what = "X-linked, " + std::to_string(c.alleles) + " alleles, males " +
                             std::to_string(c.males[0]) + ", " + std::to_string(c.males[1]);
    XLinkedCounts counts;
    counts.allele_count = c.alleles;
    for (int i = 1; i <= c.alleles; ++i) counts.males[i] = c.males[static_cast<std::size_t>(i - 1)];
    for (std::size_t i = 0; i < c.females.size(); ++i) {
      counts.females[static_cast<int>(i) + 1] = c.females[i];
    }
    // The joint table of the alleles over both sexes, and the females' own.
    const Present in_both = PresentIn(c.alleles, c.females, c.males);
    XTable joint;
    joint.females = PairsOf(c.alleles, c.females, in_both);
    for (int a = 1; a <= in_both.count; ++a) joint.males[a] = counts.males[in_both.positions[a]];
    const Plain plain = PlainXLinked(joint);
    if (c.tied) {
      ASSERT_GT(plain.ties, 1.5L * plain.observed) << what << ": no tie to test";
    }
    const PairTable female_table =
        PairsOf(c.alleles, c.females, PresentIn(c.alleles, c.females, {}));
    const bool females_testable = female_table.alleles >= 2;
    const Plain females = females_testable ? PlainAutosomal(female_table) : Plain{};

    const XLinkedFit fit = FitXLinked(counts);
    ExpectNear(fit.exact.p_value, plain.p, what + ", fit p");
    ExpectNear(fit.exact.mid_p_value, plain.mid_p, what + ", fit mid-p");
    ASSERT_EQ(fit.females_only.testable, females_testable) << what;
    if (females_testable) {
      ExpectNear(fit.females_only.exact.p_value, females.p, what + ", females' p");
      ExpectNear(fit.females_only.exact.mid_p_value, females.mid_p, what + ", females' mid-p");
      if (females.two_alleles) {
        ExpectNear(fit.females_only.one_sided.deficit, females.deficit, what + ", deficit");
        ExpectTwoAllelePaths(female_table, females, what + ", females");
      }
    }

    LocusCounts locus;
    locus.x_linked = true;
    locus.allele_count = c.alleles;
    const Names names = NamesOf(c.alleles);
    for (int i = 1; i <= c.alleles; ++i) locus.alleles[i] = names.alleles[i];
    locus.pairs = counts.females;
    locus.males = counts.males;
    const TableRow row = RowOf(locus);
    ExpectPrinted(row, "p_exact", plain.p);
    ExpectPrinted(row, "p_mid", plain.mid_p);
    if (females_testable) ExpectPrinted(row, "p_females", females.p);

    const WorkedFit worked = WorkXLinked(counts, fit, kChartBars);
    const std::vector<ScreenText> working = XLinkedWorkingPages(
        names.alleles, names.males, names.pairs, counts, fit, worked, ChartStyle::kAscii);
    ExpectShown(working, "  Exact test", plain.p, true);
    ExpectShown(working, "  Exact mid-p", plain.mid_p);
    if (females_testable) {
      ExpectShown(working, "  Females alone", females.p, true);
      ExpectShown(working, "    mid-p", females.mid_p);
    }
    const std::vector<ScreenText> screen = {XLinkedFitText(names.males, names.pairs, counts, fit)};
    if (RowStarting(screen, "  Exact mid-p")) ExpectShown(screen, "  Exact mid-p", plain.mid_p);
  }
}

// The working's "Females alone" reads the females' test as the joint test's line reads its own:
// a sampled p with its random tables and standard error, and what it counts.
TEST(FiguresAgreementTest, TheFemalesSampledTestSaysItsTables) {
  XLinkedCounts counts;
  counts.allele_count = 3;
  const int64_t males[] = {12, 9, 7};
  const int64_t females[] = {5, 6, 4, 7, 3, 5};
  for (int i = 1; i <= 3; ++i) counts.males[i] = males[i - 1];
  for (int i = 1; i <= 6; ++i) counts.females[i] = females[i - 1];
  ExactOptions options;
  options.enumeration_budget = 0;
  options.random_tables = 2'000;
  const XLinkedFit fit = FitXLinked(counts, options);
  ASSERT_EQ(fit.females_only.exact.method, ExactMethod::kSampled);
  const Names names = NamesOf(3);
  const std::vector<ScreenText> working =
      XLinkedWorkingPages(names.alleles, names.males, names.pairs, counts, fit,
                          WorkXLinked(counts, fit, kChartBars), ChartStyle::kAscii);
  const std::optional<std::string> row = RowStarting(working, "  Females alone");
  ASSERT_TRUE(row.has_value());
  EXPECT_NE(row->find(" random tables (s.e. "), std::string::npos) << *row;
  ExpectShown(working, "    mid-p", fit.females_only.exact.mid_p_value);
}

}  // namespace
