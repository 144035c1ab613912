// Every composed screen of the report keeps to 79 cells a row for every symbol the dialogue
// accepts (one byte: printable ASCII, a control character shown as ^A, a tab, DEL, a byte of no
// character shown as U+FFFD), and every table pads by the cells of what it shows, so that its
// columns and the grid lines of a Punnett square line up whatever the symbols.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "genetics/frequencies.h"
#include "genetics/gametes.h"
#include "genetics/genotypes.h"
#include "report/allele_frequencies.h"
#include "report/equilibrium_table.h"
#include "report/fit_screen.h"
#include "report/punnett_square.h"
#include "report/working_screen.h"
#include "stats/equilibrium_fit.h"
#include "stats/worked_fit.h"
#include "text/screen_text.h"

namespace {

constexpr int kWidestRow = 79;

struct SymbolCase {
  const char* name;
  std::vector<std::string> symbols;  // five one-byte symbols
};

// Failure messages name a case instead of dumping its bytes.
void PrintTo(const SymbolCase& c, std::ostream* out) { *out << c.name; }

// Names each case of a table after its `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& case_info) const {
    return case_info.param.name;
  }
};

// The lists of one analysis of `symbols`, autosomal or X-linked, with allele frequencies that
// give the widest numbers.
struct Lists {
  int k = 0;
  TAlleles alleles;
  TGenotypes observed;
  TGenotypes pairs;
  int32_t observed_count = 0;
  int32_t pair_count = 0;
  TShortFrequencies allele_freq;
  TLongFrequencies equilibrium;
  TGametes gametes;
  int32_t gamete_count = 0;
  TGametes male_gametes;
  int32_t male_gamete_count = 0;
};

Lists MakeLists(const std::vector<std::string>& symbols, char linkage) {
  Lists lists;
  lists.k = static_cast<int>(symbols.size());
  for (int i = 1; i <= lists.k; ++i) {
    lists.alleles[i] = symbols[static_cast<std::size_t>(i - 1)];
    lists.allele_freq[i] = 1.0 / lists.k;
  }
  BuildGenotypeLists(lists.alleles, lists.k, linkage, lists.observed, lists.pairs,
                     lists.observed_count, lists.pair_count);
  ComputeEquilibrium(lists.alleles, lists.allele_freq, lists.k, linkage, 'F', lists.equilibrium);
  DeriveGametes(lists.pairs, lists.pair_count, lists.gametes, lists.gamete_count);
  DeriveGametes(lists.observed, lists.observed_count, lists.male_gametes, lists.male_gamete_count);
  return lists;
}

testing::AssertionResult NoRowWiderThan(const ScreenText& text, int cells) {
  for (std::size_t i = 0; i < text.rows().size(); ++i) {
    if (text.rows()[i].Cells() > cells) {
      return testing::AssertionFailure() << "row " << i + 1 << " takes " << text.rows()[i].Cells()
                                         << " cells: \"" << text.rows()[i].Shown() << "\"";
    }
  }
  return testing::AssertionSuccess();
}

class ScreenWidthsTest : public testing::TestWithParam<SymbolCase> {};

// The allele frequencies run on a second row rather than past the window's edge.
TEST_P(ScreenWidthsTest, AlleleFrequenciesKeepToTheWindow) {
  const Lists lists = MakeLists(GetParam().symbols, 'N');
  const ScreenText text = AlleleFrequencyText(lists.alleles, lists.k, lists.allele_freq);
  EXPECT_TRUE(NoRowWiderThan(text, kWidestRow));
  std::string all;
  for (const std::string& line : text.Lines()) all += line;
  for (int i = 1; i <= lists.k; ++i) {
    EXPECT_NE(all.find(PrintableForm(lists.alleles[i]) + ": 0.20000"), std::string::npos) << all;
  }
}

TEST_P(ScreenWidthsTest, EquilibriumTablesKeepToTheWindow) {
  for (char linkage : {'N', 'X'}) {
    const Lists lists = MakeLists(GetParam().symbols, linkage);
    EXPECT_TRUE(
        NoRowWiderThan(EquilibriumTableText(InheritanceOf(linkage), lists.pairs, lists.equilibrium,
                                            lists.pair_count, Sex::kFemale),
                       kWidestRow));
  }
}

