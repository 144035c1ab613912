#include "stats/engines/random_tables.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "stats/engines/hypergeometric.h"
#include "stats/engines/pair_family.h"
#include "stats/log_factorial.h"

namespace {

// Up to this many items a draw is simulated item by item; beyond it, ratio of uniforms.
constexpr int64_t kSimulateUpTo = 16;

// The first x in [from, to] where `stop(x)` holds, for a predicate that holds from some point
// on; `to` when it never holds before. `stop(to)` is never asked.
template <typename Predicate>
int64_t FirstWhere(int64_t from, int64_t to, Predicate stop) {
  while (from < to) {
    const int64_t middle = from + (to - from) / 2;
    if (stop(middle)) {
      to = middle;
    } else {
      from = middle + 1;
    }
  }
  return from;
}

// The same, searching outwards from `guess` in doubling steps before bisecting: a handful of
// questions when the guess is close, whatever the range.
template <typename Predicate>
int64_t FirstWhereNear(int64_t from, int64_t to, int64_t guess, Predicate stop) {
  guess = std::clamp(guess, from, to);
  int64_t low = from;
  int64_t high = to;
  if (guess == to || stop(guess)) {
    high = guess;
    for (int64_t step = 1;; step *= 2) {
      const int64_t probe = guess - step;
      if (probe < from) break;
      if (!stop(probe)) {
        low = probe + 1;
        break;
      }
      high = probe;
    }
  } else {
    low = guess + 1;
    for (int64_t step = 1;; step *= 2) {
      const int64_t probe = guess + step;
      if (probe >= to) break;
      if (stop(probe)) {
        high = probe;
        break;
      }
      low = probe + 1;
    }
  }
  return FirstWhere(low, high, stop);
}

// Ratio of uniforms for a log-concave distribution on whole numbers (Kinderman and Monahan's
// method on the step density f(floor(y))): with c = mode + 1/2, (u, v) uniform in a rectangle
// that holds {0 < u <= sqrt(f(floor(c + v/u)) / f(mode))} gives floor(c + v/u) distributed as f.
// The rectangle's v bounds are the extremes of (y - c) sqrt(f(floor(y))): on each side of the
// mode the logarithm of |x - c| sqrt(f(x)) is concave, so its maximum is where its increments
// change sign, searched from the normal approximation's c -/+ sqrt(2) sd with term ratios.
// Between the two extremes ln f lies above its chords (concavity again), which accepts most
// tries without evaluating f. Setup and a try cost a few logarithms, whatever the counts;
// about 1.4 tries per draw.
// The rectangle and chords of one distribution, which the draws from it share.
struct UniformsBox {
  int64_t mode = 0;
  int64_t left = 0;
  int64_t right = 0;
  double c = 0;
  double v_low = 0;
  double v_high = 0;
  double slope_left = 0;
  double slope_right = 0;
  double low_edge = 0;
  double high_edge = 0;
};

template <typename Distribution>
UniformsBox BoxOf(const Distribution& f) {
  const int64_t lowest = f.Lowest();
  const int64_t highest = f.Highest();
  const int64_t mode = f.Mode();
  const double c = static_cast<double>(mode) + 0.5;
  const double reach = std::sqrt(2.0) * f.Spread();
  const int64_t right =
      FirstWhereNear(mode, highest, mode + static_cast<int64_t>(reach - 0.5), [&](int64_t x) {
        const double outer = static_cast<double>(x) + 2 - c;
        const double inner = static_cast<double>(x) + 1 - c;
        const RatioParts up = f.UpParts(x);
        return outer * outer * up.numerator <= inner * inner * up.denominator;
      });
  // The left side, by the distance below the mode: the first x, from the mode down, where a
  // step down no longer increases (c - x) sqrt(f(x)).
  const int64_t left =
      mode - FirstWhereNear(0, mode - lowest, static_cast<int64_t>(reach - 0.5), [&](int64_t down) {
        const double x = static_cast<double>(mode - down);
        const RatioParts step = f.DownParts(mode - down);
        return (c - x + 1) * (c - x + 1) * step.numerator <= (c - x) * (c - x) * step.denominator;
      });
  const double log_right = f.LogRatio(right, mode);
  const double log_left = f.LogRatio(left, mode);
  const double v_high = (static_cast<double>(right) + 1 - c) * std::exp(0.5 * log_right);
  const double v_low = (static_cast<double>(left) - c) * std::exp(0.5 * log_left);
  // Chord slopes of ln f(x) / f(mode) on [mode, right] and [left, mode].
  const double slope_right = right > mode ? log_right / static_cast<double>(right - mode) : 0;
  const double slope_left = left < mode ? log_left / static_cast<double>(mode - left) : 0;
  const double low_edge = static_cast<double>(lowest);
  const double high_edge = static_cast<double>(highest) + 1;
  return {mode, left, right, c, v_low, v_high, slope_left, slope_right, low_edge, high_edge};
}

template <typename Distribution>
int64_t DrawInBox(RandomSource& random, const Distribution& f, const UniformsBox& box) {
  const auto [mode, left, right, c, v_low, v_high, slope_left, slope_right, low_edge, high_edge] =
      box;
  for (;;) {
    const double u = random.Unit();
    const double v = v_low + (v_high - v_low) * random.Unit();
    const double y = c + v / u;
    if (!(y >= low_edge && y < high_edge)) continue;
    const int64_t x = static_cast<int64_t>(std::floor(y));
    // The chord gives ln(f(x) / f(mode)) >= z, and e^z >= 1 + z + z^2/2 + z^3/6 for every z
    // (the remainder e^t z^4 / 24 is positive), which needs no logarithm.
    double chord = -std::numeric_limits<double>::infinity();
    if (x >= mode && x <= right) {
      chord = slope_right * static_cast<double>(x - mode);
    } else if (x < mode && x >= left) {
      chord = slope_left * static_cast<double>(mode - x);
    }
    if (u * u <= 1 + chord * (1 + chord * (0.5 + chord * (1.0 / 6)))) return x;
    const double log_u_square = 2 * std::log(u);
    if (log_u_square <= chord || log_u_square <= f.LogRatio(x, mode)) return x;
  }
}

// Every draw with a box of its own.
struct FreshBoxes {
  template <typename Distribution>
  UniformsBox Of(const Distribution& f) {
    return BoxOf(f);
  }
};

// The boxes of the last distributions drawn from, kept by their counts: a test's random tables
// draw their first counts (the male split of an X-linked sample, the first allele's
// homozygotes) from the same few distributions again and again, and a box costs several
// logarithms. Later counts (the partners of allele 1, the homozygotes of allele 2) come from
// some thousands of distributions at n = 2,000, which 4,096 slots mostly keep. The draws are
// those of fresh boxes, number for number.
class KeptBoxes {
 public:
  UniformsBox Of(const Hypergeometric& f) { return Kept(0, f.draws, f.good, f.total, f); }
  UniformsBox Of(const PairFamily& f) { return Kept(1, f.first, f.second, 0, f); }

