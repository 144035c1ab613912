#include "genetics/frequencies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/name_rule.h"
#include "genetics/position_lists.h"

namespace {

constexpr double kTolerance = 1e-12;
// Written into every position before a computation, to see which positions it leaves alone.
constexpr double kStale = 99.0;

template <int N>
void ExpectValues(const Positions<double, N>& actual, const std::vector<double>& expected,
                  const char* what) {
  for (int i = 1; i <= static_cast<int>(expected.size()); ++i) {
    EXPECT_NEAR(actual[i], expected[static_cast<std::size_t>(i - 1)], kTolerance)
        << what << " at position " << i;
  }
  for (int i = static_cast<int>(expected.size()) + 1; i <= N; ++i) {
    EXPECT_EQ(actual[i], kStale) << what << " overwrote position " << i;
  }
}

// The fields of one analysis that the frequency computation reads and writes.
struct Analysis {
  TAlleles alleles;
  int32_t allele_count = 0;
  char linkage = 'N';
  TGenotypes observed_genotypes;
  TGenotypes pair_genotypes;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
  TLongFrequencies genotype_freq;
  TShortFrequencies allele_freq;
  TLongFrequencies equilibrium_female;
  TLongFrequencies equilibrium_male;
};

// Runs the computation in the order the analysis does, over arrays that hold stale values.
Analysis Compute(const std::vector<std::string>& symbols, char linkage,
                 const std::vector<double>& counts, int32_t population_size) {
  Analysis a;
  a.alleles = MakeList<TAlleles>(symbols);
  a.allele_count = static_cast<int32_t>(symbols.size());
  a.linkage = linkage;
  BuildGenotypeLists(a.alleles, a.allele_count, a.linkage, a.observed_genotypes, a.pair_genotypes,
                     a.observed_count, a.pair_count);
  TLongFrequencies genotype_counts;
  genotype_counts.Fill(kStale);
  int position = 0;
  for (double count : counts) genotype_counts[++position] = count;
  a.genotype_freq.Fill(kStale);
  a.allele_freq.Fill(kStale);
  a.equilibrium_female.Fill(kStale);
  a.equilibrium_male.Fill(kStale);

  ComputeGenotypeFrequencies(genotype_counts, a.observed_count, population_size, a.genotype_freq);
  ComputeAlleleFrequencies(a.alleles, a.allele_count, a.observed_genotypes, a.genotype_freq,
                           a.observed_count, a.allele_freq);
  ComputeEquilibrium(a.alleles, a.allele_freq, a.allele_count, a.linkage, 'M', a.equilibrium_male);
  ComputeEquilibrium(a.alleles, a.allele_freq, a.allele_count, a.linkage, 'F',
                     a.equilibrium_female);
  return a;
}

struct FrequencyCase {
  const char* name;
  std::vector<std::string> alleles;
  char linkage;
  std::vector<double> counts;  // in the order of the observed genotypes
  int32_t population_size;
  std::vector<double> genotype_freq;
  std::vector<double> allele_freq;
  std::vector<double> female;  // in the order of the pair genotypes
  std::vector<double> male;    // in the order of the observed genotypes
};

const FrequencyCase kFrequencyCases[] = {
    {"Autosomal",
     {"A", "B"},
     'N',
     {36, 48, 16},
     100,
     {0.36, 0.48, 0.16},
     {0.6, 0.4},
     {0.36, 0.48, 0.16},
     {0.36, 0.48, 0.16}},
    {"AutosomalLargerPopulation",
     {"A", "B"},
     'N',
     {72, 96, 32},
     200,
     {0.36, 0.48, 0.16},
     {0.6, 0.4},
     {0.36, 0.48, 0.16},
     {0.36, 0.48, 0.16}},
    {"XLinked",
     {"A", "B"},
     'X',
     {30, 70},
     100,
     {0.3, 0.7},
     {0.3, 0.7},
     {0.09, 0.42, 0.49},
     {0.3, 0.7}},
    {"OneAlleleAutosomal", {"A"}, 'N', {100}, 100, {1}, {1}, {1}, {1}},
    {"OneAlleleXLinked", {"A"}, 'X', {250}, 250, {1}, {1}, {1}, {1}},
    // Nobody carries C: its frequency is 0, and so is every genotype that holds it.
    {"AlleleNobodyCarries",
     {"A", "B", "C"},
     'N',
     {50, 50, 0, 0, 0, 0},
     100,
     {0.5, 0.5, 0, 0, 0, 0},
     {0.75, 0.25, 0},
     {0.5625, 0.375, 0, 0.0625, 0, 0},
     {0.5625, 0.375, 0, 0.0625, 0, 0}},
    {"AlleleNobodyCarriesXLinked",
     {"A", "B", "C"},
     'X',
     {0, 40, 60},
     100,
     {0, 0.4, 0.6},
     {0, 0.4, 0.6},
     {0, 0, 0, 0.16, 0.48, 0.36},
     {0, 0.4, 0.6}},
    {"FractionalPercentages",
     {"A", "B"},
     'N',
     {12.5, 50, 37.5},
     100,
     {0.125, 0.5, 0.375},
     {0.375, 0.625},
     {0.140625, 0.46875, 0.390625},
     {0.140625, 0.46875, 0.390625}},
    // Negative entries pass the sum check and are used as they are.
    {"NegativeEntry",
     {"A", "B"},
     'N',
     {-10, 5, 105},
     100,
     {-0.1, 0.05, 1.05},
     {-0.075, 1.075},
     {0.005625, -0.16125, 1.155625},
     {0.005625, -0.16125, 1.155625}},
    // Symbols entered as B then A: position 1 is B, whatever the characters.
    {"EnteredBThenAXLinked",
     {"B", "A"},
     'X',
     {20, 80},
     100,
     {0.2, 0.8},
     {0.2, 0.8},
     {0.04, 0.32, 0.64},
     {0.2, 0.8}},
};

class FrequencyTest : public testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyTest, ComputesEveryFrequencyAndLeavesLaterPositions) {
  const FrequencyCase& c = GetParam();
  const Analysis a = Compute(c.alleles, c.linkage, c.counts, c.population_size);
  ExpectValues(a.genotype_freq, c.genotype_freq, "genotype frequency");
  ExpectValues(a.allele_freq, c.allele_freq, "allele frequency");
  ExpectValues(a.equilibrium_female, c.female, "female equilibrium");
  ExpectValues(a.equilibrium_male, c.male, "male equilibrium");
}

