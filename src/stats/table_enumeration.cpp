#include "stats/table_enumeration.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "stats/log_factorial.h"
#include "stats/pair_family.h"
#include "stats/two_allele_exact.h"

namespace {

// 2^-64: terms that cannot move a double sum any more.
constexpr double kNegligible = 5.421010862427522e-20;

// Walks every table: row by row, the homozygotes of allele i and then the split of its other
// copies among the alleles after it; the last two alleles form a PairFamily. Copies still
// free are in `free_`. Each table's weight is ln P(table) - ln P(observed), built up cell by
// cell from log-factorial ratios (accurate at any population).
class Enumeration {
 public:
  // Counting only, stopping once the work exceeds `limit`.
  Enumeration(const TAlleleTallies& copies, int alleles, int64_t limit)
      : alleles_(alleles), free_(copies), counting_(true), limit_(limit) {}
  // Weighing against `observed`.
  Enumeration(const XTable& observed, const TAlleleTallies& copies)
      : alleles_(observed.females.alleles),
        free_(copies),
        counting_(false),
        limit_(std::numeric_limits<int64_t>::max()),
        observed_(observed) {}

  void Females(double weight) { Row(1, weight); }

  // The male classes first (one copy each, `males` of them), then the females' tables with
  // the copies left.
  void Males(int i, int64_t males, double weight) {
    if (stopped_) return;
    if (i == alleles_) {
      assert(males <= free_[i]);
      free_[i] -= males;
      Females(counting_ ? 0 : weight + LogFactorialRatio(observed_.males[i], males));
      free_[i] += males;
      return;
    }
    int64_t beyond = 0;
    for (int j = i + 1; j <= alleles_; ++j) beyond += free_[j];
    for (int64_t c = std::max<int64_t>(0, males - beyond); c <= std::min(males, free_[i]); ++c) {
      free_[i] -= c;
      Males(i + 1, males - c, counting_ ? 0 : weight + LogFactorialRatio(observed_.males[i], c));
      free_[i] += c;
      if (stopped_) return;
    }
  }

  int64_t Work() const { return work_; }

  ExactTest Result() const {
    ExactTest test;
    test.method = ExactMethod::kEnumerated;
    test.tables = tables_;
    // p = numerator / (scaled_total * e^scale)
    test.p_value =
        numerator_ > 0
            ? std::min(1.0, std::exp(std::log(numerator_) - std::log(scaled_total_) - scale_))
            : 0;
    return test;
  }

 private:
  double CellWeight(int i, int j, int64_t count) const {
    const int64_t observed = observed_.females.pairs[i][j];
    double weight = LogFactorialRatio(observed, count);
    if (i != j) weight += static_cast<double>(count - observed) * std::numbers::ln2;
    return weight;
  }

  void Row(int i, double weight) {
    if (stopped_) return;
    if (i == alleles_ - 1) {
      Family(weight);
      return;
    }
    const int64_t copies = free_[i];
    int64_t beyond = 0;
    for (int j = i + 1; j <= alleles_; ++j) beyond += free_[j];
    // The copies not in homozygotes must find partners among the later alleles; beyond that,
    // every choice leads to at least one table (a sum of copies left is always even).
    const int64_t fewest = std::max<int64_t>(0, (copies - beyond + 1) / 2);
    for (int64_t homozygotes = fewest; 2 * homozygotes <= copies; ++homozygotes) {
      const double row_weight = counting_ ? 0 : weight + CellWeight(i, i, homozygotes);
      Split(i, i + 1, copies - 2 * homozygotes, row_weight);
      if (stopped_) return;
    }
  }

