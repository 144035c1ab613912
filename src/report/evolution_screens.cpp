/*
 * Turns the figures of a finished run into text: pages of a generation table, a frequency plot, a
 * worked first generation and a summary of where the forces lead. The table is described as
 * columns whose functions fetch their cells, so head and rows are laid out from the same list. The
 * plot draws paths as dots on a canvas in numbered inks, which are then read back as coloured
 * rows. The working runs the life cycle once more from generation 0 to get its intermediate
 * values, while the summary words a destination computed beforehand. The followed allele is the
 * last one throughout, and the figures are read but not changed.
 */
#include "report/evolution_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "genetics/pair_order.h"
#include "report/braille_canvas.h"
#include "text/number_text.h"

namespace {

// These widths decide how many columns fit in a table: see the sums where the X-linked tables are
// put together.
constexpr int kGenerationCells = 10;
constexpr int kValueCells = 8;
constexpr int kChangeCells = 10;

bool XLinked(const EvolutionFigures& figures) {
  return figures.trait.inheritance == Inheritance::kXLinked;
}

std::string Fixed(double value) { return FormatFixed(value, 5, 0); }

// A change too small for five decimals in two significant digits, so that a slow approach
// still shows that it moves.
std::string ChangeText(double change) {
  // Below this, rounding and not a change.
  if (std::fabs(change) < 1e-12) return "0";
  // Fixed brings its own minus sign, so a plus is added for gains alone. A change of 0.00234 gives
  // "+0.00234", while 0.0000042 would round to zero here and is written "+4.2e-06" below.
  if (std::fabs(change) >= 0.00001) return (change > 0 ? "+" : "") + Fixed(change);
  char text[32];
  std::snprintf(text, sizeof text, "%+.1e", change);
  return text;
}

// There is no range check: g must lie within 0..Last(figures).
const Generation& At(const EvolutionFigures& figures, int g) {
  return figures.run.generations[static_cast<std::size_t>(g)];
}

// The last generation that was computed. It can be lower than forces.generations, because a
// population that dies out leaves a shorter run; code that needs the length asked for must read
// the forces instead.
int Last(const EvolutionFigures& figures) {
  return static_cast<int>(figures.run.generations.size()) - 1;
}

// A column of the table: its header (in a group of columns, for the sexes), its width, and
// the text of its cell in each generation.
struct Column {
  std::string group;  // program text above the header, empty for none
  std::string header;
  bool user_header = false;  // the header is a genotype name or an allele symbol
  int cells = kValueCells;
  // Takes a generation number, not a row number. The functions made below hold the figures by
  // reference, so a column must not outlive them.
  std::function<std::string(int)> cell;
};

// Chooses columns by the number of alleles to keep the table narrow. Two alleles get their three
// genotypes and the followed allele; four alleles get four allele columns and one sum of
// heterozygotes, in place of a column for each genotype.
std::vector<Column> PairColumns(const EvolutionFigures& figures, const std::string& group) {
  std::vector<Column> columns;
  const int k = figures.trait.alleles;
  if (k <= 2) {
    for (int g = 1; g <= PairCount(k); ++g) {
      columns.push_back({group, figures.pairs[g], true, kValueCells,
                         [&figures, g](int t) { return Fixed(At(figures, t).zygotes.pairs[g]); }});
    }
  }
  // With two alleles the first frequency is 1 minus the second, so the loop starts at k and gives
  // the second alone. With three or more it starts at 1.
  for (int i = k <= 2 ? k : 1; i <= k; ++i) {
    columns.push_back({group, figures.alleles[i], true, kValueCells,
                       [&figures, i](int t) { return Fixed(At(figures, t).alleles[i]); }});
  }
  if (k >= 3) {
    columns.push_back({group, "Het.", false, kValueCells, [&figures, k](int t) {
                         // Adds the share of each pair of unlike alleles; the homozygotes, where i
                         // equals j, are what remains up to 1.
                         double heterozygotes = 0;
                         ForEachPair(k, [&](int position, int i, int j) {
                           if (i != j) heterozygotes += At(figures, t).zygotes.pairs[position];
                         });
                         return Fixed(heterozygotes);
                       }});
  }
  return columns;
}

// Follows the last allele, which for an X-linked trait means its frequency in females.
Column ChangeColumn(const EvolutionFigures& figures) {
  const int k = figures.trait.alleles;
  return {"", "change", false, kChangeCells, [&figures, k](int t) {
            // Generation 0 has nothing before it, so its cell is empty. Otherwise the change is
            // from the generation just before, not from the row above: the row of generation 100
            // shows 100 minus 99, even when the row above it is generation 90.
            if (t == 0) return std::string();
            return ChangeText(At(figures, t).alleles[k] - At(figures, t - 1).alleles[k]);
          }};
}

Column MeanFitnessColumn(const EvolutionFigures& figures, const std::string& group, bool male) {
  return {group, "w-bar", false, kValueCells, [&figures, male](int t) {
            const Generation& g = At(figures, t);
            return Fixed(male ? g.male_mean_fitness : g.mean_fitness);
          }};
}

// The tables of a run: one, or for an X-linked trait of three alleles or more, the females' and
// then the males'.
std::vector<std::vector<Column>> Tables(const EvolutionFigures& figures) {
  const int k = figures.trait.alleles;
  if (!XLinked(figures)) {
    std::vector<Column> columns = PairColumns(figures, "");
    columns.push_back(ChangeColumn(figures));
    columns.push_back(MeanFitnessColumn(figures, "", false));
    return {columns};
  }
  // A male has one X, so the share of a male genotype is the frequency of its allele; one column
  // per allele therefore serves for both. `from` is k when the other allele's frequency can be
  // left out, or 1 for the full list.
  auto male_columns = [&](int from) {
    std::vector<Column> columns;
    for (int i = from; i <= k; ++i) {
      columns.push_back({"Males", figures.males[i], true, kValueCells,
                         [&figures, i](int t) { return Fixed(At(figures, t).male_alleles[i]); }});
    }
    columns.push_back(MeanFitnessColumn(figures, "Males", true));
    return columns;
  };
  std::vector<Column> females = PairColumns(figures, "Females");
  females.push_back(MeanFitnessColumn(figures, "Females", false));
  // Two alleles fit side by side: 10 cells for the generation, 40 for the females, 16 for the
  // males and 10 for the change make 76. Three alleles would need 10 + 40 + 32 + 10 = 92, so from
  // there on the males get a table of their own.
  if (k <= 2) {
    for (Column& column : male_columns(k)) females.push_back(std::move(column));
    females.push_back(ChangeColumn(figures));
    return {females};
  }
  females.push_back(ChangeColumn(figures));
  return {females, male_columns(1)};
}

// Builds the header row and, when some column has a group, a row of group names above it. `cells`
// is the width of the columns already passed, which places a group name over the first column of
// its group.
ScreenText TableHead(const std::vector<Column>& columns) {
  ScreenText head;
  TextRow groups;
  TextRow names;
  names.AddRight("Generation", kGenerationCells);
  int cells = kGenerationCells;
  std::string shown_group;
  for (const Column& column : columns) {
    // A group name is written once, where it changes, so the columns of one group must stand next
    // to one another.
    if (!column.group.empty() && column.group != shown_group) {
      groups.PadTo(cells + 2).Add(column.group);
      shown_group = column.group;
    }
    const int width = DisplayCells(column.header);
    // Right-aligns the header: "w-bar" gets 3 blanks in 8 cells. A header as wide as its column or
    // wider still gets one blank, so that names never touch, at the price of moving the later
    // headers to the right.
    names.Blanks(std::max(1, column.cells - width));
    if (column.user_header) {
      names.AddUser(column.header);
    } else {
      names.Add(column.header);
    }
    cells += column.cells;
  }
  if (!groups.empty()) head.AddRow(groups);
  head.AddRow(names);
  return head;
}

TextRow TableRow(const std::vector<Column>& columns, int generation) {
  TextRow row;
  row.AddRight(IntToText(generation), kGenerationCells);
  for (const Column& column : columns) row.AddRight(column.cell(generation), column.cells);
  return row;
}

// The allele that the change column, the plot, the working and the summary all follow; they index
// it by the number of alleles, so the choice must be changed in all of them together.
std::string AlleleName(const EvolutionFigures& figures) {
  return figures.alleles[figures.trait.alleles];
}

// The followed frequency over each span of generations, as the replicates' paths are kept.
std::vector<SpanRange> CurveSpans(const EvolutionFigures& figures, bool males, int spans) {
  const int last = figures.forces.generations;
  std::vector<SpanRange> ranges(static_cast<std::size_t>(spans));
  // No span has this number, so generation 0 is sure to open its span instead of extending one.
  int previous = -1;
  for (int g = 0; g <= Last(figures); ++g) {
    const Generation& generation = At(figures, g);
    const auto value = static_cast<float>(males ? generation.male_alleles[figures.trait.alleles]
                                                : generation.alleles[figures.trait.alleles]);
    // Spans are measured against the generations asked for, not those computed, so the curve of a
    // population that died out stops short of the right edge and lines up with the replicates.
    const int span = SpanOf(g, last, spans);
    SpanRange& range = ranges[static_cast<std::size_t>(span)];
    if (span != previous) {
      // The first value of a span is at once its first, last, lowest and highest; later
      // generations in the same span leave the first alone and widen the rest.
      range = {value, value, value, value};
    } else {
      range.last = value;
      range.lowest = std::min(range.lowest, value);
      range.highest = std::max(range.highest, value);
    }
    previous = span;
  }
  // Drops the spans that were never reached, which would otherwise be drawn at their default
  // values. At least one element is kept.
  ranges.resize(static_cast<std::size_t>(std::max(previous + 1, 1)));
  return ranges;
}

// An ink is a bit position in a cell's mask, and 0 is kept for a cell without ink. A higher number
// wins the colour of a shared cell, so the main curve must keep the highest.
constexpr int kReplicateInk = 1;
constexpr int kMaleInk = 2;
constexpr int kCurveInk = 3;

// Four dots to a text row, counted from the top: q = 1 gives dot row 0 and q = 0 gives the lowest,
// 4 * kPlotRows - 1.
int DotY(double q) { return static_cast<int>(std::lround((1 - q) * (4 * kPlotRows - 1))); }

int DotX(int span, int spans) {
  // A single span sits at the left edge; the scaling below would divide by zero for it. Otherwise
  // span 0 falls on the first dot column and the last span on the last, two dots to a text column.
  if (spans <= 1) return 0;
  return static_cast<int>(
      std::lround(static_cast<double>(span) * (2 * kPlotColumns - 1) / (spans - 1)));
}

// A path through its spans: the range each span covers down its dot column, and a line from
// each span's last value to the next one's first. `dashed` leaves out every other run of four
// dot columns; `thick` doubles the line a dot above.
void DrawPath(BrailleCanvas& canvas, const std::vector<SpanRange>& ranges, int spans, int ink,
              bool dashed, bool thick) {
  auto plot_line = [&](int x0, int y0, int x1, int y1) {
    // Dot columns 0 to 3 are drawn, 4 to 7 left out, 8 to 11 drawn again. The start of the line
    // alone decides, so a connecting line is drawn or dropped whole.
    if (dashed && (x0 / 4) % 2 == 1) return;
    canvas.Line(x0, y0, x1, y1, ink);
    if (thick) canvas.Line(x0, y0 - 1, x1, y1 - 1, ink);
  };
  for (std::size_t s = 0; s < ranges.size(); ++s) {
    const int x = DotX(static_cast<int>(s), spans);
    plot_line(x, DotY(ranges[s].lowest), x, DotY(ranges[s].highest));
    // The join runs from last value to first value, not between extremes, so it follows the order
    // in time in which the frequency moved.
    if (s > 0) {
      plot_line(DotX(static_cast<int>(s) - 1, spans), DotY(ranges[s - 1].last), x,
                DotY(ranges[s].first));
    }
  }
}

Colour InkColour(int ink) {
  switch (ink) {
    case kCurveInk:
      return Colour::kYellow;
    case kMaleInk:
      return Colour::kLightCyan;
    default:
      return Colour::kDarkGrey;
  }
}

// Searches from the highest ink down, so the colour of a cell crossed by several paths does not
// depend on the order in which they were drawn. A new ink above kCurveInk would not be found
// unless the loop starts higher.
int TopInk(uint16_t inks) {
  for (int ink = kCurveInk; ink > 0; --ink) {
    if (inks & (1u << ink)) return ink;
  }
  return 0;
}

// Collects neighbouring cells of the same top ink into one run and adds it in one colour. A run is
// written out when the ink changes and once more after the loop, without which the last run would
// be lost.
TextRow CanvasRow(const BrailleCanvas& canvas, int row, ChartStyle style) {
  TextRow text;
  int run_ink = -1;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    text.In(run_ink > 0 ? InkColour(run_ink) : Colour::kLightGrey).Add(run);
    run.clear();
  };
  // No trailing blanks: the row ends at its last cell that shows something.
  int end = canvas.Columns();
  while (end > 0 && canvas.CellText(end - 1, row, true) == " ") --end;
  for (int column = 0; column < end; ++column) {
    const int ink = TopInk(canvas.Inks(column, row));
    if (ink != run_ink) {
      flush();
      run_ink = ink;
    }
    run += canvas.CellText(column, row, style == ChartStyle::kBraille);
  }
  flush();
  text.In(Colour::kLightGrey);
  return text;
}

