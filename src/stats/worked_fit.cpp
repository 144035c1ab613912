/*
 * Both entry points run the same course: tally allele copies from the genotype counts, find which
 * alleles occur, append one class per possible genotype, then sum the classes and look up critical
 * values. Expected counts, degrees of freedom and testability are taken from the given fit, while
 * copies, frequencies and class contributions are worked out here. An untestable fit returns
 * early, with copies and frequencies filled but classes and chart left at their defaults. Alleles
 * keep their program positions throughout, except in the chart's table, which is renumbered from
 * 1.
 */
#include "stats/worked_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "genetics/pair_order.h"
#include "stats/chi_square_tail.h"
#include "stats/genotype_table.h"

namespace {

// The alleles that occur, by their program positions.
struct Present {
  int count = 0;
  Positions<int, MaxAlleles> positions;
};

// Positions fill from index 1 in ascending order: copies 5, 0, 3 give count 2 and positions 1, 3.
Present PresentOf(const TAlleleTallies& copies, int allele_count) {
  Present present;
  for (int i = 1; i <= allele_count; ++i) {
    if (copies[i] > 0) present.positions[++present.count] = i;
  }
  return present;
}

TAlleleTallies CopiesInPairs(const TGenotypeTallies& pairs, int k) {
  TAlleleTallies copies;
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      // For a homozygote i equals j, so both additions reach the same allele and count its two
      // copies. With 3 of 1/1, 4 of 1/2 and 2 of 2/2, allele 1 gets 6 + 4 = 10 and allele 2 gets 4
      // + 4 = 8.
      copies[i] += pairs[PairPosition(i, j, k)];
      copies[j] += pairs[PairPosition(i, j, k)];
    }
  }
  return copies;
}

// The pairs of the alleles that occur, renumbered 1..present.count.
PairTable Compact(const TGenotypeTallies& pairs, int k, const Present& present) {
  PairTable table;
  table.alleles = present.count;
  for (int a = 1; a <= present.count; ++a) {
    for (int b = a; b <= present.count; ++b) {
      const int64_t count = pairs[PairPosition(present.positions[a], present.positions[b], k)];
      table.pairs[a][b] = count;
      table.pairs[b][a] = count;
    }
  }
  return table;
}

// Divides by `expected`, so it must not be zero; callers pass only classes of alleles that occur.
// Observed 30 against expected 25 gives difference 5 and contribution 1.
ClassWorking MakeClass(bool male, int position, double observed, double expected) {
  const double difference = observed - expected;
  return {male, position, observed, expected, difference, difference * difference / expected};
}

void AddPairClasses(WorkedFit& worked, const TGenotypeTallies& pairs,
                    const TLongFrequencies& expected, const Present& present) {
  const int k = worked.allele_count;
  for (int a = 1; a <= present.count; ++a) {
    for (int b = a; b <= present.count; ++b) {
      const int position = PairPosition(present.positions[a], present.positions[b], k);
      // Appends after whatever is already there, which is how male classes added earlier stay
      // first.
      worked.classes[worked.class_count++] =
          MakeClass(false, position, static_cast<double>(pairs[position]), expected[position]);
    }
  }
}

// Needs the classes and the degrees of freedom to be set already, since the critical values depend
// on the latter.
void SumClasses(WorkedFit& worked) {
  worked.chi_square = 0;
  for (int c = 0; c < worked.class_count; ++c) worked.chi_square += worked.classes[c].contribution;
  worked.critical_5 = ChiSquareCritical(0.05, worked.degrees_of_freedom);
  worked.critical_1 = ChiSquareCritical(0.01, worked.degrees_of_freedom);
}

// The chart of a pair table of two alleles.
void ChartTwoAlleles(WorkedFit& worked, const PairTable& table, int chart_bars) {
  worked.two_alleles = true;
  worked.chart =
      ChartHeterozygotes(table.pairs[1][1], table.pairs[1][2], table.pairs[2][2], chart_bars);
}

}  // namespace

