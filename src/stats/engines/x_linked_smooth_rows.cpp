// The smooth path of the joint X-linked test: for wide female families the crossing rows'
// tails as a smooth part, interpolated between rows walked exactly, and a local part at each
// row's own cut.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/engines/pair_family.h"
#include "stats/engines/x_linked_rows.h"
#include "stats/fit_types.h"

namespace x_linked_rows {
namespace {

// Barycentric interpolation through values at whole rows (Berrut and Trefethen 2004), for the
// smooth part of the rows' tails over one segment of rows.
class RowInterpolant {
 public:
  static constexpr int kMostNodes = 24;

  int Count() const { return count_; }
  int64_t Node(int j) const { return nodes_[j]; }

  // Whole rows near `wanted` Chebyshev points of [first, last], distinct.
  void PlaceNodes(int64_t first, int64_t last, int wanted) {
    count_ = 0;
    const double middle = 0.5 * (static_cast<double>(first) + static_cast<double>(last));
    const double half = 0.5 * static_cast<double>(last - first);
    for (int j = 0; j < wanted && j < kMostNodes; ++j) {
      const double angle = std::numbers::pi * (j + 0.5) / wanted;
      const int64_t node = std::clamp(
          static_cast<int64_t>(std::llround(middle - half * std::cos(angle))), first, last);
      if (count_ > 0 && node <= nodes_[count_ - 1]) continue;
      nodes_[count_++] = node;
    }
    first_ = first;
    last_ = last;
    center_ = middle;
    scale_ = half > 0 ? 1 / half : 1;
    for (int j = 0; j < count_; ++j) {
      double product = 1;
      for (int k = 0; k < count_; ++k) {
        if (k != j) product *= Scaled(nodes_[j]) - Scaled(nodes_[k]);
      }
      weights_[j] = 1 / product;
    }
  }

  void SetValue(int j, double value) { values_[j] = value; }

  // The sum of the interpolant over the whole rows first..last of PlaceNodes: its Chebyshev
  // series on [first - 1/2, last + 1/2] integrated, with the midpoint Euler-Maclaurin terms at
  // both ends (odd derivatives to the seventh; the next are below 1e-15 of the sum for
  // segments of 100 rows or more).
  double SumOverRows() const {
    constexpr int kPoints = 16;
    const double center = 0.5 * (static_cast<double>(first_) + static_cast<double>(last_));
    const double half = 0.5 * static_cast<double>(last_ - first_ + 1);
    double values[kPoints];
    for (int k = 0; k < kPoints; ++k) {
      values[k] = AtReal(center + half * std::cos(std::numbers::pi * (k + 0.5) / kPoints));
    }
    double integral = 0;
    double derivatives_high[4] = {};  // at t = 1: orders 1, 3, 5, 7, per unit t
    double derivatives_low[4] = {};   // at t = -1
    for (int j = 0; j < kPoints; ++j) {
      double c = 0;
      for (int k = 0; k < kPoints; ++k) {
        c += values[k] * std::cos(std::numbers::pi * j * (k + 0.5) / kPoints);
      }
      c *= (j == 0 ? 1.0 : 2.0) / kPoints;
      if (j % 2 == 0) integral += c * 2 / (1 - static_cast<double>(j) * j);
      // T_j^(k)(1) = prod over i < k of (j^2 - i^2) / (2i + 1); T_j^(k)(-1) = (-1)^(j+k) of it.
      double derivative = 1;
      for (int order = 1; order <= 7; ++order) {
        const double i = order - 1;
        derivative *= (static_cast<double>(j) * j - i * i) / (2 * i + 1);
        if (order % 2 == 1) {
          derivatives_high[order / 2] += c * derivative;
          derivatives_low[order / 2] += c * derivative * ((j + order) % 2 == 0 ? 1 : -1);
        }
      }
    }
    constexpr double kEulerMaclaurin[4] = {-1.0 / 24, 7.0 / 5760, -31.0 / 967680,
                                           127.0 / 154828800};
    double sum = half * integral;
    double per_row = 1 / half;  // d/dm = (1 / half) d/dt
    for (int r = 0; r < 4; ++r) {
      sum += kEulerMaclaurin[r] * per_row * (derivatives_high[r] - derivatives_low[r]);
      per_row /= half * half;
    }
    return sum;
  }

 private:
  double AtReal(double m) const {
    const double t = (m - center_) * scale_;
    double numerator = 0;
    double denominator = 0;
    for (int j = 0; j < count_; ++j) {
      const double offset = t - Scaled(nodes_[j]);
      if (offset == 0) return values_[j];
      const double w = weights_[j] / offset;
      numerator += w * values_[j];
      denominator += w;
    }
    return numerator / denominator;
  }

  double Scaled(int64_t m) const { return (static_cast<double>(m) - center_) * scale_; }

