/*
 * Turns tab-separated rows into a short table of fixed-width columns. The constructor finds the
 * needed columns by name in the header row, AddRow picks those fields out of each row into an
 * entry, and Screen lays the entries out. When there are more loci than fit, the entries are
 * sorted by significance and the rest dropped, so the list stays bounded; otherwise they keep the
 * order of input.
 */
#include "table/terminal_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "table/locus_row.h"
#include "table/number_output.h"
#include "text/screen_text.h"
#include "text/text_display.h"

namespace {

// The columns of the view, in cells: the name first, then the figures right-aligned.
constexpr int kNameCells = 28;
constexpr int kNCells = 11;
constexpr int kPCells = 13;
constexpr int kVerdictGap = 3;
constexpr int kVerdictCells = 11;
constexpr int kQCells = 11;

// Rows of the screen besides the loci: the view's header and its two note lines, the summary
// (five lines at most in practice) and the shell's prompt.
constexpr int kOtherRows = 1 + 2 + 5 + 1;

// The fields are views into `row`, valid only as long as its bytes are. An empty row gives one
// empty field, not none.
std::vector<std::string_view> Fields(std::string_view row) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = row.find('\t');
    fields.push_back(row.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    row.remove_prefix(tab + 1);
  }
}

double Number(std::string_view text) {
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc() ? value : std::numeric_limits<double>::quiet_NaN();
}

std::string Real(double value) {
  std::string text;
  AppendReal(text, value);
  return text;
}

// `text` (printable already) cut to `cells` cells, "..." in the place of what is cut.
std::string CutToCells(std::string_view text, int cells) {
  if (DisplayCells(text) <= cells) return std::string(text);
  std::string cut;
  int used = 0;
  while (!text.empty()) {
    const Glyph glyph = FirstGlyph(text);
    // Three cells are kept for the dots: of 26, the glyphs may fill 23, and a two-cell glyph that
    // would start at the 23rd is left out whole.
    if (used + glyph.cells > cells - 3) break;
    cut.append(glyph.Shown(text));
    used += glyph.cells;
    text.remove_prefix(static_cast<std::size_t>(glyph.length));
  }
  return cut + "...";
}

std::string Plural(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::size_t LociOnScreen(int rows) {
  // A terminal of 24 rows leaves 24 - 9 = 15 loci; one of 10 rows still gets 5.
  return static_cast<std::size_t>(std::max(5, rows - kOtherRows));
}

TerminalView::TerminalView(std::string_view header_row, double level, std::size_t most)
    : level_(level), most_(std::max<std::size_t>(1, most)) {
  // The line end would otherwise stick to the last column's name and keep it from matching.
  if (!header_row.empty() && header_row.back() == '\n') header_row.remove_suffix(1);
  const std::vector<std::string_view> names = Fields(header_row);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int at = static_cast<int>(i);
    const std::string_view name = names[i];
    if (name == "locus") locus_ = at;
    if (name == "status") status_ = at;
    if (name == "n") n_ = at;
    if (name == "males") males_ = at;
    if (name == "females") females_ = at;
    if (name == "p_exact") p_exact_ = at;
    if (name == "neglog10_p") neglog10_p_ = at;
  }
}

void TerminalView::AddRow(std::string_view row, const AdjustedP* adjusted, bool below_level) {
  const std::vector<std::string_view> fields = Fields(row);
  auto field = [&fields](int at) {
    return at >= 0 && static_cast<std::size_t>(at) < fields.size()
               ? fields[static_cast<std::size_t>(at)]
               : std::string_view();
  };
  Entry entry;
  entry.order = total_++;
  entry.name = field(locus_);
  // A table of both kinds of loci (a genotype file with an X chromosome) has n for the
  // autosomal ones and the two sexes for the X-linked ones.
  if (n_ >= 0 && field(n_) != kNotAvailable) {
    entry.n = field(n_);
  } else {
    // NaN in either count carries through the sum, so a missing sex gives the not-available mark
    // rather than half a count.
    const double sum = Number(field(males_)) + Number(field(females_));
    entry.n =
        std::isnan(sum) ? std::string(kNotAvailable) : std::to_string(static_cast<int64_t>(sum));
  }
  entry.p_exact = field(p_exact_);
  if (adjusted == nullptr) {
    entry.verdict = field(status_);
    entry.q_value = kNotAvailable;
  } else {
    // The verdict follows the exact p and not the q-value: at 0.05, a p of 0.04 with a q of 0.2
    // still departs.
    entry.verdict = below_level ? "departs" : "fits";
    entry.q_value = Real(adjusted->q_value);
    // -log10 p orders the loci whose p is below the smallest double, where p_exact reads 0.
    double significance = Number(field(neglog10_p_));
    if (std::isnan(significance)) {
      const double p = Number(entry.p_exact);
      // A p of 0.001 gives 3; a p that reads 0 or is no number gets the largest double and sorts
      // first.
      significance = p > 0 ? -std::log10(p) : std::numeric_limits<double>::max();
    }
    entry.significance = significance;
  }
  entries_.push_back(std::move(entry));
  // Sorting waits until twice the limit is held: with 15 to keep, the 30th entry cuts the list
  // back to 15, and the next sort comes 15 rows later.
  if (entries_.size() >= 2 * most_) KeepMostSignificant();
}

void TerminalView::KeepMostSignificant() {
  // Stability keeps loci of equal significance in input order, also over repeated cuts, since
  // later entries are added behind.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.significance > b.significance; });
  if (entries_.size() > most_) entries_.resize(most_);
}

ScreenText TerminalView::Screen() {
  // If all fit, AddRow never reached its cut, so the entries are complete and still in input
  // order.
  const bool all_fit = static_cast<std::size_t>(total_) <= most_;
  if (!all_fit) KeepMostSignificant();
  ScreenText screen;
  auto columns = [](TextRow& row, std::string_view n, std::string_view p, std::string_view verdict,
                    std::string_view q) {
    row.PadTo(kNameCells).AddRight(n, kNCells).AddRight(p, kPCells).Blanks(kVerdictGap);
    row.Add(verdict).PadTo(kNameCells + kNCells + kPCells + kVerdictGap + kVerdictCells);
    row.AddRight(q, kQCells);
  };
  TextRow& header = screen.AddRow();
  header.Add("locus");
  columns(header, "n", "exact p", "at " + Real(level_), "q-value");
  for (const Entry& entry : entries_) {
    TextRow& row = screen.AddRow();
    // The name is made printable before it is measured and cut; two of its 28 cells stay blank
    // before the figures.
    row.AddUser(CutToCells(PrintableForm(entry.name), kNameCells - 2));
    columns(row, entry.n, entry.p_exact, entry.verdict, entry.q_value);
  }
  if (!all_fit) {
    screen.AddRow().Add("The " + std::to_string(entries_.size()) + " most significant of " +
                        Plural(total_, "locus", "loci") + ", the smallest p first.");
  }
  screen.AddRow().Add("\"> file\" after the command writes every column of every locus to it.");
  return screen;
}