std::string Number(double value) {
  // The forces as typed: up to 6 significant digits without trailing zeros.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// "a x b" terms of a sum, "0.45000 x 1 + 0.30000 x 1 + ...".
std::string Products(const TLongFrequencies& shares, const TLongFrequencies& fitness, int count) {
  std::string text;
  for (int g = 1; g <= count; ++g) {
    if (g > 1) text += " + ";
    text += Fixed(shares[g]) + " x " + Number(fitness[g]);
  }
  return text;
}

// The working's rows in pages of the body's rows, each after the first under a heading of its
// own.
std::vector<ScreenText> Paged(const ScreenText& rows) {
  std::vector<ScreenText> pages(1);
  for (const TextRow& row : rows.rows()) {
    if (static_cast<int>(pages.back().rows().size()) == kEvolutionBodyRows) {
      pages.emplace_back();
      pages.back().AddRow().Add("Generation 0 to 1, continued:");
      pages.back().AddEmptyRow();
    }
    pages.back().AddRow(row);
  }
  return pages;
}

}  // namespace

// Lists each generation up to 10, then every tenth up to 100, then every hundredth, and so on. The
// last generation is added if the steps miss it: for 25 the list is 0 to 10, 20 and 25. `last`
// must be 0 or more, or the list would be empty when its end is read.
std::vector<int> TableGenerations(int last) {
  std::vector<int> generations;
  int step = 1;
  for (int g = 0; g <= last;) {
    generations.push_back(g);
    if (g >= 10 * step) step *= 10;
    g += step;
  }
  if (generations.back() != last) generations.push_back(last);
  return generations;
}