  int count_ = 0;
  int64_t first_ = 0;
  int64_t last_ = 0;
  int64_t nodes_[kMostNodes] = {};
  double weights_[kMostNodes] = {};
  double values_[kMostNodes] = {};
  double center_ = 0;
  double scale_ = 1;
};

}  // namespace

bool JointSum::SmoothRows(int64_t first, int64_t last, int64_t edge_low, int64_t edge_high,
                          bool average_lattice) {
  // Segments as long as their distance to the nearer edge, so that the smooth part's corner
  // lies at least a segment's length beyond each: a polynomial through 16 Chebyshev points then
  // follows it to about 1e-13.
  struct Segment {
    int64_t first = 0;
    int64_t last = 0;
    RowInterpolant smooth;
  };
  std::vector<Segment> segments;
  const int64_t middle = first + (last - first) / 2;
  for (int64_t b = first; b <= middle;) {
    const int64_t e = std::min(b + (b - edge_low) - 1, middle);
    segments.push_back({b, e, {}});
    b = e + 1;
  }
  std::vector<Segment> upper;
  for (int64_t e = last; e > middle;) {
    const int64_t b = std::max(e - (edge_high - e) + 1, middle + 1);
    upper.push_back({b, e, {}});
    e = b - 1;
  }
  segments.insert(segments.end(), upper.rbegin(), upper.rend());

  // The nodes: rows summed exactly, less their local parts.
  RowState state;
  state.low_cut = rows_.ObservedX();
  state.high_cut = rows_.ObservedX();
  for (Segment& segment : segments) {
    segment.smooth.PlaceNodes(segment.first, segment.last, kSmoothNodes);
    for (int j = 0; j < segment.smooth.Count(); ++j) {
      const int64_t m = segment.smooth.Node(j);
      const RowTails row = ExactRow(m, state);
      if (row.whole || !row.low_tail || !row.high_tail) return false;
      const PairFamily family = rows_.FamilyAt(m);
      const FamilyPoint low = family.At(state.low_cut);
      const FamilyPoint high = family.At(state.high_cut);
      if (!IsSmooth(TailSteps(Ratio(low.Down())), low.x) ||
          !IsSmooth(TailSteps(Ratio(high.Up())), high.h)) {
        return false;
      }
      const double low_beta = std::log(Ratio(low.Up()));
      const double high_beta = std::log(Ratio(high.Down()));
      double local =
          LocalPart(std::exp(row.log_low), Ratio(low.Up()), low_beta, SecondDifference(low)) +
          LocalPart(std::exp(row.log_high), Ratio(high.Down()), high_beta, SecondDifference(high));
      if (average_lattice) {
        local -=
            -SecondDifference(low) / (12 * low_beta) - SecondDifference(high) / (12 * high_beta);
      }
      segment.smooth.SetValue(j, row.counted.sum - local);
    }
  }
  if (average_lattice) {
    Counted counted;
    for (const Segment& part : segments) counted.sum += part.smooth.SumOverRows();
    Add(counted);
    return true;
  }

  // The sweep: each row's cuts from the last row's by the ratios of neighbouring tables, their
  // values, the logarithms of the ratios and the curvature formed afresh now and then against
  // the drift of the products.
  Counted counted;
  const PairFamily first_family = rows_.FamilyAt(first);
  const int64_t first_mode = first_family.Mode();
  double log_cut = 0;
  const double log_split = rows_.LogSplitRatio(first);
  SweptCut low;
  low.point = first_family.At(
      CutPoint(rows_, log_split, first_family, first_mode, -1, state.low_cut, log_cut));
  low.value = std::exp(log_cut);
  SweptCut high;
  high.point = first_family.At(
      CutPoint(rows_, log_split, first_family, first_mode, 1, state.high_cut, log_cut));
  high.value = std::exp(log_cut);
  for (int64_t m = first; m <= last; ++m) {
    const bool anchor = (m - first) % kAnchorRows == 0;
    if (anchor) {
      const PairFamily family = rows_.FamilyAt(m);
      for (SweptCut* cut : {&low, &high}) {
        cut->value = std::exp(rows_.LogRatio(m, family, static_cast<int64_t>(cut->point.x)));
        cut->phi2 = SecondDifference(cut->point);
      }
    }
    if (!low.Settle<1>(anchor) || !high.Settle<-1>(anchor)) return false;
    counted.sum += low.Local() + high.Local();
    for (const double value : {low.value, high.value}) {
      if (value >= kTiesFrom) counted.ties += value;
    }
    if (m < last) {
      // From row m to row m + 1 at the same x: one more male with the first allele, one female
      // heterozygote fewer and one more homozygote of the second allele.
      for (SweptCut* cut : {&low, &high}) {
        cut->value *= rows_.StepRatio(m, cut->point);
        cut->point.h -= 1;
        cut->point.y += 1;
      }
    }
  }
  for (const Segment& part : segments) counted.sum += part.smooth.SumOverRows();
  Add(counted);
  return true;
}

}  // namespace x_linked_rows
