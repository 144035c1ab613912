#include "report/phenotype_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genetics/recessive_phenotype.h"
#include "stats/binomial_exact.h"
#include "text/screen_text.h"
#include "text/text_display.h"

namespace {

constexpr int kWidestRow = 79;

// The frequency is derived from the count, so the two cannot disagree. The population must not be
// 0, because it is the divisor.
PhenotypeFrequency Counted(int64_t count, int64_t population) {
  return {.frequency = static_cast<double>(count) / static_cast<double>(population),
          .population = population,
          .counted = true,
          .count = count};
}

// A rate without a count. A population of 0 stands for none given, and the table then has no
// Expected column.
PhenotypeFrequency Frequency(double frequency, int64_t population = 0) {
  return {.frequency = frequency, .population = population};
}

// The figures are computed here from the same answer that the report shows, so a test that changes
// the answer later would have to compute them again.
PhenotypeReport Autosomal(const PhenotypeFrequency& affected) {
  PhenotypeReport report;
  report.dominant = "A";
  report.recessive = "a";
  report.affected = affected;
  report.figures = FromRecessivePhenotype(affected, Inheritance::kAutosomal);
  return report;
}

PhenotypeReport XLinked(const PhenotypeFrequency& males,
                        std::optional<PhenotypeFrequency> females = std::nullopt) {
  // Taken over for the symbols and the answer. The figures that come with it treat the answer as
  // q^2, so the next line must replace them with those where the males' frequency is q itself.
  PhenotypeReport report = Autosomal(males);
  report.figures = FromRecessivePhenotype(males, Inheritance::kXLinked);
  report.affected_females = females;
  if (females) {
    report.female_comparison = CompareAffectedFemales(report.figures, *females);
    // An exact binomial test needs a number affected out of a number examined, which a bare rate
    // does not give. The chance it tests against is q^2 from the males, so 2 of 300 females are
    // tested against 1/144 when 1 of 12 males is affected.
    if (females->counted) {
      report.female_test = ExactBinomial(females->count, females->population,
                                         report.figures.frequencies.recessive_homozygote);
    }
  }
  return report;
}

std::vector<std::string> Texts(const PhenotypeReport& report) {
  return PhenotypeText(report).Lines();
}

// 90 recessive beetles of 1000: q = 0.3, 420 heterozygotes expected, 0.46154 carriers among
// those without the trait.
TEST(PhenotypeScreenTest, NinetyOfAThousand) {
  // The carriers' share is 0.42 / (1 - 0.09) = 0.46154, and "1 in" is the inverse of the
  // frequency, as in 1 / 0.42 = 2.38. No shortcut row appears, as 2q = 0.6 is far from 0.42.
  EXPECT_EQ(Texts(Autosomal(Counted(90, 1000))),
            (std::vector<std::string>{
                "Recessive phenotype a/a: 90 of 1000, q^2 = 0.09000.",
                "",
                "Allele frequencies: A: p = 0.70000, a: q = 0.30000 (square root of q^2).",
                "",
                "Equilibrium freqencies:    Frequency        1 in        Expected",
                "  Genotype A/A               0.49000        2.04          490.00",
                "  Genotype A/a               0.42000        2.38          420.00",
                "  Genotype a/a               0.09000        11.1           90.00",
                "",
                "Carriers A/a: 2pq = 0.42000 of everyone, 0.46154 of those without the trait.",
                "",
                "These figures assume that the population is in Hardy-Weinberg equilibrium:",
                "phenotype frequencies alone cannot test it.",
            }));
}

// Cystic fibrosis in 1 of 2500 newborns, as a rate: 2pq = 0.03920, 1 in 25.5, beside the
// shortcut 2q = 0.04000; no population, so no expected counts.
TEST(PhenotypeScreenTest, OneInTwentyFiveHundred) {
  const std::vector<std::string> rows = Texts(Autosomal(Frequency(1.0 / 2500)));
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], "Recessive phenotype a/a: q^2 = 0.000400.");
  EXPECT_EQ(rows[2], "Allele frequencies: A: p = 0.98000, a: q = 0.02000 (square root of q^2).");
  EXPECT_EQ(rows[4], "Equilibrium freqencies:    Frequency        1 in");
  EXPECT_EQ(rows[6], "  Genotype A/a               0.03920        25.5");
  EXPECT_EQ(rows[7], "  Genotype a/a              0.000400        2500");
  EXPECT_EQ(rows[10], "Rare allele: the shortcut 2q = 0.04000 is close to 2pq = 0.03920.");

  // A population given before the rate: the expected counts in it.
  const std::vector<std::string> in_population = Texts(Autosomal(Frequency(1.0 / 2500, 10000)));
  EXPECT_EQ(in_population[0], "Recessive phenotype a/a: q^2 = 0.000400, in a population of 10000.");
  EXPECT_EQ(in_population[6], "  Genotype A/a               0.03920        25.5          392.00");
}