// Cuts the same list of generations into pages for each table in turn, so an X-linked trait of
// three alleles shows all the females' pages before the males'.
std::vector<ScreenText> GenerationTablePages(const EvolutionFigures& figures) {
  std::vector<ScreenText> pages;
  const std::vector<int> generations = TableGenerations(Last(figures));
  const std::vector<std::vector<Column>> tables = Tables(figures);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const ScreenText head = TableHead(tables[t]);
    const std::string whose = tables.size() == 1 ? "Generations" : t == 0 ? "Females" : "Males";
    // The 2 stands for the title and the empty row. The row for the dying-out message is set aside
    // on each page, though it is written on the last page of a table alone, so that it cannot
    // overflow there. The result must stay above 0, or the loop below would not advance.
    const int room = kEvolutionBodyRows - 2 - static_cast<int>(head.rows().size()) -
                     (figures.run.died_out ? 1 : 0);
    for (std::size_t first = 0; first < generations.size();
         first += static_cast<std::size_t>(room)) {
      ScreenText page;
      page.AddRow()
          .Add(whose + ": frequencies, the change of ")
          .AddUser(AlleleName(figures))
          .Add(" and the mean fitness w-bar");
      page.AddEmptyRow();
      page.Append(head);
      const std::size_t end = std::min(generations.size(), first + static_cast<std::size_t>(room));
      for (std::size_t i = first; i < end; ++i) page.AddRow(TableRow(tables[t], generations[i]));
      if (end == generations.size() && figures.run.died_out) {
        page.AddRow().Add("No zygote of generation " + IntToText(Last(figures)) +
                          " survives selection: the population dies out.");
      }
      pages.push_back(std::move(page));
    }
  }
  return pages;
}

