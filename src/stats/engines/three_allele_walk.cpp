#include "stats/engines/three_allele_walk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "stats/engines/hypergeometric.h"
#include "stats/engines/pair_family.h"
#include "stats/log_factorial.h"

// Under random pairing of the copies (Levene 1949) a table of three alleles, the first the
// rarest, factors into three log-concave draws: the homozygotes a of the first allele (the
// two-allele family of its copies against all others), its heterozygotes b with the second
// among its c1 - 2a other copies (hypergeometric from the copies of the second and third), and
// the homozygotes x of the second among the copies left (the two-allele family of the second
// and third). A row (a, b) holds the tables of one family of x, and its total is the product
// of the first two draws: the walk carries every figure by the exact ratio of neighbouring
// tables or rows, in units of the observed table, so that no family need be summed to know
// its total. Rows whose total is below the observed table's probability count whole; a row
// whose most probable table is no more probable than the observed one counts whole too; the
// others count their two tails: as their total less the central part walked from the mode
// while the tails are a fair share of the row, else walked outwards from their first tables,
// which a row whose top lies far above the observed table finds by bisection.

namespace {

// A table counts when at most this many times as probable as the observed one.
constexpr double kCounts = 1 + kTieTolerance;
// Every total here is at most e^kLogRange times the observed table's probability, far within
// a double; beyond (p below about 1e-250) the enumeration keeps logarithms instead.
constexpr double kLogRange = 600;
// Rows and lines left once the rest of their direction is below these, in units of the
// observed table (so of p): the work limit keeps the lines walked below 2^25 (the dialogue's
// budget over the cost of a row), two directions each, so what is left adds up to less than
// 2^-54 + 2^-71 of p.
constexpr double kRowNegligible = 0x1p-80;
constexpr double kLineNegligible = 0x1p-72;
// A row's tails are its total less its central part while they are at least this share of it,
// which keeps the difference within 16 times the rounding of the two.
constexpr double kComplementShare = 1.0 / 16;
// Beyond e^2 times the observed table's probability a row's top has tails below 1/16 of the
// row (in the normal approximation, beyond two spreads from its mode).
constexpr double kDeepRow = 2;
// The walk's steps in the units of pair_family.h: a row visited, a carried move.
constexpr int64_t kRowWork = 4;
constexpr int64_t kMoveWork = 2;

double D(int64_t v) { return static_cast<double>(v); }

// A table of the walk, a = n11, b = n12, x = n22 (the other cells follow from the copies),
// with its probability f and its row's total t, both in units of the observed table.
struct Cursor {
  int64_t a = 0;
  int64_t b = 0;
  int64_t x = 0;
  double f = 0;
  double t = 0;
};

class Walk {
 public:
  Walk(int64_t c1, int64_t c2, int64_t c3) : c1_(c1), c2_(c2), c3_(c3) {}

  int64_t N13(const Cursor& c) const { return c1_ - 2 * c.a - c.b; }
  int64_t First(const Cursor& c) const { return c2_ - c.b; }      // A: copies of allele 2 left
  int64_t Second(const Cursor& c) const { return c3_ - N13(c); }  // B: copies of allele 3 left
  int64_t N23(const Cursor& c) const { return First(c) - 2 * c.x; }
  int64_t N33(const Cursor& c) const { return (Second(c) - N23(c)) / 2; }
  PairFamily Row(const Cursor& c) const { return {First(c), Second(c)}; }
  int64_t LastRow(int64_t a) const { return c1_ - 2 * a; }
  int64_t LastLine() const { return c1_ / 2; }

  // The row totals' ratios within a line: t(b + 1) / t(b) and t(b - 1) / t(b).
  double RowUpRatio(const Cursor& c) const {
    return D(First(c)) * D(N13(c)) / ((D(c.b) + 1) * (D(Second(c)) + 1));
  }
  double RowDownRatio(const Cursor& c) const {
    return D(c.b) * D(Second(c)) / ((D(First(c)) + 1) * (D(N13(c)) + 1));
  }

