#include "report/heterozygote_chart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "report/fit_text.h"
#include "text/number_text.h"

namespace {

// The axis labels take this many cells left of the bars.
constexpr int kLabelCells = 8;

// A braille cell holds two columns of four dots: dots 1, 2, 3, 7 down the left and 4, 5, 6, 8
// down the right, bits 0x01, 0x02, 0x04, 0x40 and 0x08, 0x10, 0x20, 0x80 of U+2800.
constexpr int kDotsPerCell = 4;
constexpr unsigned kLeftFromBottom[] = {0x40, 0x04, 0x02, 0x01};
constexpr unsigned kRightFromBottom[] = {0x80, 0x20, 0x10, 0x08};

std::string Utf8(unsigned code_point) {
  std::string bytes;
  bytes += static_cast<char>(0xE0 | (code_point >> 12));
  bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  return bytes;
}

// The cell of a bar whose top is `level` units above the cell's bottom (units of dots, or of
// rows in ASCII); solid bars are the tables that p adds up.
std::string BarCell(int level, bool solid, ChartStyle style) {
  if (style == ChartStyle::kAscii) {
    if (level <= 0) return " ";
    return solid ? "#" : "|";
  }
  const int dots = std::clamp(level, 0, kDotsPerCell);
  if (dots == 0) return " ";
  unsigned pattern = 0;
  for (int d = 0; d < dots; ++d) {
    pattern |= kLeftFromBottom[d];
    if (solid) pattern |= kRightFromBottom[d];
  }
  return Utf8(0x2800 + pattern);
}

std::string BarLabel(const HeterozygoteBar& bar) {
  if (bar.lowest == bar.highest) return IntToText(bar.lowest);
  return IntToText(bar.lowest) + "-" + IntToText(bar.highest);
}

// Whether the tables that p adds up are every table: the two sides meet, or one holds them all.
bool CountsEveryTable(const HeterozygoteChart& chart) {
  const bool low_side = chart.counted_up_to >= chart.fewest;
  const bool high_side = chart.counted_from <= chart.most;
  return chart.counted_up_to >= chart.most || chart.counted_from <= chart.fewest ||
         (low_side && high_side && chart.counted_from <= chart.counted_up_to + 2);
}

// Where the tables that p adds up lie, in words: "at most 10 or at least 14".
std::string CountedRange(const HeterozygoteChart& chart) {
  const bool low_side = chart.counted_up_to >= chart.fewest;
  const bool high_side = chart.counted_from <= chart.most;
  std::string text;
  if (low_side) text += "at most " + IntToText(chart.counted_up_to);
  if (low_side && high_side) text += " or ";
  if (high_side) text += "at least " + IntToText(chart.counted_from);
  return text;
}

// A probability of the list: four decimals, as a worksheet writes them ("0.0216"), and two
// significant digits below what four decimals show ("3.1e-5").
std::string ListedProbability(double probability) {
  if (probability >= 0.00005) return FormatFixed(probability, 4, 0);
  return SignificantText(probability, 2);
}

// Each bar's count and probability, down the rows of the bars and then in a second column,
// from cell `start` of `rows`.
void AddCountList(std::vector<TextRow*>& rows, const HeterozygoteChart& chart, int start) {
  int count_cells = 0;
  for (const HeterozygoteBar& bar : chart.bars) {
    count_cells = std::max(count_cells, static_cast<int>(IntToText(bar.lowest).size()));
  }
  constexpr int kEntryCells = 2 + 7;  // two blanks and "0.0216" or "3.1e-5" at most
  const int per_column = static_cast<int>(rows.size());
  for (std::size_t b = 0; b < chart.bars.size(); ++b) {
    const int column = static_cast<int>(b) / per_column;
    TextRow& row = *rows[b % static_cast<std::size_t>(per_column)];
    row.PadTo(start + column * (count_cells + kEntryCells + 3));
    row.AddRight(IntToText(chart.bars[b].lowest), count_cells).Blanks(2);
    row.Add(ListedProbability(chart.bars[b].probability));
  }
}

}  // namespace

