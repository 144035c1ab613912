#include "stats/acceptance_band.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "stats/engines/pair_family.h"
#include "stats/engines/two_allele_exact.h"
#include "stats/fit_types.h"

// A table's exact p is the share of the family's probability that the tables no more probable
// than it hold (Levene 1949). Outwards from the most probable table the probabilities fall on
// each side (the family is log-concave), so the tables that count for a table are the two outer
// tails, beyond the first table on each side that is no more probable, and p falls as the table
// moves out: the accepted tables are one run around the mode, and each of its ends is found by
// bisection once the family's terms and their tail sums are known.
//
// The terms are formed as the family's sums form them, products of Levene's ratios outwards from
// the mode, and each table's threshold as TwoAlleleExact forms it, so that the tables counted
// are the ones it counts. Only the sums' rounding differs (below 1e-10 relative): a p within
// kSumMargin of the level, or a term within kTieMargin of a threshold (where the alleles
// swapped might count it otherwise), is left to TwoAlleleExact itself.

namespace {

// The sums' rounding is below 1e-10 relative; so is the rounding by which the alleles swapped
// (TwoAlleleExact of the mirrored table, its ratios and logarithms formed in another order) may
// move a term or a threshold. A threshold lies 1e-9 above the terms that tie with the table, its
// own included: kTieMargin keeps clear of them.
constexpr double kSumMargin = 1e-8;
constexpr double kTieMargin = 5e-10;

// One side of the family, outwards from the mode: Term(k) = f(mode -+ (k + 1)) / f(mode) for k
// below Count(), and Beyond(k) the sum of the terms from k on. Tail sums are kept by blocks of
// kBlock terms, so that one costs at most a block's terms added from the outside in and the sums
// of the blocks beyond it, each also from the outside in: the small terms first. The storage is
// kept from one family to the next.
class Side {
 public:
  std::size_t Count() const { return count_; }
  double Term(std::size_t k) const { return terms_[k]; }

  double Beyond(std::size_t k) const {
    if (k >= count_) return 0;
    const std::size_t block = k / kBlock;
    double sum = 0;
    for (std::size_t j = std::min(count_, (block + 1) * kBlock); j-- > k;) sum += terms_[j];
    return sum + blocks_beyond_[block + 1];
  }

  // The first term no larger than `threshold`: the terms from there on count.
  std::size_t FirstCounted(double threshold) const {
    const double* first = terms_.get();
    return static_cast<std::size_t>(
        std::partition_point(first, first + count_,
                             [threshold](double term) { return term > threshold; }) -
        first);
  }

  // Room for the walk at once, most of the time: the terms fall about as a normal curve's, whose
  // tail beyond sqrt(2 ln(1 / left_out)) standard deviations holds less than left_out.
  static std::size_t WalkRoom(const PairFamily& family, double left_out, int64_t steps) {
    const double reach = (std::sqrt(2 * std::log(1 / left_out)) + 1) * family.Spread() + 256;
    return static_cast<std::size_t>(std::min(reach, static_cast<double>(steps) + 1));
  }

  // Room for `terms` terms at least; what grows, grows at least twofold, and a side of a band
  // may be given the room of its largest family first.
  void Reserve(std::size_t terms) {
    if (terms <= capacity_) return;
    terms = std::max(terms, 2 * capacity_);
    std::unique_ptr<double[]> larger(new double[terms]);
    std::copy(terms_.get(), terms_.get() + count_, larger.get());
    terms_ = std::move(larger);
    capacity_ = terms;
  }