// Colour blindness in 1 of 12 men, with 2 of 300 women: the women's 0.00694 (1 in 144), the
// carrier women's 0.15278, and the one test that these data allow.
TEST(PhenotypeScreenTest, XLinkedOneInTwelve) {
  EXPECT_EQ(Texts(XLinked(Counted(1, 12), Counted(2, 300))),
            (std::vector<std::string>{
                "Affected males a/-: 1 of 12, q = 0.08333.",
                "Affected females a/a: 2 of 300, a frequency of 0.00667.",
                "",
                "Allele frequencies: A: p = 0.91667, a: q = 0.08333 (the affected males).",
                "Equilibrium frequencies:   Frequency        1 in        Expected",
                "  Females  A/A               0.84028        1.19          252.08",
                "           A/a               0.15278        6.55           45.83",
                "           a/a               0.00694         144            2.08",
                "  Males    A/-               0.91667        1.09           11.00",
                "           a/-               0.08333          12            1.00",
                "",
                "Carrier females A/a: 2pq = 0.15278 of all females, 0.15385 of the unaffected.",
                "Rare allele: the shortcut 2q = 0.16667 overstates 2pq = 0.15278 by 9%.",
                "The trait shows 12 times as often in males (q) as in females (q^2).",
                "",
                "Affected females: 0.00667 observed, q^2 = 0.00694 expected.",
                "Exact binomial test, q taken as known: p = 1.000, the one test of the",
                "equilibrium that these data allow; the other figures assume it.",
            }));
}

// Rare traits keep three significant digits, so that q is the square root of the q^2 shown: 1 in
// a million is q^2 = 0.00000100 beside q = 0.00100, 1 in 40000 is 0.0000250 beside 0.00500. The
// shortcut is "close" only within 5%: 2q = 0.16 is 9% above 2pq = 0.1472.
TEST(PhenotypeScreenTest, RareTraitsKeepTheirDigits) {
  const std::vector<std::string> million = Texts(Autosomal(Frequency(1e-6)));
  EXPECT_EQ(million[0], "Recessive phenotype a/a: q^2 = 0.00000100.");
  EXPECT_EQ(million[2], "Allele frequencies: A: p = 0.99900, a: q = 0.00100 (square root of q^2).");
  EXPECT_EQ(million[7], "  Genotype a/a            0.00000100     1000000");
  const std::vector<std::string> forty_thousand = Texts(Autosomal(Frequency(1.0 / 40000)));
  EXPECT_EQ(forty_thousand[0], "Recessive phenotype a/a: q^2 = 0.0000250.");
  EXPECT_EQ(forty_thousand[2],
            "Allele frequencies: A: p = 0.99500, a: q = 0.00500 (square root of q^2).");
  EXPECT_EQ(forty_thousand[10],
            "Rare allele: the shortcut 2q = 0.01000 is close to 2pq = 0.00995.");

  for (const auto& [q_squared, line] :
       {std::pair{0.0064, "Rare allele: the shortcut 2q = 0.16000 overstates 2pq = 0.14720 by 9%."},
        std::pair{0.0025, "Rare allele: the shortcut 2q = 0.10000 overstates 2pq = 0.09500 by 5%."},
        std::pair{0.0016, "Rare allele: the shortcut 2q = 0.08000 is close to 2pq = 0.07680."}}) {
    EXPECT_EQ(Texts(Autosomal(Frequency(q_squared)))[10], line) << q_squared;
  }
}