// Every grid line of a square, from the first rule down, is 12 cells a column and 7 more wide.
TEST_P(ScreenWidthsTest, PunnettGridLinesAllHaveOneWidth) {
  const Lists lists = MakeLists(GetParam().symbols, 'X');
  const ScreenText squares[] = {
      PunnettSquareText(Inheritance::kXLinked, lists.allele_freq, lists.gametes, lists.gametes,
                        lists.gamete_count, lists.gamete_count, Sex::kFemale),
      PunnettSquareText(Inheritance::kXLinked, lists.allele_freq, lists.gametes, lists.male_gametes,
                        lists.gamete_count, lists.male_gamete_count, Sex::kMale),
  };
  for (const ScreenText& square : squares) {
    const std::vector<TextRow>& rows = square.rows();
    for (std::size_t i = 2; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Cells(), 12 * lists.gamete_count + 7)
          << "line " << i + 1 << ": \"" << rows[i].Shown() << "\"";
    }
  }
}

// The two-column table of the test: every entry of the first column takes the same cells, so
// the second column starts in one place, and no row passes 79 cells.
TEST_P(ScreenWidthsTest, TestTablesLineUp) {
  const Lists autosomal = MakeLists(GetParam().symbols, 'N');
  AutosomalCounts counts;
  counts.allele_count = autosomal.k;
  // Small counts, so that the exact test enumerates its tables at once.
  for (int i = 1; i <= autosomal.pair_count; ++i) counts.genotypes[i] = i % 3;
  const AutosomalFit autosomal_fit = FitAutosomal(counts);
  const WorkedFit autosomal_worked = WorkAutosomal(counts, autosomal_fit, kChartBars);
  const ScreenText autosomal_text = AutosomalFitText(autosomal.pairs, counts, autosomal_fit);

  const Lists x_linked = MakeLists(GetParam().symbols, 'X');
  XLinkedCounts both;
  both.allele_count = x_linked.k;
  for (int i = 1; i <= x_linked.k; ++i) both.males[i] = 1;
  for (int i = 1; i <= x_linked.pair_count; ++i) both.females[i] = i % 2;
  const XLinkedFit x_linked_fit = FitXLinked(both);
  const WorkedFit x_linked_worked = WorkXLinked(both, x_linked_fit, kChartBars);
  const ScreenText x_linked_text =
      XLinkedFitText(x_linked.observed, x_linked.pairs, both, x_linked_fit);

  // The pages of the working keep to the window as well, whatever the symbols.
  std::vector<ScreenText> pages =
      AutosomalWorkingPages(autosomal.alleles, autosomal.pairs, counts, autosomal_fit,
                            autosomal_worked, ChartStyle::kBraille);
  const std::vector<ScreenText> x_pages =
      XLinkedWorkingPages(x_linked.alleles, x_linked.observed, x_linked.pairs, both, x_linked_fit,
                          x_linked_worked, ChartStyle::kAscii);
  pages.insert(pages.end(), x_pages.begin(), x_pages.end());
  for (const ScreenText& page : pages) {
    EXPECT_TRUE(NoRowWiderThan(page, kWidestRow));
    EXPECT_LE(page.rows().size(), static_cast<std::size_t>(kFitBodyRows)) << page.Lines()[0];
  }

  for (const ScreenText* text : {&autosomal_text, &x_linked_text}) {
    EXPECT_TRUE(NoRowWiderThan(*text, kWidestRow));
    // The header and the rows that hold two entries are exactly two columns and the gap wide.
    const std::vector<TextRow>& rows = text->rows();
    const std::size_t header = rows[1].empty() ? 2 : 1;
    EXPECT_EQ(rows[header].Cells(), 76) << rows[header].Shown();
    for (std::size_t i = header + 1; i < header + 6; ++i) {
      EXPECT_EQ(rows[i].Cells(), 76) << "row " << i + 1 << ": \"" << rows[i].Shown() << "\"";
    }
  }
}

