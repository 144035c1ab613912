#include "genetics/recessive_phenotype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

PhenotypeFrequency Frequency(double frequency) { return {.frequency = frequency}; }

PhenotypeFrequency Counted(int64_t count, int64_t population) {
  return {.frequency = static_cast<double>(count) / static_cast<double>(population),
          .population = population,
          .counted = true,
          .count = count};
}

// The classroom figures, to the five decimals that the screen shows: 90 recessive beetles of
// 1000; cystic fibrosis in 1 of 2500 newborns; phenylketonuria in 1 of 10000 (carriers about 1
// in 50); red-green colour blindness in 1 of 12 and in 8% of men.
struct Figures {
  const char* name;
  Inheritance inheritance;
  double affected;
  double q;
  double p;
  double dominant_homozygote;
  double heterozygote;
  double recessive_homozygote;
  double carriers_among_unaffected;
  std::optional<double> shortcut;
  std::optional<double> males_to_females;
};

const Figures kClassroomFigures[] = {
    {"90 of 1000", Inheritance::kAutosomal, 0.09, 0.30000, 0.70000, 0.49000, 0.42000, 0.09000,
     0.46154, std::nullopt, std::nullopt},
    {"1 in 2500", Inheritance::kAutosomal, 1.0 / 2500, 0.02000, 0.98000, 0.96040, 0.03920, 0.00040,
     0.03922, 0.04000, std::nullopt},
    {"1 in 10000", Inheritance::kAutosomal, 1.0 / 10000, 0.01000, 0.99000, 0.98010, 0.01980,
     0.00010, 0.01980, 0.02000, std::nullopt},
    {"X 1 in 12", Inheritance::kXLinked, 1.0 / 12, 0.08333, 0.91667, 0.84028, 0.15278, 0.00694,
     0.15385, 0.16667, 12.0},
    {"X 8%", Inheritance::kXLinked, 0.08, 0.08000, 0.92000, 0.84640, 0.14720, 0.00640, 0.14815,
     0.16000, 12.5},
};

TEST(RecessivePhenotypeTest, ReproducesTheClassroomFigures) {
  constexpr double kFiveDecimals = 0.5e-5;
  for (const Figures& f : kClassroomFigures) {
    SCOPED_TRACE(f.name);
    const RecessiveFigures figures = FromRecessivePhenotype(Frequency(f.affected), f.inheritance);
    EXPECT_NEAR(figures.q, f.q, kFiveDecimals);
    EXPECT_NEAR(figures.p, f.p, kFiveDecimals);
    EXPECT_NEAR(figures.frequencies.dominant_homozygote, f.dominant_homozygote, kFiveDecimals);
    EXPECT_NEAR(figures.frequencies.heterozygote, f.heterozygote, kFiveDecimals);
    EXPECT_NEAR(figures.frequencies.recessive_homozygote, f.recessive_homozygote, kFiveDecimals);
    ASSERT_TRUE(figures.carriers_among_unaffected.has_value());
    EXPECT_NEAR(*figures.carriers_among_unaffected, f.carriers_among_unaffected, kFiveDecimals);
    ASSERT_EQ(figures.rare_allele_shortcut.has_value(), f.shortcut.has_value());
    if (f.shortcut) {
      EXPECT_NEAR(*figures.rare_allele_shortcut, *f.shortcut, kFiveDecimals);
    }
    ASSERT_EQ(figures.males_to_females.has_value(), f.males_to_females.has_value());
    if (f.males_to_females) {
      EXPECT_NEAR(*figures.males_to_females, *f.males_to_females, 1e-9);
    }
  }
}

// 90 recessive of 1000: 490 A/A, 420 heterozygotes and 90 a/a expected.
TEST(RecessivePhenotypeTest, ExpectedCountsInTheAnswersPopulation) {
  const RecessiveFigures figures =
      FromRecessivePhenotype(Counted(90, 1000), Inheritance::kAutosomal);
  ASSERT_TRUE(figures.expected.has_value());
  EXPECT_NEAR(figures.expected->dominant_homozygote, 490, 1e-9);
  EXPECT_NEAR(figures.expected->heterozygote, 420, 1e-9);
  EXPECT_NEAR(figures.expected->recessive_homozygote, 90, 1e-9);
  EXPECT_FALSE(figures.expected_affected_males.has_value());

  // A frequency with a population size given before it: expected counts all the same.
  PhenotypeFrequency fraction = Frequency(0.09);
  fraction.population = 1000;
  ASSERT_TRUE(FromRecessivePhenotype(fraction, Inheritance::kAutosomal).expected.has_value());

  EXPECT_FALSE(FromRecessivePhenotype(Frequency(0.09), Inheritance::kAutosomal).expected);
}

