/*
 * Turns genotype counts into expected counts, chi-square figures and exact tests, for an autosomal
 * sample and for an X-linked one. Each fit runs in two stages: a first pass fills in everything
 * but the exact tests and builds a compact table of the alleles that occur, then the public
 * function runs the exact tests on it. The `testable` flag links the stages: when it is false the
 * pass returned early, its table was left empty, and the exact test on that table must not run.
 */
#include "stats/equilibrium_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "genetics/genetic_arrays.h"
#include "genetics/pair_order.h"
#include "stats/discrepancy.h"
#include "stats/engines/exact_p.h"
#include "stats/engines/sex_difference_plan.h"
#include "stats/engines/two_allele_tails.h"
#include "stats/fit_types.h"
#include "stats/genotype_table.h"
#include "stats/sample_figures.h"
#include "stats/sex_difference.h"

namespace {

// The program's positions of the alleles that occur, in order.
struct PresentAlleles {
  int count = 0;
  Positions<int, MaxAlleles> positions;
};

// Positions are 1-based and ascending: copies of 4, 0, 7 give count 2 and positions 1, 3.
PresentAlleles Present(const TAlleleTallies& copies, int allele_count) {
  PresentAlleles present;
  for (int i = 1; i <= allele_count; ++i) {
    if (copies[i] > 0) present.positions[++present.count] = i;
  }
  return present;
}

// A homozygote has i == j, so both additions reach the same allele and count its two copies: three
// 1/1 and two 1/2 give 8 copies of allele 1 and 2 of allele 2.
TAlleleTallies CopiesInPairs(const TGenotypeTallies& genotypes, int allele_count) {
  TAlleleTallies copies;
  ForEachPair(allele_count, [&](int position, int i, int j) {
    copies[i] += genotypes[position];
    copies[j] += genotypes[position];
  });
  return copies;
}

// The pairs of the present alleles only, renumbered 1..present.count.
PairTable CompactPairs(const TGenotypeTallies& genotypes, int allele_count,
                       const PresentAlleles& present) {
  PairTable table;
  table.alleles = present.count;
  for (int i = 1; i <= present.count; ++i) {
    for (int j = i; j <= present.count; ++j) {
      const int64_t count =
          genotypes[PairPosition(present.positions[i], present.positions[j], allele_count)];
      // The table is kept symmetric, each cell holding the full count, so a heterozygote total is
      // read from one of its two cells, not from their sum.
      table.pairs[i][j] = count;
      table.pairs[j][i] = count;
    }
  }
  return table;
}

// Everything but the exact test, and the table it tests (of the present alleles only).
AutosomalFit FitBeforeExact(const AutosomalCounts& counts, PairTable& exact_table) {
  const int k = counts.allele_count;
  AutosomalFit fit;
  int64_t heterozygotes = 0;
  ForEachPair(k, [&](int position, int i, int j) {
    fit.population += counts.genotypes[position];
    if (i != j) heterozygotes += counts.genotypes[position];
  });
  const TAlleleTallies copies = CopiesInPairs(counts.genotypes, k);
  const PresentAlleles present = Present(copies, k);
  fit.alleles_present = present.count;
  // Leaves before the division by 2n; an empty sample keeps zero expected counts and is not
  // testable.
  if (fit.population == 0) return fit;

  const double n = static_cast<double>(fit.population);
  TShortFrequencies p;
  for (int i = 1; i <= k; ++i) p[i] = static_cast<double>(copies[i]) / (2 * n);
  double homozygosity = 0;
  for (int i = 1; i <= k; ++i) homozygosity += p[i] * p[i];
  ForEachPair(k, [&](int position, int i, int j) {
    fit.expected[position] = (i == j ? 1 : 2) * n * p[i] * p[j];
  });
  // The expected counts above are already filled in, so a sample with a single allele still shows
  // them although it has nothing to test.
  fit.testable = present.count >= 2;
  fit.heterozygosity = HeterozygosityOf(heterozygotes, fit.population, homozygosity, fit.testable);
  if (!fit.testable) return fit;

  // Only pairs of present alleles enter the sums: a pair with an absent allele has an expected
  // count of 0, which would otherwise set `small_expected` and add a class that the degrees of
  // freedom leave out.
  Discrepancy discrepancy;
  for (int a = 1; a <= present.count; ++a) {
    for (int b = a; b <= present.count; ++b) {
      const int position = PairPosition(present.positions[a], present.positions[b], k);
      const double expected = fit.expected[position];
      if (expected < kSmallExpected) fit.small_expected = true;
      discrepancy.Add(static_cast<double>(counts.genotypes[position]), expected);
    }
  }
  // Genotype classes less one for the total and one for each freely estimated frequency: three
  // alleles give 6 - 1 - 2 = 3.
  const int degrees_of_freedom = present.count * (present.count - 1) / 2;
  fit.chi_square = MakeChiSquare(discrepancy.pearson, degrees_of_freedom);
  fit.likelihood_ratio = MakeChiSquare(discrepancy.likelihood, degrees_of_freedom);
  exact_table = CompactPairs(counts.genotypes, k, present);
  return fit;
}

// Everything but the exact tests, and the joint table.
XLinkedFit JointBeforeExact(const XLinkedCounts& counts, XTable& joint_table) {
  const int k = counts.allele_count;
  XLinkedFit fit;
  for (int i = 1; i <= PairCount(k); ++i) fit.females += counts.females[i];
  TAlleleTallies totals = CopiesInPairs(counts.females, k);
  for (int i = 1; i <= k; ++i) {
    fit.males += counts.males[i];
    // A male carries one copy, so his count is added once, on top of the two copies per female
    // already in `totals`.
    totals[i] += counts.males[i];
  }
  const PresentAlleles present = Present(totals, k);
  fit.alleles_present = present.count;
  const int64_t chromosomes = fit.males + 2 * fit.females;
  if (chromosomes == 0) return fit;

  const double n_m = static_cast<double>(fit.males);
  const double n_f = static_cast<double>(fit.females);
  TShortFrequencies p;
  for (int i = 1; i <= k; ++i) {
    p[i] = static_cast<double>(totals[i]) / static_cast<double>(chromosomes);
  }
  for (int i = 1; i <= k; ++i) fit.expected_males[i] = n_m * p[i];
  ForEachPair(k, [&](int position, int i, int j) {
    fit.expected_females[position] = (i == j ? 1 : 2) * n_f * p[i] * p[j];
  });
  if (present.count < 2 || fit.females == 0) return fit;

  fit.testable = true;
  Discrepancy discrepancy;
  // Male and female classes go through the same sum and the same small-count flag, which makes the
  // chi-square a joint one.
  auto add = [&](int64_t observed, double expected) {
    if (expected < kSmallExpected) fit.small_expected = true;
    discrepancy.Add(static_cast<double>(observed), expected);
  };
  // Without males there are no male classes to compare: the joint test is the females' test.
  if (fit.males > 0) {
    for (int a = 1; a <= present.count; ++a) {
      add(counts.males[present.positions[a]], fit.expected_males[present.positions[a]]);
    }
  }
  for (int a = 1; a <= present.count; ++a) {
    for (int b = a; b <= present.count; ++b) {
      const int position = PairPosition(present.positions[a], present.positions[b], k);
      add(counts.females[position], fit.expected_females[position]);
    }
  }
  const int pairs = present.count * (present.count + 1) / 2;
  // With males there are as many extra classes as alleles, two fixed totals and one estimated
  // frequency fewer than alleles: for three alleles 6 + 3 - 2 - 2 = 5, which is pairs - 1. Females
  // alone give 6 - 3 = 3.
  fit.chi_square =
      MakeChiSquare(discrepancy.pearson, fit.males > 0 ? pairs - 1 : pairs - present.count);

  joint_table.females = CompactPairs(counts.females, k, present);
  for (int a = 1; a <= present.count; ++a) {
    // Males take the same compact numbering as the female pairs, so index a means one allele in
    // both halves of the table.
    joint_table.males[a] = counts.males[present.positions[a]];
  }
  return fit;
}

// The one-sided p of a table of two alleles (of the present alleles only), beside its exact p.
void AddOneSided(SampleFigures& fit, const PairTable& table) {
  // With more than two alleles `one_sided` keeps its default.
  if (table.alleles != 2) return;
  const TwoAlleleTails tails =
      TailsOfTwoAlleles(table.pairs[1][1], table.pairs[1][2], table.pairs[2][2]);
  fit.one_sided = {true, tails.deficit, tails.excess};
}

}  // namespace