  void XUp(Cursor& c) const {
    const double h = D(N23(c));
    c.f *= h * (h - 1) / (4 * (D(c.x) + 1) * (D(N33(c)) + 1));
    ++c.x;
  }
  void XDown(Cursor& c) const {
    const double h = D(N23(c));
    c.f *= 4 * D(c.x) * D(N33(c)) / ((h + 1) * (h + 2));
    --c.x;
  }
  // To the most probable table of the row.
  void ClimbX(Cursor& c, int64_t& work) const {
    const PairFamily row = Row(c);
    while (c.x < row.Highest()) {
      const RatioParts up = row.UpParts(c.x);
      if (up.numerator <= up.denominator) break;
      XUp(c);
      ++work;
    }
    while (c.x > row.Lowest()) {
      const RatioParts down = row.DownParts(c.x);
      if (down.numerator <= down.denominator) break;
      XDown(c);
      ++work;
    }
  }

  // One row on (b + 1), keeping x where the row has it, else one lower.
  void RowUp(Cursor& c) const {
    const double n13 = D(N13(c));
    const double n23 = D(N23(c));
    c.t *= RowUpRatio(c);
    if (N23(c) >= 1) {
      c.f *= n13 * n23 / (2 * (D(c.b) + 1) * (D(N33(c)) + 1));
    } else {
      c.f *= 2 * n13 * D(c.x) / ((D(c.b) + 1) * (n23 + 1));
      --c.x;
    }
    ++c.b;
  }
  // One row back (b - 1), keeping x where the row has it, else one higher.
  void RowDown(Cursor& c) const {
    const double n13 = D(N13(c));
    const double n23 = D(N23(c));
    c.t *= RowDownRatio(c);
    if (N33(c) >= 1) {
      c.f *= 2 * D(c.b) * D(N33(c)) / ((n13 + 1) * (n23 + 1));
    } else {
      c.f *= D(c.b) * n23 / (2 * (n13 + 1) * (D(c.x) + 1));
      ++c.x;
    }
    --c.b;
  }
  // One line on (a + 1) at the same b and x; the row must have n13 >= 2.
  void LineUp(Cursor& c) const {
    const double n13 = D(N13(c));
    const double second = D(Second(c));
    const double individuals = D((First(c) + Second(c)) / 2);
    c.t *=
        n13 * (n13 - 1) * (2 * individuals + 1) / (2 * (D(c.a) + 1) * (second + 1) * (second + 2));
    c.f *= n13 * (n13 - 1) / (4 * (D(c.a) + 1) * (D(N33(c)) + 1));
    ++c.a;
  }
  // One line back (a - 1) at the same b and x; the table must have n33 >= 1.
  void LineDown(Cursor& c) const {
    const double n13 = D(N13(c));
    const double second = D(Second(c));
    const double individuals = D((First(c) + Second(c)) / 2);
    c.t *= 2 * D(c.a) * (second - 1) * second / ((n13 + 2) * (n13 + 1) * (2 * individuals - 1));
    c.f *= 4 * D(c.a) * D(N33(c)) / ((n13 + 2) * (n13 + 1));
    --c.a;
  }

  // To line a (from a line next to it, or further), then to its most probable row and that
  // row's most probable table.
  void ToLine(Cursor& c, int64_t a, int64_t& work) const {
    while (c.a < a) {
      while (N13(c) < 2) RowDown(c);
      LineUp(c);
      work += kMoveWork;
    }
    while (c.a > a) {
      if (N33(c) == 0) XUp(c);
      LineDown(c);
      work += kMoveWork;
    }
    while (c.b < LastRow(c.a) && RowUpRatio(c) > 1) {
      RowUp(c);
      work += kMoveWork;
    }
    while (c.b > 0 && RowDownRatio(c) > 1) {
      RowDown(c);
      work += kMoveWork;
    }
    ClimbX(c, work);
  }

