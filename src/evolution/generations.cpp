#include "evolution/generations.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

#include "evolution/binomial_draw.h"
#include "evolution/drift_random.h"
#include "genetics/pair_order.h"

namespace {

bool XLinked(const Trait& trait) { return trait.inheritance == Inheritance::kXLinked; }

double MeanFitness(const TLongFrequencies& frequencies, const TLongFrequencies& fitness,
                   int count) {
  double sum = 0;
  for (int g = 1; g <= count; ++g) sum += frequencies[g] * fitness[g];
  return sum;
}

double MaleMeanFitness(const TShortFrequencies& frequencies, const TShortFrequencies& fitness,
                       int count) {
  double sum = 0;
  for (int i = 1; i <= count; ++i) sum += frequencies[i] * fitness[i];
  return sum;
}

// Step 5: the zygotes of the gametes. An autosomal trait's come from one pool with the matings'
// F, held above the lowest F these frequencies allow; an X-linked daughter's from her mother's
// egg and her father's X, a son's from an egg of his own (under drift, another draw).
Generation Unite(const Trait& trait, const Forces& forces, const TShortFrequencies& eggs,
                 const TShortFrequencies& sperm, const TShortFrequencies& sons_eggs,
                 double inbreeding) {
  Generation next;
  const int k = trait.alleles;
  if (XLinked(trait)) {
    ForEachPair(k, [&](int position, int i, int j) {
      next.zygotes.pairs[position] =
          i == j ? eggs[i] * sperm[i] : eggs[i] * sperm[j] + eggs[j] * sperm[i];
    });
    for (int i = 1; i <= k; ++i) {
      next.zygotes.males[i] = sons_eggs[i];
      next.alleles[i] = 0.5 * (eggs[i] + sperm[i]);
      next.male_alleles[i] = sons_eggs[i];
    }
    next.male_mean_fitness = MaleMeanFitness(next.zygotes.males, forces.male_fitness, k);
  } else {
    const double f = std::max(inbreeding, LowestInbreeding(eggs, k));
    next.inbreeding = inbreeding;
    ForEachPair(k, [&](int position, int i, int j) {
      next.zygotes.pairs[position] = i == j ? eggs[i] * eggs[i] + f * eggs[i] * (1 - eggs[i])
                                            : 2 * eggs[i] * eggs[j] * (1 - f);
    });
    // The zygotes' allele frequencies are the gametes' whatever F is.
    next.alleles = eggs;
  }
  next.mean_fitness = MeanFitness(next.zygotes.pairs, forces.fitness, PairCount(k));
  return next;
}

// Steps 1 to 3 of `generation`'s life, into `cycle` (all but cycle.next).
void MakeGametes(const Trait& trait, const Forces& forces, const Generation& generation,
                 LifeCycle& cycle) {
  const int k = trait.alleles;
  const bool x_linked = XLinked(trait);
  const double w_bar = generation.mean_fitness;
  const double male_w_bar = x_linked ? generation.male_mean_fitness : 1;
  cycle.survives = w_bar > 0 && male_w_bar > 0;
  if (!cycle.survives) return;
  for (int g = 1; g <= PairCount(k); ++g) {
    cycle.adults.pairs[g] = generation.zygotes.pairs[g] * forces.fitness[g] / w_bar;
  }
  cycle.selected = PairAlleles(cycle.adults.pairs, k);
  if (x_linked) {
    for (int i = 1; i <= k; ++i) {
      cycle.adults.males[i] = generation.zygotes.males[i] * forces.male_fitness[i] / male_w_bar;
    }
    cycle.male_selected = cycle.adults.males;
  }
  auto mutate = [&](const TShortFrequencies& p) {
    TShortFrequencies q = p;
    if (k == 2) {
      q[1] = p[1] * (1 - forces.mutation_to_second) + p[2] * forces.mutation_to_first;
      q[2] = p[2] * (1 - forces.mutation_to_first) + p[1] * forces.mutation_to_second;
    }
    return q;
  };
  auto migrate = [&](const TShortFrequencies& p) {
    TShortFrequencies q = p;
    for (int i = 1; i <= k; ++i) {
      q[i] = (1 - forces.migration) * p[i] + forces.migration * forces.migrant_frequencies[i];
    }
    return q;
  };
  cycle.mutated = mutate(cycle.selected);
  cycle.gametes = migrate(cycle.mutated);
  if (x_linked) {
    cycle.male_mutated = mutate(cycle.male_selected);
    cycle.male_gametes = migrate(cycle.male_mutated);
  }
  cycle.inbreeding = x_linked             ? 0
                     : forces.selfing > 0 ? forces.selfing * (1 + generation.inbreeding) / 2
                                          : forces.inbreeding;
}

void Extend(SpanRange& range, float value, bool first) {
  if (first) {
    range = {value, value, value, value};
    return;
  }
  range.last = value;
  range.lowest = std::min(range.lowest, value);
  range.highest = std::max(range.highest, value);
}

// Each replicate draws from a generator of its own, seeded from the run's seed and its number
// (SplitMix64's mixing of the two), so that its path does not depend on how many replicates
// run beside it, and the replicates can be stepped together a generation at a time: their
// draws do not wait on one another, and the processor overlaps them.
uint64_t ReplicateSeed(uint64_t seed, int replicate) {
  uint64_t z = seed + 0x9E37'79B9'7F4A'7C15ULL * static_cast<uint64_t>(replicate + 1);
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
  return z ^ (z >> 31);
}

// A replicate's state between two draws: the gametes drawn for its present zygotes, which
// under random union (with F) are all there is to know of them, in arrays from index 0 of the
// K alleles. An autosomal trait's copies are `eggs` alone; an X-linked daughter is an egg and
// a sperm, a son another egg.
template <int K>
struct Lineage {
  std::array<double, K> eggs{};
  std::array<double, K> sperm{};
  std::array<double, K> sons{};
  double inbreeding = 0;
};

// The frequencies that one generation of a replicate draws its samples from (eggs; for an
// X-linked trait then sperm, and the sons' eggs, drawn from the eggs' frequencies), and the
// trials and the share of the frequencies that its multinomial has left while the binomials
// are drawn allele by allele.
template <int K>
struct Samples {
  std::array<std::array<double, K>, 2> from{};
  MultinomialLeft left;
};

// The replicates' generation, steps 1 to 4, from a lineage's gametes instead of the zygotes'
// genotypes, a few operations per allele: the zygotes of random union with F have allele i's
// adults in proportion to p_i ((1 - F) sum_j w_ij p_j + F w_ii), and an X-linked daughter's
// (e_i sum_j w_ij s_j + s_i sum_j w_ij e_j) / 2. Selection, mutation and migration are those
// of Live (a test holds the two together); drift then draws the next gametes. The number of
// alleles is a constant, so that the arrays stay in registers.
template <int K>
class LineageStep {
 public:
  LineageStep(const Trait& trait, const Forces& forces)
      : x_linked_(XLinked(trait)), forces_(forces) {
    ForEachPair(K, [&](int position, int i, int j) {
      fitness_[i - 1][j - 1] = fitness_[j - 1][i - 1] = forces.fitness[position];
    });
    for (int i = 0; i < K; ++i) {
      male_fitness_[i] = forces.male_fitness[i + 1];
      migrants_[i] = forces.migrant_frequencies[i + 1];
    }
    copies_ = x_linked_ ? forces.population : 2 * forces.population;
    scale_ = 1 / static_cast<double>(copies_);
    mutates_ = K == 2 && (forces.mutation_to_first > 0 || forces.mutation_to_second > 0);
    // Fitness 1 everywhere leaves the frequencies as they are, with or without F: the K x K
    // sums of selection are then skipped.
    neutral_ = true;
    for (int i = 0; i < K; ++i) {
      if (x_linked_ && male_fitness_[i] != 1) neutral_ = false;
      for (int j = 0; j < K; ++j) {
        if (fitness_[i][j] != 1) neutral_ = false;
      }
    }
  }

