#include "table/multiple_testing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "table/number_output.h"
#include "text/string_ops.h"

namespace {

using Entries = std::span<AdjustmentEntry>::iterator;

// The order of the p-values as whole numbers: the bits of a double that is not negative grow
// with it (the sign bit of a -0 is dropped).
uint64_t KeyOf(const AdjustmentEntry& entry) {
  return std::bit_cast<uint64_t>(entry.value) & ~(uint64_t{1} << 63);
}

// Sorts by p in place, most significant byte of the key first (an American flag sort): a
// count of each byte's entries, then one pass of swaps with 256 write heads, then each bucket
// by the next byte. Tied p-values get the same q whatever their order, so the order among them
// does not matter.
void RadixSort(std::span<AdjustmentEntry> entries, int shift) {
  constexpr std::size_t kInsertionSort = 48;
  if (entries.size() <= kInsertionSort) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
      const AdjustmentEntry moving = entries[i];
      const uint64_t key = KeyOf(moving);
      std::size_t j = i;
      for (; j > 0 && KeyOf(entries[j - 1]) > key; --j) entries[j] = entries[j - 1];
      entries[j] = moving;
    }
    return;
  }
  auto digit = [shift](const AdjustmentEntry& entry) {
    return static_cast<std::size_t>((KeyOf(entry) >> shift) & 0xff);
  };
  std::size_t counts[256] = {};
  for (const AdjustmentEntry& entry : entries) ++counts[digit(entry)];
  std::size_t heads[256];
  std::size_t ends[256];
  std::size_t at = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    heads[b] = at;
    at += counts[b];
    ends[b] = at;
  }
  for (std::size_t b = 0; b < 256; ++b) {
    while (heads[b] < ends[b]) {
      AdjustmentEntry moving = entries[heads[b]];
      for (std::size_t target = digit(moving); target != b; target = digit(moving)) {
        std::swap(moving, entries[heads[target]++]);
      }
      entries[heads[b]++] = moving;
    }
  }
  if (shift == 0) return;
  std::size_t begin = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    if (counts[b] > 1) RadixSort(entries.subspan(begin, counts[b]), shift - 8);
    begin += counts[b];
  }
}

// Sorts by p in place: the range is split at its median and the halves go to two threads,
// until a part has one thread or few entries.
void SortInPlace(Entries begin, Entries end, int threads) {
  constexpr std::ptrdiff_t kSmallest = 1 << 15;
  if (threads <= 1 || end - begin < kSmallest) {
    RadixSort(std::span<AdjustmentEntry>(begin, end), 56);
    return;
  }
  const Entries middle = begin + (end - begin) / 2;
  std::nth_element(begin, middle, end, [](const AdjustmentEntry& a, const AdjustmentEntry& b) {
    return KeyOf(a) < KeyOf(b);
  });
  std::thread lower([=] { SortInPlace(begin, middle, threads / 2); });
  SortInPlace(middle, end, threads - threads / 2);
  lower.join();
}

// Puts entries whose ranks are `first` .. first + size - 1, in any order, each at the position
// of its rank, in place. A range that fits in the cache follows the permutation's cycles. A
// larger one is cut into at most 256 buckets of 2^shift ranks, whose ranges are known before any
// entry moves since the ranks are a permutation: one pass of swaps with a write head per bucket,
// which stay in the cache where a walk along the cycles would jump at random over the whole
// range, then each bucket alone, on the threads. A bucket is found by a shift, not a division.
void PlaceByRank(std::span<AdjustmentEntry> entries, uint64_t first, int threads) {
  constexpr uint64_t kInCache = uint64_t{1} << 16;  // 1 MB of entries
  constexpr uint64_t kBuckets = 256;
  const uint64_t size = entries.size();
  if (size <= kInCache) {
    for (uint64_t i = 0; i < size; ++i) {
      while (entries[i].rank - first != i) std::swap(entries[i], entries[entries[i].rank - first]);
    }
    return;
  }
  int shift = 0;
  while (((size - 1) >> shift) >= kBuckets) ++shift;
  const uint64_t buckets = ((size - 1) >> shift) + 1;
  auto begin = [size, shift](uint64_t bucket) { return std::min(size, bucket << shift); };
  auto bucket_of = [first, shift](uint64_t rank) { return (rank - first) >> shift; };
  uint64_t heads[kBuckets];
  for (uint64_t b = 0; b < buckets; ++b) heads[b] = begin(b);
  for (uint64_t b = 0; b < buckets; ++b) {
    const uint64_t end = begin(b + 1);
    while (heads[b] < end) {
      AdjustmentEntry moving = entries[heads[b]];
      for (uint64_t target = bucket_of(moving.rank); target != b; target = bucket_of(moving.rank)) {
        std::swap(moving, entries[heads[target]++]);
      }
      entries[heads[b]++] = moving;
    }
  }
  auto place = [&](uint64_t from, uint64_t to) {
    for (uint64_t b = from; b < to; ++b) {
      PlaceByRank(entries.subspan(begin(b), begin(b + 1) - begin(b)), first + begin(b), 1);
    }
  };
  if (threads <= 1) {
    place(0, buckets);
    return;
  }
  std::vector<std::thread> helpers;
  const uint64_t parts = std::min<uint64_t>(static_cast<uint64_t>(threads), buckets);
  for (uint64_t part = 1; part < parts; ++part) {
    helpers.emplace_back(place, part * buckets / parts, (part + 1) * buckets / parts);
  }
  place(0, buckets / parts);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

AdjustmentCounts ReplaceByAdjusted(std::span<AdjustmentEntry> entries, double level, int threads) {
  AdjustmentCounts counts;
  counts.tested = static_cast<int64_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].rank = i;
  SortInPlace(entries.begin(), entries.end(), threads);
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
  PlaceByRank(entries, 0, threads);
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

// The summary is read on a terminal of 80 columns, beside the view of the rows.
constexpr std::size_t kSummaryWidth = 79;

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
    text += "Rows of cases or controls alone left aside: " + std::to_string(summary.left_aside) +
            " (each locus's ALL row is tested).\n";
  }
  if (adjusted.tested == 0) return WrapAtBlanks(text, kSummaryWidth);
  text += "Exact p below " + level + ": " + Loci(summary.below_level) +
          ", where chance alone would give " +
          Real(summary.level * static_cast<double>(adjusted.tested)) + ".\n";
  if (summary.groups > 1) {
    text += "Within each of the " + std::to_string(summary.groups) + " groups, below " + level +
            " after Bonferroni: " + Loci(adjusted.bonferroni) +
            "; after Benjamini-Hochberg: " + Loci(adjusted.benjamini_hochberg) + ".\n";
    return WrapAtBlanks(text, kSummaryWidth);
  }
  text += "Below " + level + " after Bonferroni (p below " +
          Real(summary.level / static_cast<double>(adjusted.tested)) +
          "): " + Loci(adjusted.bonferroni) + ";\nafter Benjamini-Hochberg (q below " + level +
          "): " + Loci(adjusted.benjamini_hochberg) + ".\n";
  return WrapAtBlanks(text, kSummaryWidth);
}
