#include "table/multiple_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "table/number_output.h"

AdjustmentCounts ReplaceByAdjusted(std::vector<double>& p_values, double level) {
  AdjustmentCounts counts;
  std::vector<uint64_t> order;
  for (uint64_t i = 0; i < p_values.size(); ++i) {
    if (!std::isnan(p_values[i])) order.push_back(i);
  }
  counts.tested = static_cast<int64_t>(order.size());
  // Equal p-values keep the order of the input, so that the ranks do not depend on the sort.
  std::sort(order.begin(), order.end(), [&p_values](uint64_t a, uint64_t b) {
    return p_values[a] < p_values[b] || (p_values[a] == p_values[b] && a < b);
  });
  const double m = static_cast<double>(counts.tested);
  const double bonferroni_level = level / m;
  double smallest_above = 1;  // min over the ranks above of m p / rank
  for (uint64_t rank = order.size(); rank >= 1; --rank) {
    double& entry = p_values[order[rank - 1]];
    const double p = entry;
    smallest_above = std::min(smallest_above, m * p / static_cast<double>(rank));
    const bool flagged = p < bonferroni_level;
    if (flagged) ++counts.bonferroni;
    if (smallest_above < level) ++counts.benjamini_hochberg;
    entry = flagged ? -smallest_above : smallest_above;
  }
  return counts;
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