  // The first draw, from generation 0's gametes as Live makes them from its zygotes.
  Lineage<K> First(const LifeCycle& cycle, DriftRandom& random) const {
    Lineage<K> lineage;
    std::array<double, K> eggs;
    std::array<double, K> sperm;
    for (int i = 0; i < K; ++i) {
      eggs[i] = cycle.gametes[i + 1];
      sperm[i] = cycle.male_gametes[i + 1];
    }
    lineage.eggs = Draw(random, eggs);
    if (x_linked_) {
      lineage.sperm = Draw(random, sperm);
      lineage.sons = Draw(random, eggs);
    }
    lineage.inbreeding = cycle.inbreeding;
    return lineage;
  }

  // The frequencies that the lineage's next generation is drawn from (steps 1 to 3), into
  // `samples`; false when no zygote survives selection.
  bool Select(Lineage<K>& lineage, Samples<K>& samples) const {
    std::array<double, K>& eggs = samples.from[0];
    if (x_linked_) {
      std::array<double, K>& sperm = samples.from[1];
      if (neutral_) {
        // A daughter's egg is her mother's egg or her father's X alike.
        for (int i = 0; i < K; ++i) {
          eggs[i] = 0.5 * (lineage.eggs[i] + lineage.sperm[i]);
          sperm[i] = lineage.sons[i];
        }
        Finish(eggs, 1);
        Finish(sperm, 1);
      } else {
        double w_bar = 0;
        double male_w_bar = 0;
        for (int i = 0; i < K; ++i) {
          double to_eggs = 0;
          double to_sperm = 0;
          for (int j = 0; j < K; ++j) {
            to_eggs += fitness_[i][j] * lineage.sperm[j];
            to_sperm += fitness_[i][j] * lineage.eggs[j];
          }
          eggs[i] = 0.5 * (lineage.eggs[i] * to_eggs + lineage.sperm[i] * to_sperm);
          w_bar += lineage.eggs[i] * to_eggs;
          sperm[i] = lineage.sons[i] * male_fitness_[i];
          male_w_bar += sperm[i];
        }
        if (!(w_bar > 0 && male_w_bar > 0)) return false;
        Finish(eggs, 1 / w_bar);
        Finish(sperm, 1 / male_w_bar);
      }
      return true;
    }
    if (neutral_) {
      eggs = lineage.eggs;
      Finish(eggs, 1);
    } else {
      double f_now = lineage.inbreeding;
      if (f_now < 0) {
        for (int i = 0; i < K; ++i) {
          const double p = lineage.eggs[i];
          if (p > 0 && p < 1) f_now = std::max(f_now, -p / (1 - p));
        }
      }
      double w_bar = 0;
      for (int i = 0; i < K; ++i) {
        double marginal = 0;
        for (int j = 0; j < K; ++j) marginal += fitness_[i][j] * lineage.eggs[j];
        eggs[i] = lineage.eggs[i] * ((1 - f_now) * marginal + f_now * fitness_[i][i]);
        w_bar += eggs[i];
      }
      if (!(w_bar > 0)) return false;
      Finish(eggs, 1 / w_bar);
    }
    lineage.inbreeding =
        forces_.selfing > 0 ? forces_.selfing * (1 + lineage.inbreeding) / 2 : forces_.inbreeding;
    return true;
  }