 private:
  static constexpr int kSlots = 4096;
  struct Slot {
    bool filled = false;
    int kind = 0;
    int64_t a = 0;
    int64_t b = 0;
    int64_t t = 0;
    UniformsBox box;
  };

  template <typename Distribution>
  UniformsBox Kept(int kind, int64_t a, int64_t b, int64_t t, const Distribution& f) {
    const uint64_t hash = (static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ULL) ^
                          (static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4FULL) ^
                          (static_cast<uint64_t>(t) * 0x165667B19E3779F9ULL) ^
                          static_cast<uint64_t>(kind);
    Slot& slot = slots_[(hash >> 40) % kSlots];
    if (!slot.filled || slot.kind != kind || slot.a != a || slot.b != b || slot.t != t) {
      slot = {true, kind, a, b, t, BoxOf(f)};
    }
    return slot.box;
  }

  Slot slots_[kSlots];
};

template <typename Boxes>
int64_t HypergeometricDraw(RandomSource& random, int64_t draws, int64_t good, int64_t total,
                           Boxes& boxes) {
  assert(draws >= 0 && good >= 0 && draws <= total && good <= total);
  // Symmetries bring draws and good below half the total: the goods not drawn, the bads drawn.
  if (2 * draws > total)
    return good - HypergeometricDraw(random, total - draws, good, total, boxes);
  if (2 * good > total)
    return draws - HypergeometricDraw(random, draws, total - good, total, boxes);
  if (draws == 0 || good == 0) return 0;
  if (draws <= kSimulateUpTo) {
    int64_t drawn_good = 0;
    int64_t left_good = good;
    for (int64_t left = total; left > total - draws; --left) {
      if (random.Below(left) < left_good) {
        ++drawn_good;
        --left_good;
      }
    }
    return drawn_good;
  }
  if (good <= kSimulateUpTo) {
    // Each good item in turn is among the drawn with probability draws left / items left.
    int64_t drawn_good = 0;
    int64_t left_draws = draws;
    for (int64_t left = total; left > total - good; --left) {
      if (random.Below(left) < left_draws) {
        ++drawn_good;
        --left_draws;
      }
    }
    return drawn_good;
  }
  const Hypergeometric f{draws, good, total};
  return DrawInBox(random, f, boxes.Of(f));
}

template <typename Boxes>
int64_t HomozygotesDraw(RandomSource& random, int64_t copies, int64_t other_copies, Boxes& boxes) {
  assert((copies + other_copies) % 2 == 0);
  const PairFamily family{copies, other_copies};
  if (family.Lowest() == family.Highest()) return family.Lowest();
  if (std::min(copies, other_copies) <= kSimulateUpTo) {
    // Pair the copies of the rarer side one at a time: a copy's partner is any other copy
    // still unpaired, of its own kind with probability (own - 1) / (all - 1).
    const int64_t rare = std::min(copies, other_copies);
    int64_t own = rare;
    int64_t all = copies + other_copies;
    int64_t rare_homozygotes = 0;
    while (own > 0) {
      if (random.Below(all - 1) < own - 1) {
        ++rare_homozygotes;
        own -= 2;
      } else {
        own -= 1;
      }
      all -= 2;
    }
    return copies <= other_copies ? rare_homozygotes
                                  : (copies - other_copies) / 2 + rare_homozygotes;
  }
  return DrawInBox(random, family, boxes.Of(family));
}

}  // namespace

