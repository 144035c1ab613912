// Time per equilibrium test, beside the one-second budget that every accepted input must meet:
// the 2-allele walk, the enumeration, the random tables, and the joint X-linked test, small and
// at the largest population (2^31 - 1).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "stats/equilibrium_fit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMilliseconds = 1000;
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

const char* MethodName(ExactMethod method) {
  return method == ExactMethod::kEnumerated ? "enumerated" : "sampled";
}

template <typename Run>
void Report(const char* name, Run run) {
  // Repeat fast cases for a stable figure; one run of a slow one is enough.
  int repeats = 0;
  ExactTest exact;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    exact = run();
    ++repeats;
    elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  } while (elapsed < 200 && repeats < 1000);
  const double per_test = elapsed / repeats;
  std::printf("%-36s %-10s %12lld tables  p %-12.6g %10.3f ms  (budget %.0f ms)\n", name,
              MethodName(exact.method), static_cast<long long>(exact.tables), exact.p_value,
              per_test, kBudgetMilliseconds);
}

void Autosomal(const char* name, const std::vector<double>& p, int64_t n) {
  AutosomalCounts counts;
  counts.allele_count = static_cast<int>(p.size());
  int position = 0;
  for (const int64_t count : NearEquilibrium(p, n)) counts.genotypes[++position] = count;
  Report(name, [&] { return FitAutosomal(counts).exact; });
}

void XLinked(const char* name, const std::vector<double>& p, int64_t males, int64_t females) {
  XLinkedCounts counts;
  counts.allele_count = static_cast<int>(p.size());
  int64_t placed = 0;
  for (int i = 1; i <= counts.allele_count; ++i) {
    counts.males[i] =
        static_cast<int64_t>(p[static_cast<std::size_t>(i - 1)] * static_cast<double>(males));
    placed += counts.males[i];
  }
  counts.males[counts.allele_count] += males - placed;
  int position = 0;
  for (const int64_t count : NearEquilibrium(p, females)) counts.females[++position] = count;
  Report(name, [&] { return FitXLinked(counts).exact; });
}

}  // namespace

int main() {
  const std::vector<double> two = {0.6, 0.4};
  const std::vector<double> five = {0.3, 0.25, 0.2, 0.15, 0.1};
  Autosomal("autosomal, 2 alleles, n = 10^3", two, 1000);
  Autosomal("autosomal, 2 alleles, n = 10^6", two, 1000000);
  Autosomal("autosomal, 2 alleles, n = 2^31-1", two, kLargest);
  Autosomal("autosomal, 2 alleles, n = 2^31-1, p=.5", {0.5, 0.5}, kLargest);
  Autosomal("autosomal, 5 alleles, n = 25", five, 25);
  Autosomal("autosomal, 5 alleles, n = 40", five, 40);
  Autosomal("autosomal, 5 alleles, n = 10^4", five, 10000);
  Autosomal("autosomal, 5 alleles, n = 2^31-1", five, kLargest);
  XLinked("X-linked, 2 alleles, 100 + 100", two, 100, 100);
  XLinked("X-linked, 2 alleles, n = 2^31-1", two, kLargest / 2, kLargest - kLargest / 2);
  XLinked("X-linked, 5 alleles, 10 + 12", five, 10, 12);
  XLinked("X-linked, 5 alleles, n = 2^31-1", five, kLargest / 2, kLargest - kLargest / 2);
  return 0;
}