// An X-linked trait: the male population gives the expected males, the females' own population
// the expected females, and the observed affected females stand beside q^2.
TEST(RecessivePhenotypeTest, XLinkedCountsOfEachSex) {
  const RecessiveFigures figures = FromRecessivePhenotype(Counted(30, 360), Inheritance::kXLinked);
  EXPECT_FALSE(figures.expected.has_value());
  ASSERT_TRUE(figures.expected_affected_males && figures.expected_unaffected_males);
  EXPECT_NEAR(*figures.expected_affected_males, 30, 1e-9);
  EXPECT_NEAR(*figures.expected_unaffected_males, 330, 1e-9);

  const FemaleComparison females = CompareAffectedFemales(figures, Counted(2, 288));
  EXPECT_NEAR(females.observed, 2.0 / 288, 1e-15);
  EXPECT_NEAR(females.expected, 1.0 / 144, 1e-15);
  ASSERT_TRUE(females.expected_counts.has_value());
  EXPECT_NEAR(females.expected_counts->recessive_homozygote, 2, 1e-9);  // 288 / 144
  EXPECT_NEAR(females.expected_counts->heterozygote, 288 * 2 * (11.0 / 12) / 12, 1e-9);
  EXPECT_NEAR(females.expected_counts->dominant_homozygote, 242, 1e-9);  // 288 * 121 / 144

  EXPECT_FALSE(CompareAffectedFemales(figures, Frequency(0.01)).expected_counts.has_value());
}

// The ends of the range: nobody or everybody shows the trait. Nothing is a NaN; what means
// nothing there is absent.
TEST(RecessivePhenotypeTest, NobodyAndEverybodyAffected) {
  for (Inheritance inheritance : {Inheritance::kAutosomal, Inheritance::kXLinked}) {
    const RecessiveFigures none = FromRecessivePhenotype(Counted(0, 500), inheritance);
    EXPECT_EQ(none.q, 0);
    EXPECT_EQ(none.p, 1);
    EXPECT_EQ(none.frequencies.dominant_homozygote, 1);
    EXPECT_EQ(none.frequencies.heterozygote, 0);
    ASSERT_TRUE(none.carriers_among_unaffected.has_value());
    EXPECT_EQ(*none.carriers_among_unaffected, 0);
    EXPECT_FALSE(none.rare_allele_shortcut.has_value());  // 2q = 2pq = 0: nothing to compare
    EXPECT_FALSE(none.males_to_females.has_value());

    const RecessiveFigures all = FromRecessivePhenotype(Frequency(1), inheritance);
    EXPECT_EQ(all.q, 1);
    EXPECT_EQ(all.p, 0);
    EXPECT_EQ(all.frequencies.recessive_homozygote, 1);
    EXPECT_EQ(all.frequencies.heterozygote, 0);
    EXPECT_FALSE(all.carriers_among_unaffected.has_value());
    EXPECT_FALSE(all.rare_allele_shortcut.has_value());
    EXPECT_EQ(all.males_to_females.has_value(), inheritance == Inheritance::kXLinked);
  }
}

// The shortcut is offered only while it stays within 1/0.9 of the exact figure.
TEST(RecessivePhenotypeTest, ShortcutOnlyForARareAllele) {
  struct Case {
    double affected_males;
    bool shortcut;
  };
  const Case cases[] = {{1e-9, true}, {0.0999, true}, {0.1, false}, {0.3, false}};
  for (const Case& c : cases) {
    const RecessiveFigures figures =
        FromRecessivePhenotype(Frequency(c.affected_males), Inheritance::kXLinked);
    ASSERT_EQ(figures.rare_allele_shortcut.has_value(), c.shortcut) << c.affected_males;
    if (c.shortcut) {
      EXPECT_LT(*figures.rare_allele_shortcut / figures.frequencies.heterozygote, 1 / 0.9);
    }
  }
}

// Over the whole range the figures hang together as the definitions say: q^2 is the frequency
// that was given, the genotypes add up to 1, and the carriers among the unaffected are 2pq
// over p^2 + 2pq, which the program computes in another form.
TEST(RecessivePhenotypeTest, FiguresAgreeWithTheirDefinitionsOverTheRange) {
  for (int step = 0; step <= 4000; ++step) {
    // Denser near 0, where rare alleles live.
    const double affected = std::pow(step / 4000.0, 3);
    const RecessiveFigures figures =
        FromRecessivePhenotype(Frequency(affected), Inheritance::kAutosomal);
    const TwoAlleleGenotypes& g = figures.frequencies;
    ASSERT_NEAR(figures.q * figures.q, affected, 4e-16) << affected;
    ASSERT_NEAR(g.dominant_homozygote + g.heterozygote + g.recessive_homozygote, 1, 4e-16);
    if (affected < 1) {
      const double unaffected = g.dominant_homozygote + g.heterozygote;
      ASSERT_NEAR(*figures.carriers_among_unaffected, g.heterozygote / unaffected,
                  1e-14 * (g.heterozygote / unaffected))
          << affected;
    }
  }
}

}  // namespace