// Draws the paths on one canvas, then frames its rows with a frequency scale, a time axis and a
// legend. All paths must be given the same span count, since it fixes where a span falls across
// the plot.
ScreenText GenerationPlot(const EvolutionFigures& figures, ChartStyle style) {
  const EvolutionRun& run = figures.run;
  const int last = figures.forces.generations;
  // Replicates were already condensed into run.spans, so the curves must use that number too.
  // Without it the count is one span per generation up to kPlotSpans: 20 generations have 21
  // values and need no more than 21 spans.
  const int spans = run.spans > 0 ? run.spans : std::min(kPlotSpans, last + 1);
  BrailleCanvas canvas(kPlotColumns, kPlotRows);
  for (const Replicate& replicate : run.drift.replicates) {
    DrawPath(canvas, replicate.spans, spans, kReplicateInk, false, false);
  }
  if (XLinked(figures))
    DrawPath(canvas, CurveSpans(figures, true, spans), spans, kMaleInk, true, false);
  DrawPath(canvas, CurveSpans(figures, false, spans), spans, kCurveInk, false, true);

  ScreenText text;
  text.AddRow()
      .Add("Frequency of ")
      .AddUser(AlleleName(figures))
      .Add(XLinked(figures) ? " in females and males" : "")
      .Add(" over " + IntToText(last) + " generations");
  for (int row = 0; row < kPlotRows; ++row) {
    std::string label = row == 0               ? "1.0"
                        : row == kPlotRows / 2 ? "0.5"
                        : row == kPlotRows - 1 ? "0.0"
                                               : "";
    TextRow line;
    // The label's 4 cells and " |" make 6, the same as the "+" row below, so the canvas starts in
    // the seventh cell and the axis meets it.
    line.AddRight(label, 4).Add(" |").Append(CanvasRow(canvas, row, style));
    text.AddRow(line);
  }
  text.AddRow().Add("     +" + std::string(kPlotColumns, '-'));
  // The 0 stands under the first canvas column; the last generation is right-aligned in the
  // columns that remain and so ends under the last one.
  text.AddRow().Add("      0").AddRight(IntToText(last), kPlotColumns - 1);
  text.AddRow().Add(XLinked(figures)
                        ? "Thick line: the infinite population's females; dashed: its males."
                        : "Thick line: the infinite population.");
  if (!run.drift.replicates.empty()) {
    const Drift& drift = run.drift;
    int died = 0;
    for (const Replicate& r : drift.replicates) died += r.died_out_at >= 0 ? 1 : 0;
    // Whatever is not fixed, lost or died out still holds both alleles. This needs the three
    // counts to be disjoint: of 20 replicates with 5 fixed, 7 lost and 1 died out, 7 are left.
    const int holding = static_cast<int>(drift.replicates.size()) - drift.fixed - drift.lost - died;
    TextRow& line = text.AddRow();
    line.Add("Thin: " + IntToText(static_cast<int64_t>(drift.replicates.size())) +
             " replicates of N = " + IntToText(figures.forces.population) +
             (XLinked(figures) ? " (their females)." : "."));
    text.AddRow()
        .Add("Of them " + IntToText(drift.fixed) + " fixed ")
        .AddUser(AlleleName(figures))
        .Add(", " + IntToText(drift.lost) + " lost it, " + IntToText(holding) + " hold it still" +
             (died > 0 ? ", " + IntToText(died) + " died out." : "."));
  } else {
    text.AddRow().Add("No drift: the population is infinite.");
  }
  return text;
}