  // Shares `left` copies of allele i among the alleles j, j+1, ..., as heterozygotes i/j.
  void Split(int i, int j, int64_t left, double weight) {
    if (j == alleles_) {
      assert(left <= free_[j]);
      free_[j] -= left;
      Row(i + 1, counting_ ? 0 : weight + CellWeight(i, j, left));
      free_[j] += left;
      return;
    }
    int64_t beyond = 0;
    for (int later = j + 1; later <= alleles_; ++later) beyond += free_[later];
    for (int64_t c = std::max<int64_t>(0, left - beyond); c <= std::min(left, free_[j]); ++c) {
      free_[j] -= c;
      Split(i, j + 1, left - c, counting_ ? 0 : weight + CellWeight(i, j, c));
      free_[j] += c;
      if (stopped_) return;
    }
  }

  void Family(double weight) {
    const int a = alleles_ - 1;
    const int b = alleles_;
    const PairFamily family{free_[a], free_[b]};
    tables_ += family.Count();
    if (counting_) {
      work_ += family.Count() + kFamilyWork;
      if (work_ > limit_) stopped_ = true;
      return;
    }
    // The family is summed in units of its most probable table, whose weight is `mode_weight`;
    // its terms that are no more probable than the observed table are those at most
    // e^(tolerance - mode_weight), and a term is negligible once it is below 2^-64 of the
    // observed table too.
    const int64_t mode = family.Mode();
    const double mode_weight = weight + CellWeight(a, a, mode) +
                               CellWeight(a, b, family.Heterozygotes(mode)) +
                               CellWeight(b, b, family.SecondHomozygotes(mode));
    const double threshold = std::exp(std::log1p(kTieTolerance) - mode_weight);
    const double floor = kNegligible * std::exp(-mode_weight);
    const FamilySums sums = SumFromMode(family, mode, threshold, floor);
    AddToTotal(mode_weight, sums.total);
    if (sums.at_most_threshold > 0) {
      numerator_ += std::exp(mode_weight + std::log(sums.at_most_threshold));
    }
  }

  // The total may exceed the observed table's probability by any factor: it is kept as
  // scaled_total_ * e^scale_, with the scale at the largest family weight so far.
  void AddToTotal(double weight, double value) {
    if (scaled_total_ == 0) {
      scaled_total_ = value;
      scale_ = weight;
    } else if (weight > scale_) {
      scaled_total_ = scaled_total_ * std::exp(scale_ - weight) + value;
      scale_ = weight;
    } else {
      scaled_total_ += value * std::exp(weight - scale_);
    }
  }

  const int alleles_;
  TAlleleTallies free_;
  const bool counting_;
  const int64_t limit_;
  XTable observed_;
  bool stopped_ = false;
  int64_t tables_ = 0;
  int64_t work_ = 0;
  // In units of the observed table's probability: every term here is at most 1 + tolerance.
  double numerator_ = 0;
  double scaled_total_ = 0;
  double scale_ = 0;
};

}  // namespace

int64_t AutosomalEnumerationWork(const TAlleleTallies& copies, int alleles, int64_t limit) {
  Enumeration enumeration(copies, alleles, limit);
  enumeration.Females(0);
  return enumeration.Work();
}

int64_t XLinkedEnumerationWork(const TAlleleTallies& totals, int alleles, int64_t males,
                               int64_t limit) {
  Enumeration enumeration(totals, alleles, limit);
  enumeration.Males(1, males, 0);
  return enumeration.Work();
}

ExactTest EnumerateAutosomal(const PairTable& observed) {
  assert(observed.alleles >= 2);
  XTable table;
  table.females = observed;
  Enumeration enumeration(table, CopiesOf(observed));
  enumeration.Females(0);
  return enumeration.Result();
}

ExactTest EnumerateXLinked(const XTable& observed) {
  assert(observed.females.alleles >= 2);
  TAlleleTallies totals = CopiesOf(observed.females);
  int64_t males = 0;
  for (int i = 1; i <= observed.females.alleles; ++i) {
    totals[i] += observed.males[i];
    males += observed.males[i];
  }
  Enumeration enumeration(observed, totals);
  enumeration.Males(1, males, 0);
  return enumeration.Result();
}