INSTANTIATE_TEST_SUITE_P(Examples, FrequencyTest, testing::ValuesIn(kFrequencyCases),
                         [](const testing::TestParamInfo<FrequencyCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// Five alleles fill every position of the pair list; the males of an X-linked trait only the
// first five.
TEST(FrequencyTest, FiveAllelesXLinked) {
  const Analysis a = Compute({"A", "B", "C", "D", "E"}, 'X', {10, 20, 30, 15, 25}, 100);
  ExpectValues(a.allele_freq, {0.1, 0.2, 0.3, 0.15, 0.25}, "allele frequency");
  ExpectValues(a.equilibrium_male, {0.1, 0.2, 0.3, 0.15, 0.25}, "male equilibrium");
  ExpectValues(a.equilibrium_female,
               {0.01, 0.04, 0.06, 0.03, 0.05, 0.04, 0.12, 0.06, 0.1, 0.09, 0.09, 0.15, 0.0225,
                0.075, 0.0625},
               "female equilibrium");
}

struct AlleleCase {
  const char* allele;
  double frequency;
};

class AlleleFrequencyTest : public testing::TestWithParam<AlleleCase> {};

// Symbols are compared exactly: A and a are different alleles, and a symbol that no genotype
// holds has frequency 0.
TEST_P(AlleleFrequencyTest, CountsHomozygotesWholeAndHeterozygotesHalf) {
  TGenotypes genotypes;
  genotypes[1] = "A/A";
  genotypes[2] = "A/a";
  genotypes[3] = "a/a";
  TLongFrequencies frequencies;
  frequencies[1] = 0.36;
  frequencies[2] = 0.48;
  frequencies[3] = 0.16;
  frequencies[4] = kStale;  // beyond the count: never read
  EXPECT_NEAR(AlleleFrequency(genotypes, frequencies, 3, GetParam().allele), GetParam().frequency,
              kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Symbols, AlleleFrequencyTest,
                         testing::Values(AlleleCase{"A", 0.6}, AlleleCase{"a", 0.4},
                                         AlleleCase{"B", 0.0}, AlleleCase{"A/A", 0.0}));

TEST(AlleleFrequencyTest, MaleGenotypeCountsWholeForItsAlleleOnly) {
  TGenotypes genotypes;
  genotypes[1] = "A/-";
  genotypes[2] = "B/-";
  TLongFrequencies frequencies;
  frequencies[1] = 0.3;
  frequencies[2] = 0.7;
  EXPECT_DOUBLE_EQ(AlleleFrequency(genotypes, frequencies, 2, "A"), 0.3);
  EXPECT_DOUBLE_EQ(AlleleFrequency(genotypes, frequencies, 2, "B"), 0.7);
}

// The sums by position give the very bits of the sums over names, for every accepted symbol in
// every place, both linkages, and frequencies of any sign.
TEST(AlleleFrequencyTest, AgreesWithTheNameRuleForEveryAcceptedSymbol) {
  for (const char linkage : {'N', 'X'}) {
    for (int alleles = 1; alleles <= MaxAlleles; ++alleles) {
      for (int first = 0; first < 256; ++first) {
        const TAlleles symbols = SymbolsFrom(first, alleles);
        TGenotypes observed;
        TGenotypes pairs;
        int32_t observed_count = 0;
        int32_t pair_count = 0;
        BuildGenotypeLists(symbols, alleles, linkage, observed, pairs, observed_count, pair_count);
        TLongFrequencies frequencies;
        for (int k = 1; k <= observed_count; ++k) frequencies[k] = (first % 5 - 1.3) * k / 7.0;
        TShortFrequencies allele_freq;
        ComputeAlleleFrequencies(symbols, alleles, observed, frequencies, observed_count,
                                 allele_freq);
        for (int i = 1; i <= alleles; ++i) {
          const double by_name =
              AlleleFrequencyByName(observed, frequencies, observed_count, symbols[i]);
          EXPECT_EQ(allele_freq[i], by_name) << first << " allele " << i;
          EXPECT_EQ(AlleleFrequency(observed, frequencies, observed_count, symbols[i]), by_name);
        }
        const std::string absent = SymbolsFrom(first + alleles, 1)[1];
        EXPECT_EQ(AlleleFrequency(observed, frequencies, observed_count, absent), 0.0);
      }
    }
  }
}

}  // namespace
