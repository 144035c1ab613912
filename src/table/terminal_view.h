// The table mode's view for a terminal. There the full tab-separated rows would wrap into an
// unreadable block, so a run whose output is a terminal shows instead the essential columns of
// each locus (name, n, exact p, the verdict at the level, q-value) aligned within 79 columns:
// every locus in input order when they fit on the screen, else the most significant first, and
// a note that "> file" gives every column. Pure: rows in, a screen as a value out; it keeps no
// more loci than the screen shows, whatever the size of the input.
#ifndef HW_TABLE_TERMINAL_VIEW_H_
#define HW_TABLE_TERMINAL_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/multiple_testing.h"
#include "text/screen_text.h"

// The loci that a terminal of `rows` rows has room for, beside the view's header and note and
// the summary below it: at least 5.
std::size_t LociOnScreen(int rows);

class TerminalView {
 public:
  // `header_row`: the rows' header (that of the run's table), whose column names locate the
  // figures in each row; `most`: the loci to show at most.
  TerminalView(std::string_view header_row, double level, std::size_t most);

  // One row as the spool holds it (without its last two columns), its adjusted figures (null
  // for an untested locus) and whether its exact p is below the level; in input order.
  void AddRow(std::string_view row, const AdjustedP* adjusted, bool below_level);

  // The view of the rows added.
  ScreenText Screen();

 private:
  struct Entry {
    std::string name;
    std::string n;
    std::string p_exact;
    std::string verdict;
    std::string q_value;
    double significance = -1;  // -log10 p; -1 for an untested locus
    int64_t order = 0;
  };

  // Keeps the `most_` most significant entries (a stable order) once more have come.
  void KeepMostSignificant();

  double level_;
  std::size_t most_;
  int locus_ = -1, status_ = -1, n_ = -1, males_ = -1, females_ = -1, p_exact_ = -1,
      neglog10_p_ = -1;
  std::vector<Entry> entries_;
  int64_t total_ = 0;
};

#endif  // HW_TABLE_TERMINAL_VIEW_H_
