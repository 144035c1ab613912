// Time per equilibrium test, beside the half second within which every accepted input is
// tested on one core (so that a machine half as fast still meets the program's one second):
// the two-allele family, the enumeration, the random tables and the joint X-linked test, small,
// at the largest population (2^31 - 1), and the slowest inputs that searches over some
// thousands of counts have found.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "stats/engines/sex_difference_plan.h"
#include "stats/engines/two_allele_exact.h"
#include "stats/equilibrium_fit.h"
#include "stats/sex_difference.h"
#include "stats/two_allele_locus.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMilliseconds = 500;
constexpr int64_t kLargest = 2147483647;

// Genotype counts near equilibrium for these allele frequencies, in pair order; the last pair
// takes what rounding leaves, so that the counts add up to n.
std::vector<int64_t> NearEquilibrium(const std::vector<double>& p, int64_t n) {
  std::vector<int64_t> pairs;
  int64_t placed = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i; j < p.size(); ++j) {
      const double share = (i == j ? 1 : 2) * p[i] * p[j];
      pairs.push_back(static_cast<int64_t>(share * static_cast<double>(n)));
      placed += pairs.back();
    }
  }
  pairs.back() += n - placed;
  return pairs;
}

// Counts of n in pair order, the last deduced as the dialogue deduces it.
std::vector<int64_t> Deduced(int64_t n, std::vector<int64_t> all_but_last) {
  int64_t placed = 0;
  for (const int64_t count : all_but_last) placed += count;
  all_but_last.push_back(n - placed);
  return all_but_last;
}

const char* MethodName(ExactMethod method) {
  return method == ExactMethod::kEnumerated ? "enumerated" : "sampled";
}

void Print(const char* name, const ExactTest& exact, double milliseconds) {
  std::printf("%-44s %-10s %12lld tables  p %-12.6g %9.3f ms  (budget %.0f ms)\n", name,
              MethodName(exact.method), static_cast<long long>(exact.tables), exact.p_value,
              milliseconds, kBudgetMilliseconds);
}

// The fastest of a few runs (at least one, more while they add up to under 200 ms): a figure
// of what the program costs, not of what else the machine was doing.
template <typename Run>
double Fastest(Run run) {
  double fastest = 1e300;
  double spent = 0;
  for (int repeat = 0; repeat < 1000 && (repeat < 3 || spent < 200); ++repeat) {
    const Clock::time_point start = Clock::now();
    run();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    fastest = std::min(fastest, elapsed);
    spent += elapsed;
  }
  return fastest;
}

void Autosomal(const char* name, int alleles, const std::vector<int64_t>& pairs) {
  AutosomalCounts counts;
  counts.allele_count = alleles;
  int position = 0;
  for (const int64_t count : pairs) counts.genotypes[++position] = count;
  AutosomalFit fit;
  const double milliseconds = Fastest([&] { fit = FitAutosomal(counts); });
  Print(name, fit.exact, milliseconds);
}

void AutosomalNear(const char* name, const std::vector<double>& p, int64_t n) {
  Autosomal(name, static_cast<int>(p.size()), NearEquilibrium(p, n));
}

void XLinked(const char* name, int alleles, const std::vector<int64_t>& males,
             const std::vector<int64_t>& females) {
  XLinkedCounts counts;
  counts.allele_count = alleles;
  for (int i = 1; i <= alleles; ++i) counts.males[i] = males[static_cast<std::size_t>(i - 1)];
  int position = 0;
  for (const int64_t count : females) counts.females[++position] = count;
  XLinkedFit fit;
  const double milliseconds = Fastest([&] { fit = FitXLinked(counts); });
  // One line for the fit, with the joint test's figures; the females' and the sexes' tests
  // took part of it.
  Print(name, fit.exact, milliseconds);
  std::printf("%-44s %-10s %12lld tables  p %-12.6g\n", "  (females alone)",
              MethodName(fit.females_only.exact.method),
              static_cast<long long>(fit.females_only.exact.tables),
              fit.females_only.exact.p_value);
  if (fit.sexes.testable) {
    std::printf("%-44s %-10s %12lld tables  p %-12.6g\n", "  (sexes alike)",
                MethodName(fit.sexes.exact.method), static_cast<long long>(fit.sexes.exact.tables),
                fit.sexes.exact.p_value);
  }
}

void XLinkedNear(const char* name, const std::vector<double>& p, int64_t males, int64_t females) {
  std::vector<int64_t> male_counts;
  int64_t placed = 0;
  for (const double share : p) {
    male_counts.push_back(static_cast<int64_t>(share * static_cast<double>(males)));
    placed += male_counts.back();
  }
  male_counts.back() += males - placed;
  XLinked(name, static_cast<int>(p.size()), male_counts, NearEquilibrium(p, females));
}