// The largest samples, whose copies and counts of heterozygotes run to ten digits: the test
// screen and every page of the working, the chart's included, keep to the window.
TEST_P(ScreenWidthsTest, TheLargestSamplesKeepToTheWindow) {
  const std::vector<std::string> two(GetParam().symbols.begin(), GetParam().symbols.begin() + 2);
  const Lists autosomal = MakeLists(two, 'N');
  AutosomalCounts counts;
  counts.allele_count = 2;
  counts.genotypes[1] = 536870912;
  counts.genotypes[2] = 1073741823;
  counts.genotypes[3] = 536870912;
  const AutosomalFit autosomal_fit = FitAutosomal(counts);
  const WorkedFit autosomal_worked = WorkAutosomal(counts, autosomal_fit, kChartBars);
  std::vector<ScreenText> screens =
      AutosomalWorkingPages(autosomal.alleles, autosomal.pairs, counts, autosomal_fit,
                            autosomal_worked, ChartStyle::kBraille);
  screens.push_back(AutosomalFitText(autosomal.pairs, counts, autosomal_fit));
  // Far from the equilibrium: a chi-square of thousands of millions.
  AutosomalCounts apart = counts;
  apart.genotypes[1] = 1073741823;
  apart.genotypes[2] = 1;
  apart.genotypes[3] = 1073741823;
  const AutosomalFit apart_fit = FitAutosomal(apart);
  const WorkedFit apart_worked = WorkAutosomal(apart, apart_fit, kChartBars);
  const std::vector<ScreenText> apart_pages = AutosomalWorkingPages(
      autosomal.alleles, autosomal.pairs, apart, apart_fit, apart_worked, ChartStyle::kAscii);
  screens.insert(screens.end(), apart_pages.begin(), apart_pages.end());
  screens.push_back(AutosomalFitText(autosomal.pairs, apart, apart_fit));

  const Lists x_linked = MakeLists(two, 'X');
  XLinkedCounts both;
  both.allele_count = 2;
  both.males[1] = 1;
  both.males[2] = 1;
  both.females[1] = 536870912;
  both.females[2] = 1073741823;
  both.females[3] = 536870912;
  const XLinkedFit x_linked_fit = FitXLinked(both);
  const WorkedFit x_linked_worked = WorkXLinked(both, x_linked_fit, kChartBars);
  const std::vector<ScreenText> x_pages =
      XLinkedWorkingPages(x_linked.alleles, x_linked.observed, x_linked.pairs, both, x_linked_fit,
                          x_linked_worked, ChartStyle::kAscii);
  screens.insert(screens.end(), x_pages.begin(), x_pages.end());
  screens.push_back(XLinkedFitText(x_linked.observed, x_linked.pairs, both, x_linked_fit));
  for (const ScreenText& screen : screens) {
    EXPECT_TRUE(NoRowWiderThan(screen, kWidestRow)) << screen.Lines()[0];
    EXPECT_LE(screen.rows().size(), static_cast<std::size_t>(kFitBodyRows)) << screen.Lines()[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, ScreenWidthsTest,
    testing::Values(SymbolCase{"Ascii", {"A", "B", "C", "D", "E"}},
                    SymbolCase{"ControlCharacters", {"\x01", "\x02", "\x03", "\x1f", "\x7f"}},
                    SymbolCase{"TabAndOthers", {"\t", "A", "\x01", "\xff", "B"}},
                    SymbolCase{"BytesOfNoCharacter", {"\xff", "\xfe", "\x80", "\x9b", "\xe9"}},
                    SymbolCase{"BlankAndDigits", {" ", "0", "1", "+", "*"}}),
    CaseName());

// For ASCII symbols the widest rows are those of old: 79 cells of allele frequencies on one row,
// 67-cell grid lines.
TEST(ScreenWidthsTest, AsciiSymbolsKeepTheirRows) {
  const Lists lists = MakeLists({"A", "B", "C", "D", "E"}, 'N');
  const ScreenText text = AlleleFrequencyText(lists.alleles, lists.k, lists.allele_freq);
  ASSERT_EQ(text.rows().size(), 1u);
  EXPECT_EQ(text.Lines()[0],
            "Allele frequencies: A: 0.20000, B: 0.20000, C: 0.20000, D: 0.20000, E: 0.20000.");
}

// Five symbols of two cells: the frequencies go on below the label, after the last one that
// fits.
TEST(ScreenWidthsTest, AlleleFrequenciesGoOnBelowTheLabel) {
  const Lists lists = MakeLists({"\x01", "\x02", "\x03", "\x04", "\x05"}, 'N');
  EXPECT_EQ(AlleleFrequencyText(lists.alleles, lists.k, lists.allele_freq).Lines(),
            (std::vector<std::string>{
                "Allele frequencies: ^A: 0.20000, ^B: 0.20000, ^C: 0.20000, ^D: 0.20000,",
                "                    ^E: 0.20000."}));
}

// A tab as a symbol shows as ^I in the square, centred as any symbol of two cells.
TEST(ScreenWidthsTest, ATabSymbolShowsInCaretForm) {
  const Lists lists = MakeLists({"\t", "A"}, 'N');
  EXPECT_EQ(PunnettSquareText(Inheritance::kAutosomal, lists.allele_freq, lists.gametes,
                              lists.gametes, 2, 2, Sex::kFemale)
                .Lines(),
            (std::vector<std::string>{
                "Equilibrium freqencies:",
                "",
                "  -----------------------------",
                "  |   |    ^I     |     A     |",
                "  -----------------------------",
                "  |^I |   ^I/^I   |   ^I/A    |",
                "  |   |  0.25000  |  0.25000  |",
                "  -----------------------------",
                "  | A |   ^I/A    |    A/A    |",
                "  |   |  0.25000  |  0.25000  |",
                "  -----------------------------",
            }));
}

}  // namespace