double ChiSquareCritical(double level, int degrees_of_freedom) {
  // The tail falls from 1 at 0; the critical value lies below df + 40 sqrt(df) + 40 for every
  // level above 1e-100. Bisection to the last bits.
  double low = 0;
  double high = degrees_of_freedom + 40 * std::sqrt(degrees_of_freedom) + 40;
  // The tail at `low` stays above `level` and at `high` does not, so the answer remains bracketed.
  // For one degree of freedom the bracket starts at 0 to 81, and level 0.05 narrows it to about
  // 3.84. The step limit ends the loop even if the width never meets the relative tolerance.
  for (int step = 0; step < 200 && high - low > 1e-13 * high; ++step) {
    const double middle = (low + high) / 2;
    if (ChiSquareUpperTail(middle, degrees_of_freedom) > level) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2;
}

WorkedFit WorkAutosomal(const AutosomalCounts& counts, const AutosomalFit& fit, int chart_bars) {
  const int k = counts.allele_count;
  WorkedFit worked;
  worked.allele_count = k;
  worked.copies = CopiesInPairs(counts.genotypes, k);
  worked.individuals = fit.population;
  worked.chromosomes = 2 * fit.population;
  for (int i = 1; i <= k; ++i) {
    // An empty sample has no chromosomes; its frequencies become 0 instead of 0 / 0.
    worked.frequencies[i] = worked.chromosomes > 0 ? static_cast<double>(worked.copies[i]) /
                                                         static_cast<double>(worked.chromosomes)
                                                   : 0;
  }
  const Present present = PresentOf(worked.copies, k);
  worked.alleles_present = present.count;
  if (!fit.testable) return worked;
  AddPairClasses(worked, counts.genotypes, fit.expected, present);
  worked.degrees_of_freedom = fit.chi_square.degrees_of_freedom;
  SumClasses(worked);

  if (present.count == 2) {
    ChartTwoAlleles(worked, Compact(counts.genotypes, k, present), chart_bars);
    double corrected = 0;
    for (int c = 0; c < worked.class_count; ++c) {
      const ClassWorking& line = worked.classes[c];
      // Clamping at 0 matters because the value is squared: a difference of 0.3 would otherwise
      // add 0.2 squared, while a difference of 2.5 correctly leaves 2.
      const double shortfall = std::max(0.0, std::fabs(line.difference) - 0.5);
      corrected += shortfall * shortfall / line.expected;
    }
    worked.corrected = {corrected, 1, ChiSquareUpperTail(corrected, 1)};
  }
  return worked;
}

WorkedFit WorkXLinked(const XLinkedCounts& counts, const XLinkedFit& fit, int chart_bars) {
  const int k = counts.allele_count;
  WorkedFit worked;
  worked.x_linked = true;
  worked.allele_count = k;
  worked.female_copies = CopiesInPairs(counts.females, k);
  for (int i = 1; i <= k; ++i) {
    worked.male_copies[i] = counts.males[i];
    worked.copies[i] = counts.males[i] + worked.female_copies[i];
  }
  // Only females are counted as individuals here; 10 males and 20 females give 20 individuals and
  // 50 chromosomes.
  worked.individuals = fit.females;
  worked.males = fit.males;
  worked.chromosomes = fit.males + 2 * fit.females;
  for (int i = 1; i <= k; ++i) {
    worked.frequencies[i] = worked.chromosomes > 0 ? static_cast<double>(worked.copies[i]) /
                                                         static_cast<double>(worked.chromosomes)
                                                   : 0;
  }
  // Presence is judged over both sexes, so an allele seen only in males still gets its female
  // classes, with observed count 0.
  const Present present = PresentOf(worked.copies, k);
  worked.alleles_present = present.count;
  if (!fit.testable) return worked;
  // Without males their expected counts would be 0 and the contributions undefined, so the male
  // classes are left out and only one total is fixed.
  if (fit.males > 0) {
    for (int a = 1; a <= present.count; ++a) {
      const int i = present.positions[a];
      worked.classes[worked.class_count++] =
          MakeClass(true, i, static_cast<double>(counts.males[i]), fit.expected_males[i]);
    }
  }
  AddPairClasses(worked, counts.females, fit.expected_females, present);
  worked.fixed_totals = fit.males > 0 ? 2 : 1;
  worked.degrees_of_freedom = fit.chi_square.degrees_of_freedom;
  SumClasses(worked);

  // The females' own test: its alleles are those that occur in the females.
  const Present in_females = PresentOf(worked.female_copies, k);
  // This count can be smaller than `present.count`: with three alleles overall but two among the
  // females, the chart is still drawn, and the table must be compacted by the females' own
  // numbering.
  if (fit.females_only.testable && in_females.count == 2) {
    ChartTwoAlleles(worked, Compact(counts.females, k, in_females), chart_bars);
  }
  return worked;
}