// The table mode's statistics for a million two-allele loci of 1000 individuals, minor allele
// frequencies spread over 0.01..0.5 and counts a few individuals off the equilibrium: the
// whole list through the one-call path, beside the full fit and the exact test alone.
void TableLoci() {
  struct Locus {
    int64_t aa, ab, bb;
  };
  constexpr int kLoci = 1'000'000;
  constexpr int64_t kIndividuals = 1000;
  std::vector<Locus> loci;
  loci.reserve(kLoci);
  for (int i = 0; i < kLoci; ++i) {
    const double golden = 0.6180339887498949 * i;
    const double p = 0.01 + 0.49 * (golden - static_cast<double>(static_cast<int64_t>(golden)));
    const double n = static_cast<double>(kIndividuals);
    int64_t aa = static_cast<int64_t>(n * p * p + 0.5);
    int64_t ab = static_cast<int64_t>(2 * n * p * (1 - p) + 0.5);
    const int64_t shift = std::min<int64_t>(i % 7 - 3, ab / 2);
    aa = std::max<int64_t>(0, aa + shift);
    ab = std::max<int64_t>(0, ab - 2 * shift);
    loci.push_back({aa, ab, kIndividuals - aa - ab < 0 ? 0 : kIndividuals - aa - ab});
  }
  double checksum = 0;
  const double lean = Fastest([&] {
    for (const Locus& locus : loci) {
      const SampleFigures tested = TestTwoAlleleLocus(locus.aa, locus.ab, locus.bb);
      checksum += tested.exact.p_value + tested.one_sided.deficit + tested.chi_square.p_value;
    }
  });
  std::printf("%-44s %-10s %12d loci    %-14s %9.3f ms  (budget %.0f ms)\n",
              "table mode, 10^6 loci of n = 1000", "one call", kLoci, "", lean,
              kBudgetMilliseconds);
  const double exact = Fastest([&] {
    for (const Locus& locus : loci) {
      checksum += TwoAlleleExact(locus.aa, locus.ab, locus.bb).p_value;
    }
  });
  const double fit = Fastest([&] {
    for (const Locus& locus : loci) {
      AutosomalCounts counts;
      counts.allele_count = 2;
      counts.genotypes[1] = locus.aa;
      counts.genotypes[2] = locus.ab;
      counts.genotypes[3] = locus.bb;
      checksum += FitAutosomal(counts).exact.p_value;
    }
  });
  std::printf("  (the exact test alone %.0f ms, the full fit %.0f ms; checksum %.6g)\n", exact, fit,
              checksum);
}

// The sexes' test of three alleles at the largest male sample, counted and sampled, beside the
// walk steps per table that its plan charges to the fit's work budget.
void SexesCost() {
  XLinkedCounts counts;
  counts.allele_count = 3;
  counts.males[1] = kLargest / 2;
  counts.males[2] = kLargest / 10 * 3;
  counts.males[3] = kLargest - counts.males[1] - counts.males[2];
  const std::vector<int64_t> females = NearEquilibrium({0.5, 0.3, 0.2}, 1400);
  for (int i = 1; i <= 6; ++i) counts.females[i] = females[static_cast<std::size_t>(i - 1)];
  SexDifference counted;
  const double counted_ms = Fastest([&] { counted = TestSexDifference(counts); });
  ExactOptions sampled_options;
  sampled_options.sex_tables = 0;
  SexDifference sampled;
  const double sampled_ms = Fastest([&] { sampled = TestSexDifference(counts, sampled_options); });
  ExactPlan plan = PlanSexDifference(counts, sampled_options);
  std::printf(
      "the sexes' test: %lld tables counted at %.1f ns each (charged %lld steps), %lld "
      "random at %.1f ns each (%lld steps)\n",
      static_cast<long long>(counted.exact.tables),
      1e6 * counted_ms / static_cast<double>(counted.exact.tables),
      static_cast<long long>(kSexTableWork), static_cast<long long>(sampled.exact.tables),
      1e6 * sampled_ms / static_cast<double>(sampled.exact.tables),
      static_cast<long long>(plan.table_work));
}

}  // namespace