int64_t DrawHypergeometric(RandomSource& random, int64_t draws, int64_t good, int64_t total) {
  FreshBoxes boxes;
  return HypergeometricDraw(random, draws, good, total, boxes);
}

int64_t DrawHomozygotes(RandomSource& random, int64_t copies, int64_t other_copies) {
  FreshBoxes boxes;
  return HomozygotesDraw(random, copies, other_copies, boxes);
}

namespace {

// A random table is drawn allele by allele: the homozygotes of allele i against all the copies
// after it, then its other copies' partners as a multivariate hypergeometric draw from the later
// alleles' copies. The order of the draws is written once, here, for the draws themselves and
// for the estimate of their work. An X-linked sample first draws its male classes.
template <typename Draws>
PairTable DrawPairs(Draws& draws, const TAlleleTallies& copies, int alleles) {
  PairTable table;
  table.alleles = alleles;
  TAlleleTallies left = copies;
  for (int i = 1; i < alleles; ++i) {
    int64_t rest = 0;
    for (int j = i + 1; j <= alleles; ++j) rest += left[j];
    const int64_t homozygotes = draws.Homozygotes(i, left[i], rest);
    table.pairs[i][i] = homozygotes;
    int64_t partners = left[i] - 2 * homozygotes;
    for (int j = i + 1; j <= alleles; ++j) {
      const int64_t count = j == alleles ? partners : draws.Partners(i, j, partners, left[j], rest);
      table.pairs[i][j] = count;
      table.pairs[j][i] = count;
      partners -= count;
      rest -= left[j];
      left[j] -= count;
    }
    left[i] = 0;
  }
  assert(left[alleles] % 2 == 0);
  table.pairs[alleles][alleles] = left[alleles] / 2;
  return table;
}

template <typename Draws>
XTable DrawSample(Draws& draws, const XTotals& totals, int alleles) {
  XTable table;
  TAlleleTallies female_copies = totals.copies;
  int64_t rest = 0;
  for (int i = 1; i <= alleles; ++i) rest += totals.copies[i];
  int64_t males_left = totals.males;
  for (int i = 1; i <= alleles; ++i) {
    const int64_t count =
        i == alleles ? males_left : draws.Males(i, males_left, totals.copies[i], rest);
    table.males[i] = count;
    female_copies[i] -= count;
    males_left -= count;
    rest -= totals.copies[i];
  }
  table.females = DrawPairs(draws, female_copies, alleles);
  return table;
}

template <typename Boxes>
struct DrawsWith {
  RandomSource& random;
  Boxes boxes{};

