#include "stats/engines/table_enumeration.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "stats/engines/pair_family.h"
#include "stats/log_factorial.h"

namespace {

// Calls visit(c) for every c in [low, high], from the one nearest `center` outwards (center,
// center + 1, center - 1, ...), until visit says to stop.
template <typename Visit>
void CenterOut(int64_t low, int64_t high, double center, Visit visit) {
  const int64_t first = std::clamp(static_cast<int64_t>(std::llround(center)), low, high);
  if (!visit(first)) return;
  for (int64_t d = 1; first + d <= high || first - d >= low; ++d) {
    if (first + d <= high && !visit(first + d)) return;
    if (first - d >= low && !visit(first - d)) return;
  }
}

// count * part / whole, the expected number of `part` items among `count` drawn from `whole`.
double Expected(int64_t count, int64_t part, int64_t whole) {
  return whole > 0
             ? static_cast<double>(count) * static_cast<double>(part) / static_cast<double>(whole)
             : 0;
}

// Every table with the copies given, as partial tables: row by row the homozygotes of allele i
// and then the split of its other copies among the alleles after it, down to the families of
// the last two alleles (an X-linked sample first splits its males among the alleles, one copy
// each). Each choice is visited from its expected count outwards, so that the families that
// matter most come first: the counting pass then passes its limit soon when it will, and the
// weighing pass fixes its scale early. The visitor carries a weight per partial table: Cell and
// Male give it one cell on, Family takes a family and says whether to go on.
template <typename Visitor>
class Traversal {
 public:
  using Weight = typename Visitor::Weight;

  Traversal(Visitor& visitor, const TAlleleTallies& copies, int alleles)
      : visitor_(visitor), alleles_(alleles), free_(copies) {
    assert(alleles >= 2 && alleles <= MaxAlleles);
  }

  void Females(Weight weight) { Row(1, weight); }

  // `males` male classes to fill from allele i on.
  void Males(int i, int64_t males, Weight weight) {
    // (i >= MaxAlleles follows from the first test; it keeps the compiler from inlining the
    // recursion past the last position.)
    if (i >= alleles_ || i >= MaxAlleles) {
      assert(males <= free_[i]);
      free_[i] -= males;
      Females(visitor_.Male(weight, i, males));
      free_[i] += males;
      return;
    }
    const int64_t beyond = Beyond(i);
    CenterOut(std::max<int64_t>(0, males - beyond), std::min(males, free_[i]),
              Expected(males, free_[i], free_[i] + beyond), [&](int64_t c) {
                free_[i] -= c;
                Males(i + 1, males - c, visitor_.Male(weight, i, c));
                free_[i] += c;
                return !stopped_;
              });
  }

 private:
  // Copies still free among the alleles after j.
  int64_t Beyond(int j) const {
    int64_t beyond = 0;
    for (int later = j + 1; later <= alleles_; ++later) beyond += free_[later];
    return beyond;
  }

  void Row(int i, Weight weight) {
    if (stopped_) return;
    if (i == alleles_ - 1) {
      stopped_ = !visitor_.Family(weight, PairFamily{free_[alleles_ - 1], free_[alleles_]});
      return;
    }
    const int64_t copies = free_[i];
    const int64_t beyond = Beyond(i);
    // The copies not in homozygotes must find partners among the later alleles; beyond that,
    // every choice leads to at least one table (a sum of copies left is always even).
    const int64_t fewest = std::max<int64_t>(0, (copies - beyond + 1) / 2);
    // Expected homozygotes: copies^2 / (2 (copies + beyond)), as among random pairs.
    CenterOut(fewest, copies / 2, Expected(copies, copies, 2 * (copies + beyond)),
              [&](int64_t homozygotes) {
                Split(i, i + 1, copies - 2 * homozygotes, visitor_.Cell(weight, i, i, homozygotes));
                return !stopped_;
              });
  }