  // Drift's draws of one generation for the replicates `pending`, whose frequencies are
  // `samples` (by position in `pending`): the multinomial of each sample binomial by binomial,
  // as DrawMultinomialInto draws it, each binomial for every replicate before the next, so
  // that the processor overlaps draws that do not wait on one another (a replicate's next
  // binomial waits on its last, whose trials it takes). Each replicate's generator gives its
  // draws in the order of its samples drawn whole one after another, as First draws them.
  void DrawAll(const std::vector<std::size_t>& pending, std::vector<Samples<K>>& samples,
               std::vector<Lineage<K>>& lineages, std::vector<DriftRandom>& randoms) const {
    const std::size_t count = pending.size();
    const int sample_count = x_linked_ ? 3 : 1;
    for (int s = 0; s < sample_count; ++s) {
      for (int i = 0; i + 1 < K; ++i) {
        for (std::size_t j = 0; j < count; ++j) {
          Samples<K>& sample = samples[j];
          std::array<double, K>& drawn_shares = Of(lineages[pending[j]], s);
          if (i == 0) sample.left = {copies_, 1};
          const int64_t drawn =
              DrawNextAllele(randoms[pending[j]], sample.left, sample.from[s == 1 ? 1 : 0][i]);
          drawn_shares[i] = static_cast<double>(drawn) * scale_;
          if (i + 2 == K) drawn_shares[K - 1] = static_cast<double>(sample.left.copies) * scale_;
        }
      }
    }
  }