  // Walks the side until the rest of it is below `left_out` of the side's sum so far (with the
  // mode's term): the ratios only fall outwards (log-concavity), so the rest is below
  // term * ratio / (1 - ratio).
  template <int kDirection>
  void Walk(const PairFamily& family, int64_t mode, double left_out) {
    const int64_t steps = kDirection > 0 ? family.Highest() - mode : mode - family.Lowest();
    count_ = 0;
    Reserve(WalkRoom(family, left_out, steps));
    FamilyPoint point = family.At(mode);
    double term = 1;
    double sum = 1;
    double block_sum = 0;
    blocks_beyond_.clear();
    // The terms go through a local pointer, so that the loop keeps its count in a register.
    std::size_t count = 0;
    double* terms = terms_.get();
    for (int64_t step = 0; step < steps; ++step) {
      const RatioParts parts = kDirection > 0 ? point.Up() : point.Down();
      const double ratio = parts.numerator / parts.denominator;
      term *= ratio;
      point.Step(kDirection);
      if (count == capacity_) {
        count_ = count;
        Reserve(2 * capacity_);
        terms = terms_.get();
      }
      terms[count++] = term;
      block_sum += term;
      if (count % kBlock == 0) {
        blocks_beyond_.push_back(block_sum);
        block_sum = 0;
      }
      sum += term;
      if (term * ratio < (1 - ratio) * left_out * sum) break;
    }
    count_ = count;
    if (count % kBlock != 0) blocks_beyond_.push_back(block_sum);
    // From the block sums to the sums of the blocks from each on.
    blocks_beyond_.push_back(0);
    for (std::size_t block = blocks_beyond_.size() - 1; block-- > 0;) {
      blocks_beyond_[block] += blocks_beyond_[block + 1];
    }
  }

 private:
  static constexpr std::size_t kBlock = 64;

  std::unique_ptr<double[]> terms_;  // the first count_ hold the side's terms
  std::size_t capacity_ = 0;
  std::vector<double> blocks_beyond_;  // [b]: the terms of blocks b, b + 1, ... added up
  std::size_t count_ = 0;
};

// The share of the family's probability, relative to the level, that the walks may leave out:
// the p of every table within the walks then errs by less than kSumMargin relative, and every
// table beyond them has a p below the level.
constexpr double kLeftOut = 1e-10;

class FamilyBand {
 public:
  FamilyBand(const PairFamily& family, double level, Side& down, Side& up)
      : family_(family), level_(level), mode_(family.Mode()), down_(down), up_(up) {
    down_.Walk<-1>(family, mode_, kLeftOut * level);
    up_.Walk<1>(family, mode_, kLeftOut * level);
    total_ = 1 + down_.Beyond(0) + up_.Beyond(0);
  }

  // Fewer first-allele homozygotes, more heterozygotes: the highest accepted count; then the
  // lowest, on the other side.
  HeterozygoteCounts Range() {
    const int64_t down_steps = LastAccepted(down_, -1);
    const int64_t up_steps = LastAccepted(up_, 1);
    return {family_.Heterozygotes(mode_ + up_steps), family_.Heterozygotes(mode_ - down_steps)};
  }

  // Whether every decision was made by the sums alone, with room to spare: then the alleles
  // swapped give the same range.
  bool Certain() const { return certain_; }

 private:
  // The most steps from the mode on a side whose table is accepted. The mode is (its p is 1).
  int64_t LastAccepted(const Side& side, int direction) {
    const auto walked = static_cast<int64_t>(side.Count());
    int64_t accepted = 0;
    int64_t rejected = walked + 1;
    while (rejected - accepted > 1) {
      const int64_t middle = accepted + (rejected - accepted) / 2;
      if (Accepted(mode_ + direction * middle)) {
        accepted = middle;
      } else {
        rejected = middle;
      }
    }
    // Past the walk the tables hold less than kLeftOut of the level between them, so its last
    // table is rejected for any level this takes; should it not be, the tables beyond are
    // tested one by one.
    const int64_t side_tables =
        direction > 0 ? family_.Highest() - mode_ : mode_ - family_.Lowest();
    if (accepted == walked && walked < side_tables) {
      certain_ = false;
      while (accepted < side_tables && ExactlyAccepted(mode_ + direction * (accepted + 1))) {
        ++accepted;
      }
    }
    return accepted;
  }