  // Shares `left` copies of allele i among the alleles j, j+1, ..., as heterozygotes i/j.
  void Split(int i, int j, int64_t left, Weight weight) {
    if (j == alleles_) {
      assert(left <= free_[j]);
      free_[j] -= left;
      Row(i + 1, visitor_.Cell(weight, i, j, left));
      free_[j] += left;
      return;
    }
    const int64_t beyond = Beyond(j);
    CenterOut(std::max<int64_t>(0, left - beyond), std::min(left, free_[j]),
              Expected(left, free_[j], free_[j] + beyond), [&](int64_t c) {
                free_[j] -= c;
                Split(i, j + 1, left - c, visitor_.Cell(weight, i, j, c));
                free_[j] += c;
                return !stopped_;
              });
  }

  Visitor& visitor_;
  const int alleles_;
  TAlleleTallies free_;
  bool stopped_ = false;
};

// The counting pass: no weights, only the work of each family's sums. The families of the last
// two alleles recur under many partial tables (an X-linked sample's male splits above all), and
// a family's work costs the search of its window: past the first thousand families, the last
// some thousands are kept by their copies.
class WorkCounter {
 public:
  struct Weight {};

  explicit WorkCounter(int64_t limit) : limit_(limit) {}

  Weight Cell(Weight, int, int, int64_t) const { return {}; }
  Weight Male(Weight, int, int64_t) const { return {}; }
  bool Family(Weight, const PairFamily& family) {
    if (++families_ <= kFreshFamilies) {
      work_ += kFamilyWork + SumWork(family);
      return work_ <= limit_;
    }
    if (!kept_) kept_.reset(new Kept[kKept]);
    const uint64_t hash = static_cast<uint64_t>(family.first) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<uint64_t>(family.second) * 0xC2B2AE3D27D4EB4FULL;
    Kept& kept = kept_[(hash >> 40) % kKept];
    if (kept.work < 0 || kept.first != family.first || kept.second != family.second) {
      kept = {family.first, family.second, SumWork(family)};
    }
    work_ += kFamilyWork + kept.work;
    return work_ <= limit_;
  }

  int64_t Work() const { return work_; }

 private:
  static constexpr int64_t kFreshFamilies = 1024;
  static constexpr int kKept = 4096;
  struct Kept {
    int64_t first = 0;
    int64_t second = 0;
    int64_t work = -1;
  };

  const int64_t limit_;
  int64_t work_ = 0;
  int64_t families_ = 0;
  std::unique_ptr<Kept[]> kept_;
};

// The weighing pass. A partial table's weight is ln P(table) - ln P(observed), built up cell by
// cell from log-factorial ratios (accurate at any population); each family is summed in units of
// its most probable table and added to the totals at that table's weight.
class Weigher {
  static constexpr int64_t kSmallCell = 1024;

 public:
  using Weight = double;

  explicit Weigher(const XTable& observed) : observed_(observed) {}

  double Cell(double weight, int i, int j, int64_t count) const {
    const int64_t observed = observed_.females.pairs[i][j];
    // Small cells from the table of log-factorials alone (to 1e-12), the others as ratios.
    weight += std::max(observed, count) < kSmallCell ? LogFactorial(observed) - LogFactorial(count)
                                                     : LogFactorialRatio(observed, count);
    if (i != j) weight += static_cast<double>(count - observed) * std::numbers::ln2;
    return weight;
  }
  double Male(double weight, int i, int64_t count) const {
    return weight + LogFactorialRatio(observed_.males[i], count);
  }

  bool Family(double weight, const PairFamily& family) {
    const int b = observed_.females.alleles;
    const int a = b - 1;
    tables_ += family.Count();
    const FamilyWindow window = WindowOf(family);
    const int64_t mode = window.mode;
    const double mode_weight =
        Cell(Cell(Cell(weight, a, a, mode), a, b, family.Heterozygotes(mode)), b, b,
             family.SecondHomozygotes(mode));
    // The observed table is e^-mode_weight as probable as this family's most probable one.
    const FamilySums sums = SumFamily(family, window, -mode_weight);
    AddToTotal(mode_weight, sums.total);
    numerator_ += sums.at_most;
    ties_ += sums.ties;
    return true;
  }