  // Whether the lineage can change no more: one allele is all its gametes carry and neither
  // mutation nor migrants bring another.
  bool Absorbed(const Lineage<K>& lineage) const {
    if (mutates_) return false;
    for (int i = 0; i < K; ++i) {
      if (lineage.eggs[i] != 1) continue;
      if (x_linked_ && (lineage.sperm[i] != 1 || lineage.sons[i] != 1)) return false;
      return forces_.migration == 0 || migrants_[i] == 1;
    }
    return false;
  }

  double Followed(const Lineage<K>& lineage) const {
    return x_linked_ ? 0.5 * (lineage.eggs[K - 1] + lineage.sperm[K - 1]) : lineage.eggs[K - 1];
  }

  // The replicate's last allele frequencies, as a Generation holds them.
  void Final(const Lineage<K>& lineage, Replicate& replicate) const {
    for (int i = 0; i < K; ++i) {
      replicate.final_alleles[i + 1] =
          x_linked_ ? 0.5 * (lineage.eggs[i] + lineage.sperm[i]) : lineage.eggs[i];
      if (x_linked_) replicate.final_male_alleles[i + 1] = lineage.sons[i];
    }
  }

 private:
  // Scales the adults' shares to frequencies, then mutation and migration.
  void Finish(std::array<double, K>& p, double scale) const {
    for (int i = 0; i < K; ++i) p[i] *= scale;
    if (mutates_) {
      const double first = p[0];
      const double second = p[K - 1];
      p[0] = first * (1 - forces_.mutation_to_second) + second * forces_.mutation_to_first;
      p[K - 1] = second * (1 - forces_.mutation_to_first) + first * forces_.mutation_to_second;
    }
    if (forces_.migration > 0) {
      for (int i = 0; i < K; ++i) {
        p[i] = (1 - forces_.migration) * p[i] + forces_.migration * migrants_[i];
      }
    }
  }

  std::array<double, K> Draw(DriftRandom& random, const std::array<double, K>& p) const {
    int64_t copies[K];
    DrawMultinomialInto(random, copies_, p.data(), K, copies);
    std::array<double, K> shares;
    for (int i = 0; i < K; ++i) shares[i] = static_cast<double>(copies[i]) * scale_;
    return shares;
  }

  static std::array<double, K>& Of(Lineage<K>& lineage, int sample) {
    return sample == 0 ? lineage.eggs : sample == 1 ? lineage.sperm : lineage.sons;
  }