// Follows the stages in the order of the life cycle, each starting from the number the one before
// ended with: selected, mutated, gametes and then the next generation's zygotes. Stages without a
// force still get a line, apart from drift, which needs a population size.
std::vector<ScreenText> LifeCycleWorking(const EvolutionFigures& figures) {
  const Trait& trait = figures.trait;
  const Forces& forces = figures.forces;
  const int k = trait.alleles;
  const Generation& zero = At(figures, 0);
  const LifeCycle cycle = Live(trait, forces, zero);
  const std::string first = figures.alleles[1];
  const std::string second = figures.alleles[k];
  ScreenText page;
  page.AddRow().Add("Generation 0 to 1, with the numbers of this run:");
  page.AddEmptyRow();
  // Selection.
  page.AddRow().Add("1. Selection: genotype g of share z_g leaves adults z_g w_g / w-bar.");
  std::string sum = Products(zero.zygotes.pairs, forces.fitness, PairCount(k));
  // Keeps the row short. Three terms such as "0.25000 x 0.95" with their plus signs take exactly
  // 48 characters and stay; the six genotypes of three alleles exceed that and are replaced by the
  // symbol.
  if (static_cast<int>(sum.size()) > 48) sum = "sum of z_g w_g";
  page.AddRow().Add(std::string("   w-bar") + (XLinked(figures) ? " (females)" : "") + " = " + sum +
                    " = " + Fixed(zero.mean_fitness));
  if (XLinked(figures)) {
    TLongFrequencies males;
    TLongFrequencies male_fitness;
    // Products reads TLongFrequencies, so the males' entries 1..k are copied into that type first.
    for (int i = 1; i <= k; ++i) {
      males[i] = zero.zygotes.males[i];
      male_fitness[i] = forces.male_fitness[i];
    }
    std::string male_sum = Products(males, male_fitness, k);
    if (static_cast<int>(male_sum.size()) > 48) male_sum = "sum of z_g w_g";
    page.AddRow().Add("   w-bar (males) = " + male_sum + " = " + Fixed(zero.male_mean_fitness));
  }
  // Stops here because no adults are left to give gametes, so the later stages have no numbers to
  // show.
  if (!cycle.survives) {
    page.AddRow().Add("   No zygote survives selection: the population dies out.");
    return Paged(page);
  }
  if (k == 2 && !XLinked(figures)) {
    // With two alleles, pair 2 is the heterozygote and pair 3 the second homozygote. For H = 0.42,
    // Q = 0.09 and fitnesses 1, 1 and 0.5, w-bar is 0.955 and q' = (0.21 + 0.045) / 0.955 =
    // 0.26702.
    const double h = zero.zygotes.pairs[2];
    const double r = zero.zygotes.pairs[3];
    page.AddRow()
        .Add("   q' = (H/2 w(")
        .AddUser(figures.pairs[2])
        .Add(") + Q w(")
        .AddUser(figures.pairs[3])
        .Add(")) / w-bar");
    page.AddRow().Add("      = (" + Fixed(h / 2) + " x " + Number(forces.fitness[2]) + " + " +
                      Fixed(r) + " x " + Number(forces.fitness[3]) + ") / " +
                      Fixed(zero.mean_fitness) + " = " + Fixed(cycle.selected[2]));
  } else {
    auto alleles_row = [&](const char* label, const TShortFrequencies& p) {
      TextRow& row = page.AddRow().Add(label);
      for (int i = 1; i <= k; ++i) row.Blanks(2).AddUser(figures.alleles[i]).Add(" " + Fixed(p[i]));
    };
    alleles_row(XLinked(figures) ? "   females before:" : "   before:", zero.alleles);
    alleles_row(XLinked(figures) ? "   females after: " : "   after: ", cycle.selected);
    if (XLinked(figures)) {
      alleles_row("   males before:  ", zero.male_alleles);
      alleles_row("   males after:   ", cycle.male_selected);
    }
  }
  // Mutation.
  if (k == 2) {
    // Seven decimals are needed to see mutation at work: q' = 0.3 with u = 0.00001 and v =
    // 0.000001 becomes 0.3000067, which five decimals would show as 0.30001. For an X-linked trait
    // these are the females' gametes.
    page.AddRow().Add("2. Mutation, " + first + " to " + second +
                      " at u = " + Number(forces.mutation_to_second) +
                      ", back at v = " + Number(forces.mutation_to_first) + ":");
    page.AddRow().Add("   q'' = q' (1 - v) + p' u");
    page.AddRow().Add("      = " + Fixed(cycle.selected[2]) + " x (1 - " +
                      Number(forces.mutation_to_first) + ") + " + Fixed(cycle.selected[1]) + " x " +
                      Number(forces.mutation_to_second) + " = " +
                      FormatFixed(cycle.mutated[2], 7, 0));
  } else {
    page.AddRow().Add("2. Mutation: none asked for " + IntToText(k) + " allele" +
                      (k == 1 ? "" : "s") + ".");
  }
  // Migration.
  if (forces.migration > 0) {
    // A weighted mean of residents and migrants: m = 0.1, q'' = 0.3 and migrants at 0.5 give 0.27
    // + 0.05 = 0.32.
    page.AddRow().Add("3. Migration: q''' = (1 - m) q'' + m q(migrants)");
    page.AddRow().Add("      = " + Number(1 - forces.migration) + " x " + Fixed(cycle.mutated[k]) +
                      " + " + Number(forces.migration) + " x " +
                      Fixed(forces.migrant_frequencies[k]) + " = " + Fixed(cycle.gametes[k]));
  } else {
    page.AddRow().Add("3. Migration: none (m = 0), q''' = q'' = " + Fixed(cycle.gametes[k]));
  }
  // The matings.
  const Generation& one = cycle.next;
  // Sons take their X from the mother, so they show the eggs' frequency, and daughters the mean of
  // eggs and sperm. If no other force acts, females at 0.6 and males at 0.3 give daughters 0.45
  // and sons 0.6: the difference goes from +0.3 to -0.15.
  if (XLinked(figures)) {
    page.AddRow().Add("4. Daughters: an egg and a sperm; sons: an egg alone.");
    page.AddRow().Add("   q(daughters) = (q(eggs) + q(sperm)) / 2 = (" + Fixed(cycle.gametes[k]) +
                      " + " + Fixed(cycle.male_gametes[k]) + ") / 2 = " + Fixed(one.alleles[k]));
    page.AddRow().Add("   q(sons) = q(eggs) = " + Fixed(one.male_alleles[k]) + ";");
    page.AddRow().Add("   the sexes differ by " + ChangeText(one.alleles[k] - one.male_alleles[k]) +
                      " (in generation 0 by " + ChangeText(zero.alleles[k] - zero.male_alleles[k]) +
                      ").");
  } else if (k == 2) {
    const double p = cycle.gametes[1];
    const double q = cycle.gametes[2];
    // Taken from the new generation rather than from the forces, since selfing builds F up over
    // the generations. For p = 0.7, q = 0.3 and F = 0.1 the three shares are 0.511, 0.378 and
    // 0.111, which still add up to 1.
    const double f = one.inbreeding;
    page.AddRow().Add("4. Union of the gametes, F = " + Number(f) + ":");
    page.AddRow()
        .Add("   ")
        .AddUser(figures.pairs[1])
        .Add(" = p^2 + F p q = " + Fixed(p * p) + " + " + Number(f) + " x " + Fixed(p * q) + " = " +
             FormatFixed(one.zygotes.pairs[1], 6, 0));
    page.AddRow()
        .Add("   ")
        .AddUser(figures.pairs[2])
        .Add(" = 2pq (1 - F) = " + Fixed(2 * p * q) + " x " + Number(1 - f) + " = " +
             FormatFixed(one.zygotes.pairs[2], 6, 0));
    page.AddRow()
        .Add("   ")
        .AddUser(figures.pairs[3])
        .Add(" = q^2 + F p q = " + Fixed(q * q) + " + " + Number(f) + " x " + Fixed(p * q) + " = " +
             FormatFixed(one.zygotes.pairs[3], 6, 0));
  } else {
    page.AddRow().Add("4. Union of the gametes, F = " + Number(one.inbreeding) +
                      ": the homozygotes");
    page.AddRow().Add("   p_i^2 + F p_i (1 - p_i), the heterozygotes 2 p_i p_j (1 - F).");
  }
  if (forces.population >= 1) {
    // A diploid autosomal population of N carries 2N copies; for an X-linked trait the draw is N
    // for each sex. With N = 50, autosomal, and q = 0.3, that is n = 100 with mean 30 and variance
    // 21.
    const int64_t copies = XLinked(figures) ? forces.population : 2 * forces.population;
    const double q = cycle.gametes[k];
    page.AddRow().Add("5. Drift: each replicate draws n = " + IntToText(copies) +
                      " copies of these gametes" + (XLinked(figures) ? " a sex" : "") + ",");
    page.AddRow().Add("   binomial: mean " + FormatFixed(static_cast<double>(copies) * q, 3, 0) +
                      " copies of " + second + ", variance n p q = " +
                      FormatFixed(static_cast<double>(copies) * q * (1 - q), 3, 0) + ".");
  }
  return Paged(page);
}