int main() {
  const std::vector<double> two = {0.6, 0.4};
  const std::vector<double> five = {0.3, 0.25, 0.2, 0.15, 0.1};
  AutosomalNear("autosomal, 2 alleles, n = 10^3", two, 1000);
  AutosomalNear("autosomal, 2 alleles, n = 10^6", two, 1000000);
  AutosomalNear("autosomal, 2 alleles, n = 2^31-1", two, kLargest);
  AutosomalNear("autosomal, 2 alleles, n = 2^31-1, p=.5", {0.5, 0.5}, kLargest);
  AutosomalNear("autosomal, 3 alleles, n = 2000", {0.2, 0.3, 0.5}, 2000);
  AutosomalNear("autosomal, 3 alleles, n = 2^31-1", {0.3, 0.3, 0.4}, kLargest);
  AutosomalNear("autosomal, 5 alleles, n = 25", five, 25);
  AutosomalNear("autosomal, 5 alleles, n = 40", five, 40);
  AutosomalNear("autosomal, 5 alleles, n = 10^4", five, 10000);
  AutosomalNear("autosomal, 5 alleles, n = 2^31-1", five, kLargest);
  XLinkedNear("X-linked, 2 alleles, 100 + 100", two, 100, 100);
  XLinkedNear("X-linked, 2 alleles, n = 2^31-1", two, kLargest / 2, kLargest - kLargest / 2);
  XLinked("X-linked, 2 alleles, 2^31-1 + 2^31-1, sexes differ", 2, {1063741823, 1083741824},
          {536870912, 1073741823, 536870912});
  XLinked("X-linked, 2 alleles, 2^31-1 + 2^31-1, F = 0.02", 2, {1073741823, 1073741824},
          {546870912, 1053741823, 546870912});
  XLinked("X-linked, 2 alleles, 10^7 + 10^9, F = 0.3", 2, {5050000, 4950000},
          {262500000, 475000000, 262500000});
  XLinkedNear("X-linked, 5 alleles, 10 + 12", five, 10, 12);
  XLinkedNear("X-linked, 5 alleles, n = 2^31-1", five, kLargest / 2, kLargest - kLargest / 2);
  XLinkedNear("X-linked, 3 alleles, 2^31-1 + 1580", {0.5, 0.3, 0.2}, kLargest, 1580);

  std::printf(
      "\nThe slowest inputs found (an observed table some e^-700 as probable as the most\n"
      "probable one; many alleles in both sexes; enumerations near the work budget):\n");
  const std::vector<int64_t> far_1200 =
      Deduced(1200, {0, 0, 0, 4, 0, 0, 0, 7, 1, 0, 8, 6, 574, 20});
  Autosomal("autosomal, 5 alleles, n = 1200, p ~ 1e-309", 5, far_1200);
  XLinked("X-linked, those 1200 females, 2^31-1 males", 5, {0, 0, 0, kLargest, 0}, far_1200);
  Autosomal("autosomal, 5 alleles, n = 1334", 5,
            Deduced(1334, {1265, 40, 9, 12, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  Autosomal("autosomal, 4 alleles, n = 1180, p ~ 2e-317", 4,
            Deduced(1180, {5, 3, 4, 2, 9, 6, 3, 560, 27}));
  // Three alleles, all common, F = 0.01 to 0.3: the slowest walk by rows found, the walk left
  // for random tables at its estimate, and the walk far out in the tails.
  Autosomal("autosomal, 3 alleles, n = 50000, F = 0.01", 3,
            Deduced(50000, {3218, 8662, 9900, 6238, 13859}));
  Autosomal("autosomal, 3 alleles, n = 15000, F = 0.05", 3,
            Deduced(15000, {1078, 2493, 2850, 2008, 3989}));
  Autosomal("autosomal, 3 alleles, n = 2000, F = 0.3", 3, Deduced(2000, {237, 244, 279, 381, 391}));
  Autosomal("autosomal, 5 alleles, n = 56", 5,
            Deduced(56, {0, 4, 3, 0, 3, 5, 9, 5, 10, 5, 3, 7, 0, 1}));
  // A chrX site of the genotype files' VCF, its joint test from random tables.
  XLinked("X-linked, 3 alleles, 990 + 991 (a VCF site)", 3, {856, 85, 49}, {743, 135, 96, 7, 8, 2});
  XLinked("X-linked, 3 alleles, no males, 3028 females", 3, {0, 0, 0},
          {110, 835, 135, 1281, 557, 55});
  XLinked("X-linked, 4 alleles, 54 + 14898", 4, {21, 13, 5, 8, 7},
          {150, 120, 368, 855, 1425, 4012, 566, 3338, 5007, 0});
  XLinked("X-linked, 5 alleles, 17 + 776", 5, {0, 0, 0, 0, 6},
          {0, 484, 1, 6, 0, 4, 0, 1, 0, 17, 12694, 199, 75, 7141, 6636});
  XLinked("X-linked, 5 alleles, 19 + 755", 5, {0, 3, 4, 1, 11},
          {9, 55, 35, 12, 55, 31, 64, 37, 140, 25, 21, 96, 8, 46, 86});

  SexesCost();

  std::printf("\nThe table mode's statistics:\n");
  TableLoci();

  std::printf("\nInputs that the walk can enumerate in milliseconds:\n");
  Autosomal("autosomal, 4 alleles, n = 10^4, two of 16 copies", 4,
            Deduced(10000, {2, 3, 5, 4, 1, 6, 5, 2500, 4950}));
  Autosomal("autosomal, 3 alleles, n = 10^8, one of 2 copies", 3,
            Deduced(100000000, {0, 1, 1, 25000000, 50000000}));
  return 0;
}
