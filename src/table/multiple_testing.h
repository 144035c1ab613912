// The figures over all tested loci of a table: Benjamini-Hochberg q-values, the Bonferroni
// flag, and the summary that the table mode writes at its end. The adjustment keeps 16 bytes a
// locus at most: the p-values, replaced by the q-values in place, and the order of the tested
// ones while it is sorted.
#ifndef HW_TABLE_MULTIPLE_TESTING_H_
#define HW_TABLE_MULTIPLE_TESTING_H_

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

// The adjustment's entry for one tested locus: 16 bytes.
struct AdjustmentEntry {
  double value = 0;   // the p-value before the adjustment; see `Adjusted` after it
  uint64_t rank = 0;  // used while the entries are sorted
};

struct AdjustedP {
  double q_value = 0;
  bool bonferroni = false;  // p below level / m
};

struct AdjustmentCounts {
  int64_t tested = 0;              // m
  int64_t bonferroni = 0;          // p below level / m
  int64_t benjamini_hochberg = 0;  // q below level
};

// Benjamini and Hochberg (1995): with the m p-values in increasing order p_(1) <= ... <= p_(m),
// q_(i) = min over j >= i of min(1, m p_(j) / j); tied p-values get the same q. `entries` holds
// the p-values of the tested loci in input order, and after the call their adjusted figures in
// the same order: the magnitude of `value` is q, its sign bit the Bonferroni flag (-0.0 for a
// flagged q of 0). Two radix sorts in place (by p, then back by position), spread over `threads`;
// the result does not depend on their number.
AdjustmentCounts ReplaceByAdjusted(std::span<AdjustmentEntry> entries, double level,
                                   int threads = 1);

// The entries of a run, grown by realloc: glibc moves a large block by remapping its pages,
// so that growing never holds the old and the new block at once, and the untouched capacity
// costs no memory. 16 bytes per entry, then.
class AdjustmentEntries {
 public:
  AdjustmentEntries() = default;
  AdjustmentEntries(const AdjustmentEntries&) = delete;
  AdjustmentEntries& operator=(const AdjustmentEntries&) = delete;
  ~AdjustmentEntries() { std::free(data_); }

  void Append(std::span<const AdjustmentEntry> more);
  std::span<AdjustmentEntry> entries() { return {data_, size_}; }
  const AdjustmentEntry& operator[](std::size_t i) const { return data_[i]; }

 private:
  AdjustmentEntry* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

inline AdjustedP Adjusted(const AdjustmentEntry& entry) {
  return {std::fabs(entry.value), std::signbit(entry.value)};
}

struct TableSummary {
  double level = 0.05;
  int64_t loci = 0;        // rows written
  int64_t skipped = 0;     // lines refused
  int64_t left_aside = 0;  // PLINK 1.9 rows of cases or controls alone
  int64_t below_level = 0;
  int groups = 1;  // with more, the adjustments are made within each group
  AdjustmentCounts adjusted;
};

// The lines that the table mode writes to standard error at its end, each within 79 columns.
std::string SummaryText(const TableSummary& summary);

#endif  // HW_TABLE_MULTIPLE_TESTING_H_