// "84% dominant": q^2 = 0.16, q = 0.4, carriers 0.48 of everyone and 0.57143 of the dominant
// phenotypes; given as a count, the recessive count is the rest of the population.
TEST(PhenotypeScreenTest, TheDominantPhenotypeGiven) {
  PhenotypeFrequency share = Frequency(1 - 0.84);
  share.dominant_given = true;
  const std::vector<std::string> rows = Texts(Autosomal(share));
  EXPECT_EQ(rows[0], "Dominant phenotype A/A, A/a: 0.84000, so q^2 = 1 - 0.84000 = 0.16000.");
  EXPECT_EQ(rows[2], "Allele frequencies: A: p = 0.60000, a: q = 0.40000 (square root of q^2).");
  EXPECT_EQ(rows[9],
            "Carriers A/a: 2pq = 0.48000 of everyone, 0.57143 of those without the trait.");

  PhenotypeFrequency count = Counted(160, 1000);
  count.dominant_given = true;
  EXPECT_EQ(Texts(Autosomal(count))[0],
            "Dominant phenotype A/A, A/a: 840 of 1000, so q^2 = 160 of 1000 = 0.16000.");
}

// Without a count of the females there is no test, and the screen says what would give one.
TEST(PhenotypeScreenTest, XLinkedFemalesWithoutACount) {
  const std::vector<std::string> uncounted = Texts(XLinked(Frequency(1.0 / 12), Frequency(0.01)));
  EXPECT_EQ(uncounted[1], "Affected females a/a: a frequency of 0.01000.");
  EXPECT_EQ(uncounted[4], "Equilibrium frequencies:   Frequency        1 in");
  EXPECT_EQ(uncounted[15], "Affected females: 0.01000 observed, q^2 = 0.00694 expected.");
  EXPECT_EQ(uncounted[16],
            "Given as a count (such as 2 of 300), they could be tested exactly: the one test");

  const std::vector<std::string> no_females = Texts(XLinked(Frequency(1.0 / 12, 1200)));
  EXPECT_EQ(no_females[0], "Affected males a/-: q = 0.08333, among 1200 males.");
  EXPECT_EQ(no_females[15],
            "These figures assume that the population is in Hardy-Weinberg equilibrium: the");
  EXPECT_EQ(no_females[16], "males alone cannot test it, a count of the affected females can.");
}

// The ends of the range, where some figures mean nothing: no carriers among the unaffected when
// everyone is affected, no ratio of the sexes when nobody is.
TEST(PhenotypeScreenTest, NobodyOrEverybodyAffected) {
  const std::vector<std::string> all = Texts(Autosomal(Counted(50, 50)));
  EXPECT_EQ(all[9], "Carriers A/a: 2pq = 0.00000; everyone shows the trait.");
  EXPECT_EQ(all[7], "  Genotype a/a               1.00000           1           50.00");
  // A frequency of 0 has no inverse, so a dash stands in the "1 in" column.
  EXPECT_EQ(all[5], "  Genotype A/A               0.00000           -            0.00");

  const std::vector<std::string> x_all = Texts(XLinked(Frequency(1)));
  EXPECT_EQ(x_all[11], "Carrier females A/a: 2pq = 0.00000; every female shows the trait.");
  // With q = 1 the ratio q / q^2 is 1, which is told in words instead of as "1 times as often".
  EXPECT_EQ(x_all[12], "The trait shows as often in males as in females (q = q^2 = 1).");

  // With q = 0 no female can be affected, yet 3 of 500 are, so the p-value is 0 and shows as below
  // 1e-300.
  const std::vector<std::string> none = Texts(XLinked(Counted(0, 400), Counted(3, 500)));
  EXPECT_EQ(none[12],
            "Carrier females A/a: 2pq = 0.00000 of all females, 0.00000 of the unaffected.");
  EXPECT_EQ(none[13], "");  // neither the shortcut nor the ratio
  // Affected females where q = 0 allows none: the test rejects at once.
  EXPECT_EQ(none[15], "Exact binomial test, q taken as known: p < 1e-300, the one test of the");
}