// Words the destination that was worked out beforehand, then sets the run's last generation, the
// inbreeding and the drift beside it for comparison. The formulas are spelled out with the run's
// numbers, so each case must print the fields that belong to its fate.
ScreenText DestinationScreen(const EvolutionFigures& figures) {
  const Destination& d = figures.destination;
  const int last = Last(figures);
  const Generation& end = At(figures, last);
  const int k = figures.trait.alleles;
  const std::string q = "q(" + AlleleName(figures) + ")";
  ScreenText text;
  text.AddRow().Add("Where the forces lead " + q + ":");
  text.AddEmptyRow();
  // Each case fills this row before adding another, so the reference is not used after the text
  // has grown. A fate without a case would leave the row blank.
  TextRow& goal = text.AddRow();
  switch (d.fate) {
    case Fate::kStays:
      goal.Add("  No force moves it: it stays " + Fixed(d.start) + ".");
      text.AddRow().Add("  One generation of random mating brings the genotypes to equilibrium.");
      break;
    case Fate::kXLinkedMean:
      // Females carry two thirds of the X chromosomes, and random mating keeps this weighted mean:
      // 0.6 and 0.3 give 0.5, and so do the next generation's 0.45 and 0.6.
      goal.Add("  (2 q(females) + q(males)) / 3 = " + Fixed(d.equilibrium) + ":");
      text.AddRow().Add("  the sexes' difference halves and changes sign each generation.");
      break;
    case Fate::kMigrants:
      goal.Add("  The migrants' " + Fixed(d.equilibrium) + "; the gap shrinks by (1 - m) = " +
               Number(1 - figures.forces.migration) + " a generation.");
      break;
    case Fate::kMutationBalance:
      goal.Add("  u / (u + v) = " + Number(figures.forces.mutation_to_second) + " / (" +
               Number(figures.forces.mutation_to_second) + " + " +
               Number(figures.forces.mutation_to_first) + ") = " + Fixed(d.equilibrium));
      break;
    case Fate::kMutationSelection:
      // The dominant-side loss decides the formula. With u = 0.00001, a full recessive at s = 0.1
      // balances at sqrt(0.0001) = 0.01, but h s = 0.01 against the heterozygote gives 0.001.
      goal.Add(d.recessive ? "  Mutation against a recessive: about sqrt(u / s) = sqrt(" +
                                 Number(figures.forces.mutation_to_second) + " / " + Number(d.s) +
                                 ") = " + FormatFixed(d.equilibrium, 6, 0)
                           : "  Mutation against selection: about u / (h s) = " +
                                 Number(figures.forces.mutation_to_second) + " / " + Number(d.hs) +
                                 " = " + FormatFixed(d.equilibrium, 6, 0));
      break;
    case Fate::kHeterozygoteAdvantage:
      // Here s and t are what the two homozygotes lose against the heterozygote: 0.1 and 0.3 give
      // 0.25 and a mean fitness of 1 - 0.03 / 0.4 = 0.925.
      goal.Add("  Heterozygote advantage: s / (s + t) = " + Fixed(d.s) + " / (" + Fixed(d.s) +
               " + " + Fixed(d.t) + ") = " + Fixed(d.equilibrium));
      text.AddRow().Add("  with w-bar = 1 - s t / (s + t) = " + Fixed(d.mean_fitness) +
                        " of the heterozygote's fitness.");
      break;
    case Fate::kHeterozygoteDisadvantage:
      // Unlike the case above, the balance point is in unstable_point, and equilibrium holds the
      // end that the start leads to.
      goal.Add("  Heterozygote disadvantage: s / (s + t) = " + Fixed(d.unstable_point) +
               " is unstable; from " + Fixed(d.start) + " it goes to " + Fixed(d.equilibrium) +
               ".");
      break;
    case Fate::kFixation:
      goal.Add("  Selection fixes the fitter allele: " + q + " goes to " + Fixed(d.equilibrium) +
               ".");
      break;
    case Fate::kLethalRecessive:
      // From q_0 = 0.5 the frequency after 10 generations is 0.5 / 6 = 0.083333, and it is halved
      // after 2. The start must be above 0, because the next row divides by it.
      goal.Add("  A lethal recessive: q_t = q_0 / (1 + t q_0) = " +
               FormatFixed(d.start / (1 + last * d.start), 6, 0) + " at t = " + IntToText(last) +
               ",");
      text.AddRow().Add("  from q_0 = " + Fixed(d.start) + "; halved after 1 / q_0 = " +
                        FormatFixed(1 / d.start, 1, 0) + " generations, toward 0.");
      break;
    case Fate::kNoFormula:
      goal.Add("  No single formula covers these forces together.");
      break;
  }
  if (d.fate == Fate::kMutationSelection) {
    text.AddRow().Add("  (this program mutates the adults' gametes after selection).");
  }
  // The label knows two kinds of time scale, 1 / m and 1 / (u + v), so a fate driven by anything
  // else must leave this at 0. Migration at m = 0.05 gives about 20 generations.
  if (d.time_scale > 0) {
    text.AddRow().Add("  Time scale: about " + FormatFixed(d.time_scale, 0, 0) +
                      " generations for most of the way (1 / " +
                      (d.fate == Fate::kMigrants ? "m" : "(u + v)") + ").");
  }
  text.AddEmptyRow();
  TextRow& ended = text.AddRow().Add("Generation " + IntToText(last) + ", the last: " + q + " = " +
                                     FormatFixed(end.alleles[k], 6, 0));
  if (figures.trait.inheritance == Inheritance::kXLinked) {
    ended.Add(" (females), " + FormatFixed(end.male_alleles[k], 6, 0) + " (males)");
  }
  ended.Add(".");
  // In this message s is the selfing rate, not a selection coefficient: half the matings selfed
  // lead to F = 0.5 / 1.5 = 0.33333. A single allele has no heterozygotes for F to reduce, so it
  // gets no line.
  if (figures.trait.inheritance == Inheritance::kAutosomal && k >= 2 &&
      (figures.forces.inbreeding != 0 || figures.forces.selfing > 0)) {
    text.AddRow().Add("The matings' F " +
                      std::string(figures.forces.selfing > 0 ? "reaches s / (2 - s) = " : "is ") +
                      Fixed(d.inbreeding_limit) + "; heterozygotes 2pq (1 - F).");
  }
  if (d.drift) {
    text.AddEmptyRow();
    text.AddRow().Add(
        "Drift, N = " + IntToText(figures.forces.population) +
        (figures.trait.inheritance == Inheritance::kXLinked ? " of each sex (N_e = 1.5 N):" : ":"));
    text.AddRow().Add("  the heterozygosity halves in 2 N_e ln 2 = " +
                      FormatFixed(d.halving_time, 1, 0) + " generations;");
    // A population that starts without heterozygotes would divide by zero, so its share is shown
    // as 0. For N = 50, autosomal, 10 generations leave 0.99^10 = 0.9044 of the start.
    const double start = figures.run.drift.start_heterozygosity;
    text.AddRow().Add("  expected without selection: (1 - 1/2N_e)^t = " +
                      FormatFixed(start > 0 ? d.expected_heterozygosity / start : 0, 4, 0) +
                      " of the start, " + FormatFixed(d.expected_heterozygosity, 5, 0) + ";");
    text.AddRow().Add("  the replicates' mean after " + IntToText(last) + " generations: " +
                      FormatFixed(figures.run.drift.mean_heterozygosity, 5, 0) + ".");
    // The rule holds for a neutral allele, so it is shown for the two fates where no force shifts
    // the frequency. From 0.3, about 6 of 20 replicates fix in the long run; a short run may count
    // fewer, since some still hold both alleles.
    if (d.fate == Fate::kStays || d.fate == Fate::kXLinkedMean) {
      text.AddRow().Add("  A neutral allele fixes with the chance of its frequency, " +
                        Fixed(d.start) + "; here " + IntToText(figures.run.drift.fixed) + " of " +
                        IntToText(static_cast<int64_t>(figures.run.drift.replicates.size())) +
                        " fixed.");
    }
  }
  return text;
}
