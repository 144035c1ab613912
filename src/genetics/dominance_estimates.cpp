#include "genetics/dominance_estimates.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "genetics/frequencies.h"
#include "genetics/pair_order.h"

namespace {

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
  estimate.corrected_p = estimate.alleles[1] * (1 + d / 2);
  estimate.corrected_q = estimate.alleles[2] * (1 + d / 2);
  estimate.corrected_r = (r + d / 2) * (1 + d / 2);
  const auto in_range = [](double value) { return value >= 0 && value <= 1; };
  if (!in_range(estimate.corrected_p) || !in_range(estimate.corrected_q) ||
      !in_range(estimate.corrected_r)) {
    return estimate;
  }
  TShortFrequencies& bernstein = estimate.bernstein.emplace();
  bernstein[1] = estimate.corrected_p;
  bernstein[2] = estimate.corrected_q;
  for (int m = 3; m <= k; ++m) {
    bernstein[m] = r > 0 ? estimate.corrected_r * (estimate.alleles[m] / r)
                         : (m == k ? estimate.corrected_r : 0.0);
  }
  return estimate;
}

namespace {

// A set of alleles, allele m at bit m - 1.
using AlleleSet = unsigned;

bool Holds(AlleleSet set, int m) { return ((set >> (m - 1)) & 1u) != 0; }

int SizeOf(AlleleSet set) {
  int size = 0;
  for (; set != 0; set &= set - 1) ++size;
  return size;
}

// The alleles in every genotype of a phenotype seen: A of A (A/A, A/O), A and B of AB. A face
// without one of them gives a phenotype seen no frequency; each phenotype has a genotype of
// these alleles alone, so a face with all of them gives every phenotype seen some.
AlleleSet NeededAlleles(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes) {
  const int k = system.alleles;
  Positions<AlleleSet, kMostPhenotypes> common;
  common.Fill((1u << k) - 1);
  ForEachPair(k, [&](int, int i, int j) {
    common[PhenotypeOf(system, i, j)] &= (1u << (i - 1)) | (1u << (j - 1));
  });
  AlleleSet needed = 0;
  for (int m = 1; m <= PhenotypeCount(system); ++m) {
    if (phenotypes[m] > 0) needed |= common[m];
  }
  return needed;
}

// (1/copies) d ln L / d p_m for every allele, each genotype's derivative written out: 2 p_i for
// i/i, 2 p_j for i/j with respect to p_i. Every phenotype seen has a frequency above 0 at p.
TShortFrequencies Slopes(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes,
                         double copies, const TShortFrequencies& p) {
  const int k = system.alleles;
  const TPhenotypeValues shown =
      PhenotypeFrequencies(system, EquilibriumFrequencies(GenotypeKind::kPairs, k, p));
  TShortFrequencies slopes;
  ForEachPair(k, [&](int, int i, int j) {
    const int phenotype = PhenotypeOf(system, i, j);
    if (!(phenotypes[phenotype] > 0)) return;
    const double weight = phenotypes[phenotype] / shown[phenotype];
    slopes[i] += weight * 2 * p[j];
    if (i != j) slopes[j] += weight * 2 * p[i];
  });
  for (int m = 1; m <= k; ++m) slopes[m] /= copies;
  return slopes;
}

double LogLikelihood(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes,
                     const TShortFrequencies& p) {
  const TPhenotypeValues shown =
      PhenotypeFrequencies(system, EquilibriumFrequencies(GenotypeKind::kPairs, system.alleles, p));
  double sum = 0;
  for (int m = 1; m <= PhenotypeCount(system); ++m) {
    if (phenotypes[m] > 0) sum += phenotypes[m] * std::log(shown[m]);
  }
  return sum;
}

// Gene counting on the face of the alleles `counted`, from equal shares of them, for at most
// `most_rounds` rounds. An allele at 0 stays at 0: its genotypes get no share.
GeneCounting CountOnFace(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes,
                         double copies, AlleleSet counted, int most_rounds) {
  const int k = system.alleles;
  GeneCounting counting;
  for (int m = 1; m <= k; ++m) {
    counting.start[m] = Holds(counted, m) ? 1.0 / SizeOf(counted) : 0.0;
  }
  TShortFrequencies p = counting.start;

  while (counting.rounds < most_rounds) {
    const TLongFrequencies equilibrium = EquilibriumFrequencies(GenotypeKind::kPairs, k, p);
    const TPhenotypeValues shown = PhenotypeFrequencies(system, equilibrium);
    GeneCountingRound round;
    ForEachPair(k, [&](int position, int i, int j) {
      const int phenotype = PhenotypeOf(system, i, j);
      // A phenotype seen has a genotype of positive frequency: the face counts the alleles it
      // needs, and one that a seen phenotype needs keeps copies from it in every round.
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
  counting.slopes = Slopes(system, phenotypes, copies, p);
  return counting;
}

}  // namespace

GeneCounting CountGenes(const PhenotypeSystem& system, const TPhenotypeValues& phenotypes) {
  const int k = system.alleles;
  const double copies = 2 * Total(system, phenotypes);
  assert(copies > 0);
  const AlleleSet all = (1u << k) - 1;
  const AlleleSet needed = NeededAlleles(system, phenotypes);
  // A face that failed the test, and its alleles at 0 whose slopes rose above the test's.
  struct Failed {
    AlleleSet face;
    AlleleSet rising;
  };
  std::vector<Failed> failed;
  GeneCounting likeliest;
  double likeliest_log = 0;
  int rounds_in_all = 0;
  for (int size = SizeOf(needed); size <= k; ++size) {
    for (AlleleSet face = needed; face <= all; ++face) {
      if ((face & needed) != needed || SizeOf(face) != size) continue;
      const bool within_failed = std::any_of(failed.begin(), failed.end(), [&](const Failed& f) {
        return (f.face & ~face) == 0 && (f.rising & face) == 0;
      });
      if (within_failed || rounds_in_all == kMostRounds) continue;
      GeneCounting counting =
          CountOnFace(system, phenotypes, copies, face, kMostRounds - rounds_in_all);
      rounds_in_all += counting.rounds;
      counting.rounds_in_all = rounds_in_all;
      double highest = 0;
      for (int m = 1; m <= k; ++m) {
        if (Holds(face, m)) highest = std::max(highest, counting.slopes[m]);
      }
      AlleleSet rising = 0;
      for (int m = 1; m <= k; ++m) {
        if (!Holds(face, m) && counting.slopes[m] > highest + kEdgeTolerance) {
          rising |= 1u << (m - 1);
        }
      }
      if (counting.settled && rising == 0) return counting;
      const double log_likelihood = LogLikelihood(system, phenotypes, counting.alleles);
      if (likeliest.rounds == 0 || log_likelihood > likeliest_log) {
        likeliest = counting;
        likeliest_log = log_likelihood;
      }
      if (counting.settled) failed.push_back({face, rising});
    }
  }
  // Only when the rounds ran out.
  likeliest.settled = false;
  likeliest.rounds_in_all = rounds_in_all;
  return likeliest;
}
