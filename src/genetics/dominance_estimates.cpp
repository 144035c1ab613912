#include "genetics/dominance_estimates.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "genetics/frequencies.h"
#include "genetics/pair_order.h"

namespace {

// Far more than any sample needs (a few dozen); a frequency that tends to 0 at the boundary
// may creep there for ever.
constexpr int kMostRounds = 100000;

double Total(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes) {
  double total = 0;
  for (int m = 1; m <= PhenotypeCount(system); ++m) total += phenotypes[m];
  return total;
}

// sqrt(S_m) - sqrt(S_(m+1)) for the series of phenotypes first..last, whose frequencies are
// `phenotypes` at `first`.. `last`, as alleles `allele`.. of `alleles`. Cumulative sums from the
// last, so that the smallest frequencies are added first.
void SeriesFrom(const TPhenotypeValues& frequencies, int first, int last, int allele,
                TShortFrequencies& cumulative, TShortFrequencies& roots,
                TShortFrequencies& alleles) {
  double sum = 0;
  double root_after = 0;
  for (int phenotype = last, m = allele + (last - first); phenotype >= first; --phenotype, --m) {
    sum += frequencies[phenotype];
    cumulative[m] = sum;
    roots[m] = std::sqrt(sum);
    alleles[m] = roots[m] - root_after;
    root_after = roots[m];
  }
}

}  // namespace

SeriesEstimate EstimateSeries(int alleles, const TPhenotypeValues& phenotypes) {
  const PhenotypeSystem system{DominanceKind::kSeries, alleles};
  const double total = Total(system, phenotypes);
  assert(total > 0);
  TPhenotypeValues frequencies;
  for (int m = 1; m <= alleles; ++m) frequencies[m] = phenotypes[m] / total;
  SeriesEstimate estimate;
  SeriesFrom(frequencies, 1, alleles, 1, estimate.cumulative, estimate.roots, estimate.alleles);
  return estimate;
}

SquareRootEstimate EstimateBySquareRoots(const PhenotypeSystem& system,
                                         const TPhenotypeValues& phenotypes) {
  assert(system.kind == DominanceKind::kAboLike && system.alleles >= 3);
  const int k = system.alleles;
  const double total = Total(system, phenotypes);
  assert(total > 0);
  TPhenotypeValues f;
  for (int m = 1; m <= PhenotypeCount(system); ++m) f[m] = phenotypes[m] / total;

  SquareRootEstimate estimate;
  // The recessive alleles 3..k are a series among the phenotypes 4..k+1.
  TShortFrequencies cumulative;
  TShortFrequencies roots;
  SeriesFrom(f, kCodominantPairPhenotype + 1, k + 1, 3, cumulative, roots, estimate.alleles);
  const double recessive_share = cumulative[3];  // O, the phenotypes without A or B
  const double r = roots[3];
  estimate.alleles[1] = 1 - std::sqrt(f[2] + recessive_share);
  estimate.alleles[2] = 1 - std::sqrt(f[1] + recessive_share);
  estimate.deficit = 1 - estimate.alleles[1] - estimate.alleles[2] - r;

  const double d = estimate.deficit;
  estimate.bernstein[1] = estimate.alleles[1] * (1 + d / 2);
  estimate.bernstein[2] = estimate.alleles[2] * (1 + d / 2);
  const double corrected_r = (r + d / 2) * (1 + d / 2);
  for (int m = 3; m <= k; ++m) {
    estimate.bernstein[m] =
        r > 0 ? corrected_r * (estimate.alleles[m] / r) : (m == k ? corrected_r : 0.0);
  }
  return estimate;
}

GeneCounting CountGenes(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes) {
  const int k = system.alleles;
  const double copies = 2 * Total(system, phenotypes);
  assert(copies > 0);
  GeneCounting counting;
  for (int m = 1; m <= k; ++m) counting.start[m] = 1.0 / k;
  TShortFrequencies p = counting.start;

  while (counting.rounds < kMostRounds) {
    const TLongFrequencies equilibrium = EquilibriumFrequencies(GenotypeKind::kPairs, k, p);
    const TPhenotypeValues shown = PhenotypeFrequencies(system, equilibrium);
    GeneCountingRound round;
    ForEachPair(k, [&](int position, int i, int j) {
      const int phenotype = PhenotypeOf(system, i, j);
      // A phenotype seen has a genotype of positive frequency: every allele starts present,
      // and one that a seen phenotype needs keeps copies from it in every round.
      if (shown[phenotype] > 0) {
        round.genotypes[position] =
            phenotypes[phenotype] * equilibrium[position] / shown[phenotype];
      }
      round.alleles[i] += round.genotypes[position];
      round.alleles[j] += round.genotypes[position];
    });
    double change = 0;
    for (int m = 1; m <= k; ++m) {
      round.alleles[m] /= copies;
      change = std::max(change, std::fabs(round.alleles[m] - p[m]));
    }
    p = round.alleles;
    ++counting.rounds;
    if (static_cast<int>(counting.first_rounds.size()) < kKeptRounds) {
      counting.first_rounds.push_back(round);
    }
    if (change < kSettledChange) {
      counting.settled = true;
      break;
    }
  }
  counting.alleles = p;
  return counting;
}