// The screen fits 80 x 25 and no row reaches the last column, whatever it holds: the longest
// counts, the smallest frequencies, p-values in scientific form, symbols that show in caret
// form. The user's text stands in pieces of its own: the symbols and the genotypes they name.
TEST(PhenotypeScreenTest, EveryScreenFits) {
  // The extremes of both kinds of answer: everyone, one person or nobody in a population of 2^31 -
  // 1, and rates down to 4.9e-324, the smallest positive double.
  const std::vector<PhenotypeFrequency> answers = {Counted(2147483647, 2147483647),
                                                   Counted(1, 2147483647),
                                                   Counted(0, 2147483647),
                                                   Frequency(1e-300),
                                                   Frequency(4.9e-324),
                                                   Frequency(0.0004, 2147483647),
                                                   Frequency(0.05),
                                                   Frequency(0.5),
                                                   Frequency(1)};
  const std::vector<std::optional<PhenotypeFrequency>> females = {
      std::nullopt,      Counted(0, 2147483647), Counted(2147483647, 2147483647),
      Counted(40, 1000), Frequency(1),           Frequency(1e-300)};
  // Ordinary letters, then control characters that take two cells each in caret form, and a byte
  // that is not valid UTF-8.
  const std::vector<std::pair<std::string_view, std::string_view>> symbols = {
      {"A", "a"}, {"\x01", "\x7f"}, {"\t", "\xff"}};
  int screens = 0;
  for (const auto& [dominant, recessive] : symbols) {
    for (const PhenotypeFrequency& answer : answers) {
      // One autosomal report and one X-linked report for each entry of females, the absent one
      // included, which makes seven for each answer.
      std::vector<PhenotypeReport> reports = {Autosomal(answer)};
      for (const auto& female : females) reports.push_back(XLinked(answer, female));
      for (PhenotypeReport& report : reports) {
        // The symbols can be replaced after the figures are computed, because the figures depend
        // on the frequencies alone.
        report.dominant = dominant;
        report.recessive = recessive;
        const ScreenText text = PhenotypeText(report);
        ++screens;
        EXPECT_LE(std::ssize(text.rows()), kPhenotypeTextRows) << answer.frequency;
        EXPECT_LE(text.Width(), kWidestRow) << testing::PrintToString(text.Lines());
        for (const TextRow& row : text.rows()) {
          for (const TextPiece& piece : row.pieces()) {
            if (piece.kind == PieceKind::kProgram) {
              // A control character from a symbol that ended up in the program's own text would
              // fail here.
              EXPECT_TRUE(IsAllPrintableAscii(piece.text)) << row.Shown();
            } else {
              const std::string_view user = piece.text;
              // A user piece is a bare symbol or a genotype, and a genotype is recognised by its
              // slash.
              EXPECT_TRUE(user == dominant || user == recessive || user.find('/') != user.npos)
                  << row.Shown();
            }
          }
        }
      }
    }
  }
  // Three pairs of symbols, nine answers and seven reports give 189 screens. The product is
  // written out so that a loop that skips cases is noticed; adding an entry to a list above means
  // changing it.
  EXPECT_EQ(screens, 3 * 9 * 7);
}

// The figures of a table's rows end in the same columns whatever cells the symbols take.
TEST(PhenotypeScreenTest, ColumnsAllowForTheCellsOfTheSymbols) {
  PhenotypeReport report = XLinked(Counted(1, 12), Counted(2, 300));
  report.dominant = "\x01";  // ^A, two cells
  report.recessive = "b";
  const ScreenText text = PhenotypeText(report);
  for (int r = 5; r <= 9; ++r) {
    EXPECT_EQ(text.rows()[static_cast<std::size_t>(r)].Cells(), 64) << text.Lines()[r];
  }
  EXPECT_EQ(text.Lines()[5], "  Females  ^A/^A             0.84028        1.19          252.08");
  EXPECT_EQ(text.Lines()[6], "           ^A/b              0.15278        6.55           45.83");
}

TEST(OneInTextTest, ThreeSignificantDigits) {
  struct Case {
    double frequency;
    const char* text;
  };
  // Trailing zeros are dropped (2.5, not 2.50), and rounding may carry into the next power of ten:
  // 9.996 becomes 10. Whole numbers are written out up to 2147483647 at least, while 2.5e10 is
  // already in scientific form. The inverse of 4.9e-324 is beyond the largest double, about
  // 1.8e308, so a plain division would give infinity there instead of 2.02e323.
  const Case cases[] = {
      {0.0392, "25.5"},
      {1.0 / 144, "144"},
      {0.0004, "2500"},
      {0.49, "2.04"},
      {0.4, "2.5"},
      {1, "1"},
      {1.0 / 12, "12"},
      {0.3, "3.33"},
      {1 / 9.996, "10"},
      {1 / 99.96, "100"},
      {1 / 999.6, "1000"},
      {1 / 2147483647.0, "2147483647"},
      {1e-12, "1e12"},
      {4e-11, "2.5e10"},
      {1 / 9.996e10, "1e11"},
      {4.9e-324, "2.02e323"},
      {0, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneInText(c.frequency), c.text) << c.frequency;
  // RatioText takes the ratio itself, not a frequency to invert.
  EXPECT_EQ(RatioText(12.5), "12.5");
  EXPECT_EQ(RatioText(1e9), "1000000000");
}

}  // namespace