AutosomalFit FitAutosomal(const AutosomalCounts& counts, const ExactOptions& options) {
  PairTable table;
  AutosomalFit fit = FitBeforeExact(counts, table);
  if (fit.testable) {
    fit.exact = ExactAutosomal(table, options);
    AddOneSided(fit, table);
  }
  return fit;
}

XLinkedFit FitXLinked(const XLinkedCounts& counts, const ExactOptions& options) {
  XTable joint_table;
  XLinkedFit fit = JointBeforeExact(counts, joint_table);
  PairTable female_table;
  // Presence is judged again from the females alone, so an allele seen only in males counts in the
  // joint test but not here; the two `testable` flags can differ, and each guards its own table.
  fit.females_only = FitBeforeExact({counts.allele_count, counts.females}, female_table);
  // The three tests share the fit's work budget: when it cannot pay for them all at full
  // precision, the sampled ones draw fewer random tables alike.
  ExactPlan joint;
  ExactPlan females;
  ExactPlan sexes;
  // Holds pointers to the plans themselves, so what the budget step changes is what the tests
  // below run with. Only the first `planned` entries are set.
  ExactPlan* plans[3];
  int planned = 0;
  if (fit.testable) {
    joint = PlanXLinked(joint_table, options);
    plans[planned++] = &joint;
  }
  if (fit.females_only.testable) {
    females = PlanAutosomal(female_table, options);
    plans[planned++] = &females;
  }
  if (fit.testable && fit.males > 0) {
    sexes = PlanSexDifference(counts, options);
    plans[planned++] = &sexes;
  }
  // Must come after every plan is made and before any test runs, since the budget is shared among
  // them all.
  FitWithinWork(plans, planned, options.work_budget);
  if (fit.testable) fit.exact = ExactXLinked(joint_table, joint, options.seed);
  if (fit.females_only.testable) {
    fit.females_only.exact = ExactAutosomal(female_table, females, options.seed);
    AddOneSided(fit.females_only, female_table);
  }
  // The condition repeats the one under which `sexes` was planned; change both together, or the
  // test would run on an unplanned default.
  if (fit.testable && fit.males > 0) fit.sexes = TestSexDifference(counts, sexes, options.seed);
  return fit;
}