 private:
  int64_t c1_;
  int64_t c2_;
  int64_t c3_;
};

// The sums in units of the observed table.
struct Sums {
  double counted = 0;
  double ties = 0;
  int64_t work = 0;
};

// The terms of a row's family from `x` (worth `term`) outwards in `direction`, beyond the
// row's central part: each counts; the ratios only fall, so the walk ends once the geometric
// bound of the rest is below 2^-64 of what it has summed.
double SumTail(const PairFamily& row, int64_t x, double term, int direction, Sums& sums) {
  double sum = 0;
  for (;;) {
    sum += term;
    if (term >= kTiesFrom) sums.ties += term;
    if (family_walk::AtEnd(row, x, direction)) break;
    const double ratio = family_walk::Ratio(row, x, direction);
    ++sums.work;
    if (term * ratio < (1 - ratio) * kNegligible * sum) break;
    term *= ratio;
    x += direction;
  }
  return sum;
}

// The tables tied with the observed one from `x` (worth `term`, counted) outwards.
void AddTies(const PairFamily& row, int64_t x, double term, int direction, Sums& sums) {
  while (term >= kTiesFrom) {
    sums.ties += term;
    if (family_walk::AtEnd(row, x, direction)) return;
    term *= family_walk::Ratio(row, x, direction);
    x += direction;
    ++sums.work;
  }
}

// One row whose total reaches the observed table's probability; the cursor at its mode.
void SumRow(const Walk& walk, const Cursor& c, Sums& sums) {
  const double g = c.f;
  if (g < kTiesFrom) {
    sums.counted += c.t;
    return;
  }
  const PairFamily row = walk.Row(c);
  if (g <= kCounts) {
    sums.counted += c.t;
    AddTies(row, c.x, g, 1, sums);
    if (c.x > row.Lowest()) AddTies(row, c.x - 1, g * family_walk::Ratio(row, c.x, -1), -1, sums);
    return;
  }
  // A row whose top is far above the observed table has tails below a sixteenth of it: its
  // first counted tables are found by bisection over the logarithms, the central part left
  // unwalked.
  const double log_g = std::log(g);
  if (log_g > kDeepRow) {
    const int64_t log_ratio_work =
        std::max(row.first, row.second) < kLogFactorialTableSize ? 10 : 32;
    for (const int direction : {1, -1}) {
      const int64_t end = direction > 0 ? row.Highest() : row.Lowest();
      if (end == c.x) continue;
      const int64_t x =
          family_walk::FirstOutwardAtMost(row, c.x, end, direction, c.x, kLogTieTolerance - log_g);
      sums.work +=
          log_ratio_work *
          (std::bit_width(static_cast<uint64_t>(direction > 0 ? end - c.x : c.x - end)) + 1);
      if (x == end + direction) continue;
      const double term = std::exp(row.LogRatio(x, c.x) + log_g);
      sums.counted += SumTail(row, x, term, direction, sums);
    }
    return;
  }
  // The central part, from the mode out to the first counted table on each side (none past
  // an end).
  double center = g;
  struct Edge {
    bool counts = false;
    int64_t x = 0;
    double term = 0;
  } edges[2];
  for (const int direction : {1, -1}) {
    Edge& edge = edges[direction > 0 ? 0 : 1];
    int64_t x = c.x;
    double term = g;
    while (!family_walk::AtEnd(row, x, direction)) {
      term *= family_walk::Ratio(row, x, direction);
      x += direction;
      ++sums.work;
      if (term <= kCounts) {
        edge = {true, x, term};
        break;
      }
      center += term;
    }
  }
  const double rest = c.t - center;
  if (rest >= kComplementShare * c.t) {
    sums.counted += rest;
    for (const int direction : {1, -1}) {
      const Edge& edge = edges[direction > 0 ? 0 : 1];
      if (edge.counts) AddTies(row, edge.x, edge.term, direction, sums);
    }
    return;
  }
  for (const int direction : {1, -1}) {
    const Edge& edge = edges[direction > 0 ? 0 : 1];
    if (edge.counts) sums.counted += SumTail(row, edge.x, edge.term, direction, sums);
  }
}

// The rows of one line outwards from its most probable one (the cursor's).
void SumLine(const Walk& walk, const Cursor& mode_row, Sums& sums) {
  for (const int direction : {1, -1}) {
    Cursor c = mode_row;
    if (direction < 0) {
      if (c.b == 0) continue;
      walk.RowDown(c);
      walk.ClimbX(c, sums.work);
    }
    const int64_t end = direction > 0 ? walk.LastRow(c.a) : 0;
    for (;;) {
      sums.work += kRowWork;
      if (c.t < kTiesFrom) {
        // Every row from here on counts whole, and the totals only fall.
        double t = c.t;
        for (;;) {
          sums.counted += t;
          if (c.b == end) break;
          const double ratio = direction > 0 ? walk.RowUpRatio(c) : walk.RowDownRatio(c);
          if (t * ratio < (1 - ratio) * kRowNegligible) break;
          t *= ratio;
          c.t = t;
          c.b += direction;
          ++sums.work;
        }
        break;
      }
      SumRow(walk, c, sums);
      if (c.b == end) break;
      if (direction > 0) {
        walk.RowUp(c);
      } else {
        walk.RowDown(c);
      }
      walk.ClimbX(c, sums.work);
    }
  }
}

// sum over v in [0, m] of floor(v / 2); 0 for m < 0.
int64_t HalvesUpTo(int64_t m) { return m < 0 ? 0 : (m / 2) * ((m + 1) / 2); }

// The tables with these copies, line by line in closed form: row b of line a has the family
// of A = c2 - b and B = c3 - c1 + 2a + b, floor(A / 2) - max(0, (A - B) / 2) + 1 tables.
int64_t TableCount(int64_t c1, int64_t c2, int64_t c3) {
  int64_t tables = 0;
  for (int64_t a = 0; 2 * a <= c1; ++a) {
    const int64_t last = c1 - 2 * a;
    int64_t line = (last + 1) + HalvesUpTo(c2) - HalvesUpTo(c2 - last - 1);
    // (A - B) / 2 = e - b, positive for b < e.
    const int64_t e = (c2 - c3 + last) / 2;
    if (e > 0) {
      const int64_t k = std::min(last, e - 1);
      line -= (k + 1) * e - k * (k + 1) / 2;
    }
    tables += line;
  }
  return tables;
}

// About the walk's work, before it starts, from the normal approximation of its three draws
// (spreads sa, sb, sx about the most probable table, whose probability is then about
// 1 / ((2 pi)^(3/2) sa sb sx)) and the total of every table in units of the observed one
// (e^log_all): the rows within reach of kRowNegligible in the lines that are walked; the rows whose
// top is more probable than the observed table, within two spreads of it (walked over their central
// part), and beyond (bisected, their tails walked until they fall by 2^-64).
double EstimatedWork(int64_t c1, double log_all, double sa, double sb, double sx) {
  sa = std::max(sa, 0.5);
  sb = std::max(sb, 0.5);
  sx = std::max(sx, 0.5);
  const double pi = std::numbers::pi;
  const double log_top_row = log_all - std::log(2 * pi * sa * sb);
  const double every_row = (D(c1 / 2) + 1) * (D(c1) + 1);
  // The lines whose total reaches the observed table's probability, each walked over the rows
  // within reach of kRowNegligible.
  const double lines = 2 * sa * std::sqrt(std::max(0.0, 2 * (log_all - std::log(2.5 * sa)))) + 1;
  const double reach = std::max(0.0, 2 * (log_top_row - std::log(kRowNegligible)));
  const double rows = std::min(lines * (2 * sb * std::sqrt(reach) + 1), every_row);
  // R^2: how far out, in spreads, the observed table's probability lies from the rows' tops.
  const double r2 = std::max(0.0, 2 * (log_top_row - std::log(std::sqrt(2 * pi) * sx)));
  const double shallow = std::min(pi * std::min(r2, 2 * kDeepRow) * sa * sb, rows);
  const double deep = std::min(pi * std::max(r2 - 2 * kDeepRow, 0.0) * sa * sb, rows - shallow);
  const double shallow_work = 4.0 / 3 * std::min(std::sqrt(r2), 2.0) * sx + 40;
  const double depth = (2 + std::sqrt(r2)) / 2;
  const double tail = std::sqrt(depth * depth + 2 * 64 * std::numbers::ln2) - depth;
  const double deep_work = 20 * (std::log2(40 * sx) + 1) + 2 * tail * sx;
  return D(kRowWork) * rows + shallow * shallow_work + deep * deep_work;
}

}  // namespace