  int64_t Homozygotes(int, int64_t copies, int64_t other_copies) {
    return HomozygotesDraw(random, copies, other_copies, boxes);
  }
  int64_t Partners(int, int, int64_t draws, int64_t good, int64_t total) {
    return HypergeometricDraw(random, draws, good, total, boxes);
  }
  int64_t Males(int, int64_t draws, int64_t good, int64_t total) {
    return HypergeometricDraw(random, draws, good, total, boxes);
  }
};
using RandomDraws = DrawsWith<FreshBoxes>;

// A draw by ratio of uniforms (its setup, about 1.4 tries and the odd logarithm), an item drawn
// one by one, and a cell's share of a table's probability ratio, in walk steps (see SumWork).
constexpr int64_t kRatioOfUniformsWork = 160;
constexpr int64_t kItemWork = 8;
constexpr int64_t kCellWork = 8;

int64_t HomozygotesWork(int64_t copies, int64_t other_copies) {
  const PairFamily family{copies, other_copies};
  if (family.Lowest() == family.Highest()) return 1;
  const int64_t rare = std::min(copies, other_copies);
  return rare <= kSimulateUpTo ? rare * kItemWork : kRatioOfUniformsWork;
}

// Random draws that also add up their work.
struct CountedDraws {
  RandomDraws draws;
  int64_t work = 0;

  int64_t Homozygotes(int i, int64_t copies, int64_t other_copies) {
    work += HomozygotesWork(copies, other_copies);
    return draws.Homozygotes(i, copies, other_copies);
  }
  int64_t Partners(int i, int j, int64_t draws_made, int64_t good, int64_t total) {
    work += HypergeometricWork(draws_made, good, total);
    return draws.Partners(i, j, draws_made, good, total);
  }
  int64_t Males(int i, int64_t draws_made, int64_t good, int64_t total) {
    work += HypergeometricWork(draws_made, good, total);
    return draws.Males(i, draws_made, good, total);
  }
};

// The work of a random table is the mean over a few drawn from a seed of their own: which
// draws go by ratio of uniforms depends on the counts drawn, and an observed table far from the
// equilibrium would mislead.
constexpr int kProbeTables = 32;
constexpr uint64_t kProbeSeed = 0x776f726b;  // "work"

}  // namespace

int64_t HypergeometricWork(int64_t draws, int64_t good, int64_t total) {
  if (2 * draws > total) draws = total - draws;
  if (2 * good > total) good = total - good;
  if (draws == 0 || good == 0) return 1;
  if (draws <= kSimulateUpTo) return draws * kItemWork;
  if (good <= kSimulateUpTo) return good * kItemWork;
  return kRatioOfUniformsWork;
}

PairTable DrawTable(RandomSource& random, const TAlleleTallies& copies, int alleles) {
  RandomDraws draws{random};
  return DrawPairs(draws, copies, alleles);
}

XTable DrawXTable(RandomSource& random, const XTotals& totals, int alleles) {
  RandomDraws draws{random};
  return DrawSample(draws, totals, alleles);
}

int64_t RandomTableWork(const PairTable& observed) {
  RandomSource random(kProbeSeed);
  CountedDraws counted{{random}};
  const TAlleleTallies copies = CopiesOf(observed);
  for (int probe = 0; probe < kProbeTables; ++probe) DrawPairs(counted, copies, observed.alleles);
  const int alleles = observed.alleles;
  return counted.work / kProbeTables + kCellWork * alleles * (alleles + 1) / 2;
}

int64_t RandomTableWork(const XTable& observed) {
  RandomSource random(kProbeSeed);
  CountedDraws counted{{random}};
  const XTotals totals = TotalsOf(observed);
  const int alleles = observed.females.alleles;
  for (int probe = 0; probe < kProbeTables; ++probe) DrawSample(counted, totals, alleles);
  return counted.work / kProbeTables + kCellWork * (alleles + alleles * (alleles + 1) / 2);
}

namespace {

// The share of random tables no more probable than the observed one, and its mid-p share, a
// tie counting half: each with the standard error of a binomial share.
ExactTest Estimate(int64_t no_more_probable, int64_t ties, int64_t tables) {
  ExactTest test;
  test.method = ExactMethod::kSampled;
  test.tables = tables;
  const double draws = static_cast<double>(tables);
  test.p_value = static_cast<double>(no_more_probable) / draws;
  test.standard_error = std::sqrt(test.p_value * (1 - test.p_value) / draws);
  test.mid_p_value =
      (static_cast<double>(no_more_probable) - 0.5 * static_cast<double>(ties)) / draws;
  test.log10_p_value =
      no_more_probable > 0 ? std::log10(test.p_value) : -std::numeric_limits<double>::infinity();
  return test;
}

}  // namespace