  bool x_linked_;
  const Forces& forces_;
  double fitness_[K][K] = {};
  double male_fitness_[K] = {};
  double migrants_[K] = {};
  int64_t copies_ = 0;
  double scale_ = 1;
  bool mutates_ = false;
  bool neutral_ = false;
};

template <int K>
std::vector<Replicate> RunReplicates(const Trait& trait, const Forces& forces,
                                     const Generation& start, int spans) {
  const auto count = static_cast<std::size_t>(forces.replicates);
  const int last = forces.generations;
  std::vector<Replicate> replicates(count);
  std::vector<DriftRandom> randoms;
  randoms.reserve(count);
  for (std::size_t r = 0; r < count; ++r) {
    randoms.emplace_back(ReplicateSeed(forces.seed, static_cast<int>(r)));
    replicates[r].spans.resize(static_cast<std::size_t>(spans));
  }
  const LineageStep<K> step(trait, forces);
  std::vector<Lineage<K>> lineages(count);
  std::vector<Samples<K>> samples(count);
  // Replicates still changing: neither absorbed nor died out.
  std::vector<std::size_t> moving;
  // Generation 0 is the given zygotes, whatever their genotypes; the first draw is made from
  // their gametes as Live makes them.
  LifeCycle cycle;
  MakeGametes(trait, forces, start, cycle);
  const auto start_value = static_cast<float>(FollowedFrequency(trait, start));
  for (std::size_t r = 0; r < count; ++r) {
    replicates[r].spans[0] = {start_value, start_value, start_value, start_value};
    replicates[r].final_alleles = start.alleles;
    replicates[r].final_male_alleles = start.male_alleles;
    if (!cycle.survives) {
      replicates[r].died_out_at = 0;
      replicates[r].spans.resize(1);
      continue;
    }
    lineages[r] = step.First(cycle, randoms[r]);
    moving.push_back(r);
  }
  int previous_span = 0;
  for (int g = 1; g <= last && !moving.empty(); ++g) {
    const int span = SpanOf(g, last, spans);
    const bool new_span = span != previous_span;
    previous_span = span;
    std::size_t kept = 0;
    for (const std::size_t r : moving) {
      Replicate& replicate = replicates[r];
      Lineage<K>& lineage = lineages[r];
      const auto value = static_cast<float>(step.Followed(lineage));
      Extend(replicate.spans[static_cast<std::size_t>(span)], value, new_span);
      if (g == last) continue;
      if (step.Absorbed(lineage)) {
        // The rest of the path is this generation's, span by span.
        for (int s = span + 1; s < spans; ++s) {
          replicate.spans[static_cast<std::size_t>(s)] = {value, value, value, value};
        }
        continue;
      }
      if (!step.Select(lineage, samples[kept])) {
        replicate.died_out_at = g;
        replicate.spans.resize(static_cast<std::size_t>(span + 1));
        continue;
      }
      moving[kept++] = r;
    }
    moving.resize(kept);
    step.DrawAll(moving, samples, lineages, randoms);
  }
  if (cycle.survives) {
    for (std::size_t r = 0; r < count; ++r) step.Final(lineages[r], replicates[r]);
  }
  return replicates;
}

std::vector<Replicate> RunReplicates(const Trait& trait, const Forces& forces,
                                     const Generation& start, int spans) {
  switch (trait.alleles) {
    case 1:
      return RunReplicates<1>(trait, forces, start, spans);
    case 2:
      return RunReplicates<2>(trait, forces, start, spans);
    case 3:
      return RunReplicates<3>(trait, forces, start, spans);
    case 4:
      return RunReplicates<4>(trait, forces, start, spans);
    default:
      return RunReplicates<MaxAlleles>(trait, forces, start, spans);
  }
}

}  // namespace

Forces NeutralForces() {
  Forces forces;
  forces.fitness.Fill(1);
  forces.male_fitness.Fill(1);
  return forces;
}

TShortFrequencies PairAlleles(const TLongFrequencies& pairs, int alleles) {
  TShortFrequencies p;
  ForEachPair(alleles, [&](int position, int i, int j) {
    if (i == j) {
      p[i] += pairs[position];
    } else {
      p[i] += 0.5 * pairs[position];
      p[j] += 0.5 * pairs[position];
    }
  });
  return p;
}

double LowestInbreeding(const TShortFrequencies& alleles, int count) {
  double lowest = -1;
  for (int i = 1; i <= count; ++i) {
    if (alleles[i] > 0 && alleles[i] < 1) lowest = std::max(lowest, -alleles[i] / (1 - alleles[i]));
  }
  return lowest;
}