ScreenText HeterozygoteChartText(const HeterozygoteChart& chart, const std::string& heterozygote,
                                 const std::string& p_text, ChartStyle style) {
  ScreenText text;
  const int bars = static_cast<int>(chart.bars.size());
  const int units = kChartHeight * (style == ChartStyle::kBraille ? kDotsPerCell : 1);
  // Each bar's height in units, from the largest bar's; a bar of any probability shows at least
  // its first unit, so that no possible count looks impossible.
  std::vector<int> heights;
  int observed_bar = -1;
  for (int b = 0; b < bars; ++b) {
    const HeterozygoteBar& bar = chart.bars[static_cast<std::size_t>(b)];
    const double share = chart.largest > 0 ? bar.probability / chart.largest : 0;
    int height = static_cast<int>(std::lround(share * units));
    if (height == 0 && bar.probability > 0) height = 1;
    heights.push_back(height);
    if (bar.lowest <= chart.observed && chart.observed <= bar.highest) observed_bar = b;
  }
  const int per_cell = style == ChartStyle::kBraille ? kDotsPerCell : 1;
  std::vector<TextRow> bar_rows;
  for (int row = kChartHeight; row >= 1; --row) {
    TextRow& line = bar_rows.emplace_back();
    if (row == kChartHeight) {
      line.AddRight(SignificantText(chart.largest, 3), kLabelCells - 2);
    }
    line.PadTo(kLabelCells - 1).Add("|");
    for (int b = 0; b < bars; ++b) {
      const HeterozygoteBar& bar = chart.bars[static_cast<std::size_t>(b)];
      const int level = heights[static_cast<std::size_t>(b)] - (row - 1) * per_cell;
      line.Add(BarCell(level, bar.counted >= bar.probability / 2 && bar.counted > 0, style));
    }
  }
  if (chart.every_count && chart.per_bar == 1 && bars <= kListedCounts) {
    std::vector<TextRow*> rows;
    for (TextRow& row : bar_rows) rows.push_back(&row);
    AddCountList(rows, chart, kLabelCells + bars + 4);
  }
  for (TextRow& row : bar_rows) text.AddRow(std::move(row));
  // The axis, the first and last counts under their bars, and the observed one marked.
  TextRow& axis = text.AddRow();
  axis.AddRight("0", kLabelCells - 2).Blanks(1).Add("+").Add(std::string(bars, '-'));
  const std::string first = BarLabel(chart.bars.front());
  const std::string last = BarLabel(chart.bars.back());
  TextRow& labels = text.AddRow();
  labels.PadTo(kLabelCells).Add(first);
  labels.PadTo(std::max(labels.Cells() + 2, kLabelCells + bars - static_cast<int>(last.size())));
  labels.Add(last);
  TextRow& mark = text.AddRow();
  if (observed_bar >= 0) {
    const int column = kLabelCells + observed_bar;
    const std::string words = "observed: " + IntToText(chart.observed) + " " + heterozygote;
    if (column + 2 + static_cast<int>(words.size()) <= 79) {
      mark.PadTo(column).Add("^ ").Add("observed: ").Add(IntToText(chart.observed)).Add(" ");
      mark.AddUser(heterozygote);
    } else {
      mark.PadTo(column - 1 - static_cast<int>(words.size()));
      mark.Add("observed: ").Add(IntToText(chart.observed)).Add(" ").AddUser(heterozygote);
      mark.Add(" ^");
    }
  } else {
    mark.Add("The observed ").Add(IntToText(chart.observed)).Add(" lies beyond the chart.");
  }

  const std::string solid = style == ChartStyle::kBraille ? BarCell(4, true, style) : "#";
  const std::string thin = style == ChartStyle::kBraille ? BarCell(4, false, style) : "|";
  text.AddRow()
      .Add(solid)
      .Add(" the tables no more probable than the observed one, ")
      .Add(thin)
      .Add(" the others;");
  if (CountsEveryTable(chart)) {
    // No count is more probable than the observed one: no side to name.
    text.AddRow().Add("  no more probable: every count: ").Add(p_text).Add(".");
  } else {
    const int64_t named =
        chart.counted_from <= chart.most ? chart.counted_from : chart.counted_up_to;
    text.AddRow()
        .Add("  no more probable: ")
        .Add(CountedRange(chart))
        .Add(named == 1 ? " heterozygote;" : " heterozygotes;");
    text.AddRow().Add("  their probabilities add up to ").Add(p_text).Add(".");
  }
  if (chart.every_count) {
    TextRow& scope = text.AddRow();
    scope.Add("Every possible count is shown");
    if (chart.per_bar > 1) scope.Add(", ").Add(IntToText(chart.per_bar)).Add(" to a bar");
    scope.Add(".");
  } else {
    TextRow& scope = text.AddRow();
    scope.Add("Shown: ").Add(IntToText(chart.bars.front().lowest)).Add(" to ");
    scope.Add(IntToText(chart.bars.back().highest)).Add(" heterozygotes");
    if (chart.per_bar > 1) scope.Add(", ").Add(IntToText(chart.per_bar)).Add(" counts to a bar");
    scope.Add(";");
    text.AddRow()
        .Add("the counts beyond them hold less than ")
        .Add(SignificantText(kNegligibleShare, 1))
        .Add(" of the probability.");
  }
  return text;
}