  bool ExactlyAccepted(int64_t x) const {
    return TwoAlleleExact(x, family_.Heterozygotes(x), family_.SecondHomozygotes(x)).p_value >=
           level_;
  }

  // Whether a term lies so near a threshold that rounding might put it on the other side.
  static bool Near(double term, double threshold) {
    return std::fabs(term - threshold) <= kTieMargin * threshold;
  }

  bool Accepted(int64_t x) {
    // TwoAlleleExact's threshold: f(x) (1 + kTieTolerance) / f(mode).
    const double threshold = std::exp(family_.LogRatio(x, mode_) + kLogTieTolerance);
    bool near = Near(1, threshold);
    double counted = 1 <= threshold ? 1 : 0;
    for (const Side* side : {&down_, &up_}) {
      const std::size_t first = side->FirstCounted(threshold);
      counted += side->Beyond(first);
      if (first > 0) near = near || Near(side->Term(first - 1), threshold);
      if (first < side->Count()) near = near || Near(side->Term(first), threshold);
    }
    const double p = counted / total_;
    if (!near && p >= level_ * (1 + kSumMargin)) return true;
    if (!near && p < level_ * (1 - kSumMargin)) return false;
    certain_ = false;
    return ExactlyAccepted(x);
  }

  const PairFamily family_;
  double level_;
  int64_t mode_;
  Side& down_;
  Side& up_;
  double total_ = 1;  // sum of f(x) / f(mode)
  bool certain_ = true;
};

struct Computed {
  HeterozygoteCounts range;
  bool certain = false;
};

Computed Compute(int64_t first_copies, int64_t second_copies, double level, Side& down, Side& up) {
  assert(first_copies >= 0 && second_copies >= 0 && (first_copies + second_copies) % 2 == 0);
  assert(first_copies + second_copies >= 2);
  assert(level >= kLowestBandLevel && level <= kHighestBandLevel);
  FamilyBand band(PairFamily{first_copies, second_copies}, level, down, up);
  const HeterozygoteCounts range = band.Range();
  return {range, band.Certain()};
}

}  // namespace

HeterozygoteCounts AcceptedHeterozygotes(int64_t first_copies, int64_t second_copies,
                                         double level) {
  Side down;
  Side up;
  return Compute(first_copies, second_copies, level, down, up).range;
}

std::vector<HeterozygoteCounts> AcceptanceBand(int64_t population,
                                               std::span<const int64_t> second_copies,
                                               double level) {
  assert(population >= 1);
  const int64_t copies = 2 * population;
  Side down;
  Side up;
  // The widest family, nearest to equal copies, sets the room of both sides at once.
  int64_t nearest = -1;
  for (const int64_t second : second_copies) {
    if (nearest < 0 || std::abs(second - population) < std::abs(nearest - population)) {
      nearest = second;
    }
  }
  if (nearest >= 0) {
    const PairFamily widest{copies - nearest, nearest};
    const std::size_t room =
        Side::WalkRoom(widest, kLeftOut * level, widest.Highest() - widest.Lowest());
    down.Reserve(room);
    up.Reserve(room);
  }
  // By the second allele's copies as asked; a certain range serves the mirrored count too.
  std::map<int64_t, Computed> computed;
  std::vector<HeterozygoteCounts> band;
  band.reserve(second_copies.size());
  for (const int64_t second : second_copies) {
    assert(second >= 0 && second <= copies);
    auto found = computed.find(second);
    if (found == computed.end()) {
      const auto mirrored = computed.find(copies - second);
      if (mirrored != computed.end() && mirrored->second.certain) {
        found = computed.emplace(second, mirrored->second).first;
      } else {
        found = computed.emplace(second, Compute(copies - second, second, level, down, up)).first;
      }
    }
    band.push_back(found->second.range);
  }
  return band;
}