double ExpectedHeterozygosity(const TShortFrequencies& alleles, int count) {
  double homozygosity = 0;
  for (int i = 1; i <= count; ++i) homozygosity += alleles[i] * alleles[i];
  return std::max(0.0, 1 - homozygosity);
}

Generation FirstGeneration(const Trait& trait, const Population& start, const Forces& forces) {
  Generation first;
  const int k = trait.alleles;
  first.zygotes = start;
  first.alleles = PairAlleles(start.pairs, k);
  first.mean_fitness = MeanFitness(start.pairs, forces.fitness, PairCount(k));
  if (XLinked(trait)) {
    first.male_alleles = start.males;
    first.male_mean_fitness = MaleMeanFitness(start.males, forces.male_fitness, k);
  } else {
    double heterozygotes = 0;
    ForEachPair(k, [&](int position, int i, int j) {
      if (i != j) heterozygotes += start.pairs[position];
    });
    const double expected = ExpectedHeterozygosity(first.alleles, k);
    first.inbreeding = expected > 1e-12 ? 1 - heterozygotes / expected : 0;
  }
  return first;
}

LifeCycle Live(const Trait& trait, const Forces& forces, const Generation& generation) {
  LifeCycle cycle;
  MakeGametes(trait, forces, generation, cycle);
  if (cycle.survives) {
    cycle.next =
        Unite(trait, forces, cycle.gametes, cycle.male_gametes, cycle.gametes, cycle.inbreeding);
  }
  return cycle;
}

TShortFrequencies WholePopulation(const Trait& trait, const Generation& generation) {
  if (!XLinked(trait)) return generation.alleles;
  TShortFrequencies whole;
  for (int i = 1; i <= trait.alleles; ++i) {
    whole[i] = (2 * generation.alleles[i] + generation.male_alleles[i]) / 3;
  }
  return whole;
}

double FollowedFrequency(const Trait& trait, const Generation& generation) {
  return generation.alleles[trait.alleles];
}

int SpanOf(int generation, int last, int spans) {
  return static_cast<int>(static_cast<int64_t>(generation) * spans / (last + 1));
}

EvolutionRun Evolve(const Trait& trait, const Population& start, const Forces& forces, int spans) {
  assert(forces.generations >= 1 && forces.generations <= kMostGenerations);
  EvolutionRun run;
  run.generations.reserve(static_cast<std::size_t>(forces.generations) + 1);
  run.generations.push_back(FirstGeneration(trait, start, forces));
  while (static_cast<int>(run.generations.size()) <= forces.generations) {
    const LifeCycle cycle = Live(trait, forces, run.generations.back());
    if (!cycle.survives) {
      run.died_out = true;
      break;
    }
    run.generations.push_back(cycle.next);
  }
  if (forces.population < 1 || forces.replicates < 1) return run;

  run.spans = std::clamp(spans, 1, forces.generations + 1);
  const Generation& first = run.generations.front();
  Drift& drift = run.drift;
  drift.start_heterozygosity = ExpectedHeterozygosity(WholePopulation(trait, first), trait.alleles);
  drift.replicates = RunReplicates(trait, forces, first, run.spans);
  double heterozygosity_sum = 0;
  for (const Replicate& replicate : drift.replicates) {
    Generation end;
    end.alleles = replicate.final_alleles;
    end.male_alleles = replicate.final_male_alleles;
    const TShortFrequencies whole = WholePopulation(trait, end);
    heterozygosity_sum += ExpectedHeterozygosity(whole, trait.alleles);
    const double followed = whole[trait.alleles];
    if (replicate.died_out_at < 0 && followed == 1) ++drift.fixed;
    if (replicate.died_out_at < 0 && followed == 0) ++drift.lost;
  }
  drift.mean_heterozygosity = heterozygosity_sum / forces.replicates;
  return run;
}