// Each cell's term in the probability ratio of a random table to the observed one (see
// LogRatio), kept by the cell's count: the tables of a test take each cell from a few hundred
// counts, and a term costs a log-factorial ratio. The same terms added in the same order give
// LogRatio's sum to the last bit. Cells whose counts could pass kKeptCounts are not kept.
class CellTerms {
 public:
  static constexpr int64_t kKeptCounts = 1 << 14;

  CellTerms(const XTable& observed, int64_t most) : observed_(observed) {
    if (most >= kKeptCounts) return;
    const int alleles = observed.females.alleles;
    terms_.assign(static_cast<std::size_t>((Cells(alleles) + alleles) * (most + 1)),
                  std::numeric_limits<double>::quiet_NaN());
    stride_ = most + 1;
  }

  double LogRatio(const XTable& table) {
    if (terms_.empty()) return ::LogRatio(table, observed_);
    const int alleles = observed_.females.alleles;
    double log_ratio = 0;
    int cell = 0;
    for (int i = 1; i <= alleles; ++i) {
      log_ratio += Term(cell++, table.females.pairs[i][i], [&](int64_t count) {
        return LogFactorialRatio(observed_.females.pairs[i][i], count);
      });
      for (int j = i + 1; j <= alleles; ++j) {
        const int64_t reference = observed_.females.pairs[i][j];
        log_ratio += Term(cell++, table.females.pairs[i][j], [&](int64_t count) {
          return LogFactorialRatio(reference, count) +
                 static_cast<double>(count - reference) * std::numbers::ln2;
        });
      }
    }
    for (int i = 1; i <= alleles; ++i) {
      log_ratio += Term(cell++, table.males[i], [&](int64_t count) {
        return LogFactorialRatio(observed_.males[i], count);
      });
    }
    return log_ratio;
  }

 private:
  static int Cells(int alleles) { return alleles * (alleles + 1) / 2; }

  template <typename Fresh>
  double Term(int cell, int64_t count, Fresh fresh) {
    double& term = terms_[static_cast<std::size_t>(cell * stride_ + count)];
    if (std::isnan(term)) term = fresh(count);
    return term;
  }

  const XTable& observed_;
  std::vector<double> terms_;
  int64_t stride_ = 0;
};

// A random table counts when it is no more probable than the observed one, ties within the
// tolerance included: ln P(table) - ln P(observed) <= ln(1 + kTieTolerance).
ExactTest SampleAutosomal(const PairTable& observed, int64_t tables, uint64_t seed) {
  assert(tables > 0);
  RandomSource random(seed);
  const TAlleleTallies copies = CopiesOf(observed);
  int64_t no_more_probable = 0;
  int64_t ties = 0;
  auto draws = std::make_unique<DrawsWith<KeptBoxes>>(random);
  for (int64_t draw = 0; draw < tables; ++draw) {
    const PairTable table = DrawPairs(*draws, copies, observed.alleles);
    const double log_ratio = LogRatio(table, observed);
    if (log_ratio <= kLogTieTolerance) {
      ++no_more_probable;
      if (log_ratio >= -kLogTieTolerance) ++ties;
    }
  }
  return Estimate(no_more_probable, ties, tables);
}

ExactTest SampleXLinked(const XTable& observed, int64_t tables, uint64_t seed) {
  assert(tables > 0);
  RandomSource random(seed);
  const XTotals totals = TotalsOf(observed);
  int64_t no_more_probable = 0;
  int64_t ties = 0;
  auto draws = std::make_unique<DrawsWith<KeptBoxes>>(random);
  int64_t most = 0;
  for (int i = 1; i <= observed.females.alleles; ++i) most = std::max(most, totals.copies[i]);
  CellTerms terms(observed, most);
  for (int64_t draw = 0; draw < tables; ++draw) {
    const XTable table = DrawSample(*draws, totals, observed.females.alleles);
    const double log_ratio = terms.LogRatio(table);
    if (log_ratio <= kLogTieTolerance) {
      ++no_more_probable;
      if (log_ratio >= -kLogTieTolerance) ++ties;
    }
  }
  return Estimate(no_more_probable, ties, tables);
}
