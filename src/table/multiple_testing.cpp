#include "table/multiple_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <thread>

#include "table/number_output.h"

namespace {

using Entries = std::span<AdjustmentEntry>::iterator;

// Sorts in place: the range is split at its median and the halves go to two threads, until a
// part has one thread or few entries. `less` is a total order, so the result is the same
// whatever the threads.
template <typename Less>
void SortInPlace(Entries begin, Entries end, Less less, int threads) {
  constexpr std::ptrdiff_t kSmallest = 1 << 15;
  if (threads <= 1 || end - begin < kSmallest) {
    std::sort(begin, end, less);
    return;
  }
  const Entries middle = begin + (end - begin) / 2;
  std::nth_element(begin, middle, end, less);
  std::thread lower([=] { SortInPlace(begin, middle, less, threads / 2); });
  SortInPlace(middle, end, less, threads - threads / 2);
  lower.join();
}

}  // namespace

AdjustmentCounts ReplaceByAdjusted(std::span<AdjustmentEntry> entries, double level, int threads) {
  AdjustmentCounts counts;
  counts.tested = static_cast<int64_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].rank = i;
  // Equal p-values keep the order of the input.
  SortInPlace(
      entries.begin(), entries.end(),
      [](const AdjustmentEntry& a, const AdjustmentEntry& b) {
        return a.value < b.value || (a.value == b.value && a.rank < b.rank);
      },
      threads);
  const double m = static_cast<double>(counts.tested);
  const double bonferroni_level = level / m;
  double smallest_above = 1;  // min over the ranks from here up of m p / rank
  for (std::size_t rank = entries.size(); rank >= 1; --rank) {
    AdjustmentEntry& entry = entries[rank - 1];
    const double p = entry.value;
    smallest_above = std::min(smallest_above, m * p / static_cast<double>(rank));
    const bool flagged = p < bonferroni_level;
    if (flagged) ++counts.bonferroni;
    if (smallest_above < level) ++counts.benjamini_hochberg;
    entry.value = flagged ? -smallest_above : smallest_above;
  }
  // Back to the input order: a sort by position reads memory in runs, where following the
  // cycles of the permutation would jump at random.
  SortInPlace(
      entries.begin(), entries.end(),
      [](const AdjustmentEntry& a, const AdjustmentEntry& b) { return a.rank < b.rank; }, threads);
  return counts;
}

void AdjustmentEntries::Append(std::span<const AdjustmentEntry> more) {
  if (size_ + more.size() > capacity_) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + more.size());
    void* grown = std::realloc(data_, capacity * sizeof(AdjustmentEntry));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<AdjustmentEntry*>(grown);
    capacity_ = capacity;
  }
  std::copy(more.begin(), more.end(), data_ + size_);
  size_ += more.size();
}

namespace {

std::string Real(double value) {
  std::string text;
  AppendReal(text, value);
  return text;
}

std::string Loci(int64_t count) {
  return std::to_string(count) + (count == 1 ? " locus" : " loci");
}

}  // namespace

std::string SummaryText(const TableSummary& summary) {
  const AdjustmentCounts& adjusted = summary.adjusted;
  const std::string level = Real(summary.level);
  std::string text =
      "Loci read: " + std::to_string(summary.loci) + " (" + std::to_string(adjusted.tested) +
      " tested, " + std::to_string(summary.loci - adjusted.tested) +
      " with nothing to test); lines skipped: " + std::to_string(summary.skipped) + ".\n";
  if (summary.left_aside > 0) {
    text += "Rows of cases or of controls alone left aside: " + std::to_string(summary.left_aside) +
            " (the row of the whole sample is tested).\n";
  }
  if (adjusted.tested == 0) return text;
  text += "Exact p below " + level + ": " + Loci(summary.below_level) +
          ", where chance alone would give " +
          Real(summary.level * static_cast<double>(adjusted.tested)) + ".\n";
  text += "Below " + level + " after Bonferroni (p below " +
          Real(summary.level / static_cast<double>(adjusted.tested)) +
          "): " + Loci(adjusted.bonferroni) + "; after Benjamini-Hochberg (q below " + level +
          "): " + Loci(adjusted.benjamini_hochberg) + ".\n";
  return text;
}