  ExactTest Result() const {
    ExactTest test;
    test.method = ExactMethod::kEnumerated;
    test.tables = tables_;
    // p = numerator / (scaled_total * e^scale), by logarithms, which hold p far below the
    // smallest double; the mid-p counts the ties half.
    const double log_scale = -std::log(scaled_total_) - scale_;
    const double log_p = std::log(numerator_) + log_scale;
    test.p_value = numerator_ > 0 ? std::min(1.0, std::exp(log_p)) : 0;
    test.mid_p_value =
        numerator_ > 0 ? std::min(1.0, std::exp(std::log(numerator_ - ties_ / 2) + log_scale)) : 0;
    test.log10_p_value = std::min(0.0, log_p / std::numbers::ln10);
    return test;
  }

 private:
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

  const XTable& observed_;
  int64_t tables_ = 0;
  // In units of the observed table's probability: every term here is at most 1 + tolerance.
  double numerator_ = 0;
  double ties_ = 0;  // the part of numerator_ that ties with the observed table
  double scaled_total_ = 0;
  double scale_ = 0;
};

}  // namespace

int64_t AutosomalEnumerationWork(const TAlleleTallies& copies, int alleles, int64_t limit) {
  WorkCounter counter(limit);
  Traversal<WorkCounter>(counter, copies, alleles).Females({});
  return counter.Work();
}

namespace {

// At least one family for each male split and each count of allele 1's female homozygotes that
// the traversal visits (each leads to a table), counted in closed form for three alleles: the
// homozygotes' range depends on the males of allele 1 alone.
double ThreeAlleleXFamiliesAtLeast(const XTotals& totals) {
  const TAlleleTallies& c = totals.copies;
  const int64_t males = totals.males;
  double families = 0;
  for (int64_t first = std::max<int64_t>(0, males - c[2] - c[3]); first <= std::min(males, c[1]);
       ++first) {
    const int64_t rest = males - first;
    const int64_t splits = std::min(rest, c[2]) - std::max<int64_t>(0, rest - c[3]) + 1;
    const int64_t copies = c[1] - first;
    const int64_t beyond = c[2] + c[3] - rest;
    const int64_t homozygotes = copies / 2 - std::max<int64_t>(0, (copies - beyond + 1) / 2) + 1;
    families += static_cast<double>(splits) * static_cast<double>(homozygotes);
  }
  return families;
}

}  // namespace

int64_t XLinkedEnumerationWork(const XTotals& totals, int alleles, int64_t limit) {
  // Past the limit by the families' fixed work alone: no need to visit them.
  if (alleles == 3) {
    const double least = static_cast<double>(kFamilyWork) * ThreeAlleleXFamiliesAtLeast(totals);
    if (least > static_cast<double>(limit)) {
      return static_cast<int64_t>(std::min(least, static_cast<double>(limit) * 2 + 1));
    }
  }
  WorkCounter counter(limit);
  Traversal<WorkCounter>(counter, totals.copies, alleles).Males(1, totals.males, {});
  return counter.Work();
}

ExactTest EnumerateAutosomal(const PairTable& observed) {
  XTable table;
  table.females = observed;
  Weigher weigher(table);
  Traversal<Weigher>(weigher, CopiesOf(observed), observed.alleles).Females(0);
  return weigher.Result();
}

ExactTest EnumerateXLinked(const XTable& observed) {
  const XTotals totals = TotalsOf(observed);
  Weigher weigher(observed);
  Traversal<Weigher>(weigher, totals.copies, observed.females.alleles).Males(1, totals.males, 0);
  return weigher.Result();
}