std::optional<ThreeAlleleWalk> WalkThreeAlleles(const PairTable& observed, int64_t work_limit) {
  const TAlleleTallies copies = CopiesOf(observed);
  const int64_t c1 = copies[1];
  const int64_t c2 = copies[2];
  const int64_t c3 = copies[3];
  const Walk walk(c1, c2, c3);
  Cursor start;
  start.a = observed.pairs[1][1];
  start.b = observed.pairs[1][2];
  start.x = observed.pairs[2][2];
  Sums sums;

  // The anchors, in logarithms first: the observed row's total and its mode, the observed
  // line's total, and the total of every table, each in units of the observed table.
  const PairFamily observed_row = walk.Row(start);
  const int64_t row_mode = observed_row.Mode();
  const double log_row_mode = observed_row.LogRatio(row_mode, start.x);
  const double log_row_total =
      log_row_mode + std::log(family_walk::TotalInModeUnits(observed_row, row_mode));
  const Hypergeometric observed_line{walk.LastRow(start.a), c2, c2 + c3};
  const int64_t line_mode = observed_line.Mode();
  const double log_line_total = log_row_total + observed_line.LogRatio(line_mode, start.b) +
                                std::log(family_walk::TotalInModeUnits(observed_line, line_mode));
  const PairFamily lines{c1, c2 + c3};
  const int64_t mode_line = lines.Mode();
  const double log_mode_line = log_line_total + lines.LogRatio(mode_line, start.a);
  const double log_all = log_mode_line + std::log(family_walk::TotalInModeUnits(lines, mode_line));
  sums.work += static_cast<int64_t>(
      20 * (observed_row.Spread() + observed_line.Spread() + lines.Spread()) + 60);
  if (log_all > kLogRange || log_row_total > kLogRange) return std::nullopt;
  // The estimate is rough (the work came to 0.36 to 2.05 times it on the three-allele sites of
  // `make bench` and on samples of 3,000 to 10^6 with F up to 0.2): a walk estimated within
  // half the limit is tried, and left should it pass the limit.
  if (EstimatedWork(c1, log_all, lines.Spread(), observed_line.Spread(), observed_row.Spread()) >
      0.5 * static_cast<double>(work_limit)) {
    return std::nullopt;
  }

  start.x = row_mode;
  start.f = std::exp(log_row_mode);
  start.t = std::exp(log_row_total);
  Cursor mode = start;
  walk.ToLine(mode, mode_line, sums.work);
  const double mode_line_total = std::exp(log_mode_line);

  for (const int direction : {1, -1}) {
    Cursor c = mode;
    double line_total = mode_line_total;
    if (direction < 0) {
      if (c.a == 0) continue;
      line_total *= family_walk::Ratio(lines, c.a, -1);
      walk.ToLine(c, c.a - 1, sums.work);
    }
    const int64_t end = direction > 0 ? walk.LastLine() : 0;
    for (;;) {
      if (sums.work > work_limit) return std::nullopt;
      if (line_total < kTiesFrom) {
        // Every line from here on counts whole, and the totals only fall.
        int64_t a = c.a;
        for (;;) {
          sums.counted += line_total;
          if (a == end) break;
          const double ratio = family_walk::Ratio(lines, a, direction);
          if (line_total * ratio < (1 - ratio) * kLineNegligible) break;
          line_total *= ratio;
          a += direction;
          ++sums.work;
        }
        break;
      }
      SumLine(walk, c, sums);
      if (c.a == end) break;
      line_total *= family_walk::Ratio(lines, c.a, direction);
      walk.ToLine(c, c.a + direction, sums.work);
    }
  }
  if (sums.work > work_limit) return std::nullopt;

  ThreeAlleleWalk result;
  result.work = sums.work;

  ExactTest& test = result.test;
  test.method = ExactMethod::kEnumerated;
  test.tables = TableCount(c1, c2, c3);
  const double log_p = std::log(sums.counted) - log_all;
  test.p_value = std::min(1.0, std::exp(log_p));
  test.mid_p_value = std::min(1.0, std::exp(std::log(sums.counted - sums.ties / 2) - log_all));
  test.log10_p_value = std::min(0.0, log_p / std::numbers::ln10);
  return result;
}
