#include "table/locus_row.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "genetics/pair_order.h"
#include "stats/equilibrium_fit.h"
#include "stats/locus_options.h"
#include "stats/sex_difference.h"
#include "stats/two_allele_locus.h"
#include "table/number_output.h"

namespace {

// The columns that need every locus (the Benjamini-Hochberg q-value and the Bonferroni flag):
// their names end the header, their fields are added by the caller.
constexpr const char* kAdjustmentColumns = "\tq_bh\tbonferroni\n";

// A row's text, built in a buffer of its own and handed to the output string in large pieces:
// a field costs a few stores, not a call that copies it.
class Row {
 public:
  explicit Row(std::string& out) : out_(out) {}
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;
  ~Row() { Flush(); }

  Row& operator+=(char c) {
    Room(1);
    *at_++ = c;
    return *this;
  }
  Row& operator+=(std::string_view text) {
    if (text.size() > kBytes / 2) {
      Flush();
      out_.append(text);
      return *this;
    }
    Room(text.size());
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  void AddReal(double value) {
    Room(kRealRoom);
    at_ = WriteReal(at_, value);
  }
  void AddWhole(int64_t value) {
    Room(24);
    at_ = WriteWhole(at_, value);
  }

 private:
  static constexpr std::size_t kBytes = 2048;

  void Room(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer_ + kBytes - at_) < bytes) Flush();
  }
  void Flush() {
    out_.append(buffer_, at_);
    at_ = buffer_;
  }

  std::string& out_;
  char buffer_[kBytes];
  char* at_ = buffer_;
};

// Copies of each allele in the pairs (and the males), and their frequencies among all copies.
struct AlleleShares {
  TAlleleTallies copies;
  int64_t total = 0;
};

AlleleShares SharesOf(const LocusCounts& locus) {
  AlleleShares shares;
  const int k = locus.allele_count;
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      const int64_t count = locus.pairs[PairPosition(i, j, k)];
      shares.copies[i] += count;
      shares.copies[j] += count;
    }
    if (locus.x_linked) shares.copies[i] += locus.males[i];
  }
  for (int i = 1; i <= k; ++i) shares.total += shares.copies[i];
  return shares;
}

// Everything a row says of its locus, found before its first field is written.
struct LocusFigures {
  const LocusCounts* locus = nullptr;
  bool x_linked = false;
  int64_t line_number = 0;
  LocusStatus status = LocusStatus::kEmpty;
  AlleleShares shares;
  // Of two alleles the rarer one (of two equally common, the second), with its frequency's
  // text, which both `frequencies` and `maf` write.
  int minor = 0;
  char minor_text[kRealRoom] = {};
  std::size_t minor_size = 0;
  int64_t population = 0;  // n of an autosomal locus
  int64_t males = 0;
  int64_t females = 0;
  // The sample whose heterozygosity the row gives (X-linked: the females), and the test of the
  // equilibrium (X-linked: the joint test, whose one-sided p is not known).
  SampleFigures sample;
  bool tested = false;
  ChiSquare chi_square;
  ExactTest exact;
  OneSidedExact one_sided;
  SexDifference sexes;
};

// One column: its name in the header, the layouts of count tables that have it (a genotype
// file's layout for either kind of locus has every column, NA where a locus has none), and what
// its field says.
enum class Layouts { kBoth, kAutosomal, kXLinked };
using FieldWriter = void (*)(Row&, const LocusFigures&);
struct Column {
  const char* name;
  Layouts layouts;
  FieldWriter write;  // its field, after the tab that separates it from the one before
};

void Status(Row& out, const LocusFigures& row) { out += std::string_view(StatusText(row.status)); }

void NotAvailable(Row& out) { out += std::string_view(kNotAvailable); }

// A real, or NA where the row has none.
void RealOr(Row& out, bool known, double value) {
  if (known) {
    out.AddReal(value);
  } else {
    NotAvailable(out);
  }
}

// The name as one field: a tab or a line end inside it (possible in comma-separated tables)
// would break the row, so they become blanks.
void Name(Row& out, const LocusFigures& row) {
  const LocusCounts& locus = *row.locus;
  if (locus.name.empty() && locus.name_suffix.empty()) {
    out += std::string_view("line");
    out.AddWhole(row.line_number);
    return;
  }
  auto add = [&out](std::string_view text) {
    if (text.find_first_of("\t\n\r") == std::string_view::npos) {
      out += text;
      return;
    }
    for (const char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  };
  add(locus.name);
  if (!locus.name_suffix.empty()) {
    out += ':';
    add(locus.name_suffix);
  }
}

void Alleles(Row& out, const LocusFigures& row) {
  for (int i = 1; i <= row.locus->allele_count; ++i) {
    if (i > 1) out += ',';
    out += row.locus->alleles[i];
  }
}

void Frequencies(Row& out, const LocusFigures& row) {
  if (row.shares.total == 0) return NotAvailable(out);
  const double total = static_cast<double>(row.shares.total);
  for (int i = 1; i <= row.locus->allele_count; ++i) {
    if (i > 1) out += ',';
    if (i == row.minor) {
      out += std::string_view(row.minor_text, row.minor_size);
    } else {
      out.AddReal(static_cast<double>(row.shares.copies[i]) / total);
    }
  }
}

void Minor(Row& out, const LocusFigures& row) {
  if (row.minor_size == 0) return NotAvailable(out);
  out += row.locus->alleles[row.minor];
}

void MinorFrequency(Row& out, const LocusFigures& row) {
  if (row.minor_size == 0) return NotAvailable(out);
  out += std::string_view(row.minor_text, row.minor_size);
}

void HeterozygosityObserved(Row& out, const LocusFigures& row) {
  RealOr(out, row.sample.population > 0, row.sample.heterozygosity.observed);
}
void HeterozygosityExpected(Row& out, const LocusFigures& row) {
  RealOr(out, row.sample.population > 0, row.sample.heterozygosity.expected);
}
void InbreedingF(Row& out, const LocusFigures& row) {
  RealOr(out, row.sample.population > 0 && row.sample.testable, row.sample.heterozygosity.f);
}

void ChiSquareStatistic(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested, row.chi_square.statistic);
}
void DegreesOfFreedom(Row& out, const LocusFigures& row) {
  if (!row.tested) return NotAvailable(out);
  out.AddWhole(row.chi_square.degrees_of_freedom);
}
void ChiSquareP(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested, row.chi_square.p_value);
}
void ExactP(Row& out, const LocusFigures& row) { RealOr(out, row.tested, row.exact.p_value); }
void Method(Row& out, const LocusFigures& row) {
  if (!row.tested) return NotAvailable(out);
  out += std::string_view(row.exact.method == ExactMethod::kEnumerated ? "enumerated" : "sampled");
}
void StandardError(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested, row.exact.standard_error);
}
void MidP(Row& out, const LocusFigures& row) { RealOr(out, row.tested, row.exact.mid_p_value); }
void DeficitP(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested && row.one_sided.known, row.one_sided.deficit);
}
void ExcessP(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested && row.one_sided.known, row.one_sided.excess);
}
// From the logarithm of the sums, so that it holds where p is below the smallest double. A
// sampled p of 0 says only that p is below about one over the random tables: no figure.
void NegativeLog10P(Row& out, const LocusFigures& row) {
  RealOr(out, row.tested && std::isfinite(row.exact.log10_p_value), -row.exact.log10_p_value);
}
void FemalesP(Row& out, const LocusFigures& row) {
  RealOr(out, row.x_linked && row.sample.testable, row.sample.exact.p_value);
}
void SexesP(Row& out, const LocusFigures& row) {
  RealOr(out, row.sexes.testable, row.sexes.exact.p_value);
}
// n of an X-linked locus counts both sexes.
void Individuals(Row& out, const LocusFigures& row) {
  out.AddWhole(row.x_linked ? row.males + row.females : row.population);
}
void Males(Row& out, const LocusFigures& row) {
  if (!row.x_linked) return NotAvailable(out);
  out.AddWhole(row.males);
}
void Females(Row& out, const LocusFigures& row) {
  if (!row.x_linked) return NotAvailable(out);
  out.AddWhole(row.females);
}

// Every column of both layouts, in order: the header and the rows are written from this list
// alone.
constexpr Column kColumns[] = {
    {"locus", Layouts::kBoth, Name},
    {"status", Layouts::kBoth, Status},
    {"n", Layouts::kAutosomal, Individuals},
    {"males", Layouts::kXLinked, Males},
    {"females", Layouts::kXLinked, Females},
    {"alleles", Layouts::kBoth, Alleles},
    {"frequencies", Layouts::kBoth, Frequencies},
    {"minor", Layouts::kBoth, Minor},
    {"maf", Layouts::kBoth, MinorFrequency},
    {"het_obs", Layouts::kBoth, HeterozygosityObserved},
    {"het_exp", Layouts::kBoth, HeterozygosityExpected},
    {"f", Layouts::kBoth, InbreedingF},
    {"chisq", Layouts::kBoth, ChiSquareStatistic},
    {"df", Layouts::kBoth, DegreesOfFreedom},
    {"p_chisq", Layouts::kBoth, ChiSquareP},
    {"p_exact", Layouts::kBoth, ExactP},
    {"method", Layouts::kBoth, Method},
    {"se", Layouts::kBoth, StandardError},
    {"p_mid", Layouts::kBoth, MidP},
    {"p_deficit", Layouts::kBoth, DeficitP},
    {"p_excess", Layouts::kBoth, ExcessP},
    {"neglog10_p", Layouts::kBoth, NegativeLog10P},
    {"p_females", Layouts::kXLinked, FemalesP},
    {"p_equal_freq", Layouts::kXLinked, SexesP},
};

constexpr bool InLayout(const Column& column, RowLayout layout) {
  switch (layout) {
    case RowLayout::kAutosomal:
      return column.layouts != Layouts::kXLinked;
    case RowLayout::kXLinked:
      return column.layouts != Layouts::kAutosomal;
    case RowLayout::kEither:
      return true;
  }
  return true;
}

// The place of the status column in kColumns: after it a locus of too many alleles has NA.
constexpr std::size_t StatusColumn() {
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    if (kColumns[i].write == Status) return i;
  }
  return 0;
}
static_assert(kColumns[0].layouts == Layouts::kBoth, "every layout leads with the same column");

// The fields of a row in `kLayout`, each column's writer called in turn (the list is known when
// the program is compiled, so the calls are direct and the row's end stays in a register).
template <RowLayout kLayout, std::size_t... kIndex>
void WriteFields(Row& row, const LocusFigures& figures, bool none_after_status,
                 std::index_sequence<kIndex...>) {
  (
      [&] {
        if constexpr (InLayout(kColumns[kIndex], kLayout)) {
          if constexpr (kIndex > 0) row += '\t';
          if (kIndex > StatusColumn() && none_after_status) {
            NotAvailable(row);
          } else {
            kColumns[kIndex].write(row, figures);
          }
        }
      }(),
      ...);
}

template <RowLayout kLayout>
void WriteFields(Row& row, const LocusFigures& figures, bool none_after_status) {
  WriteFields<kLayout>(row, figures, none_after_status,
                       std::make_index_sequence<std::size(kColumns)>());
}

void FindMinor(LocusFigures& row) {
  const int k = row.locus->allele_count;
  if (k != 2 || row.shares.total == 0) return;
  row.minor = row.shares.copies[1] < row.shares.copies[2] ? 1 : 2;
  const double frequency =
      static_cast<double>(row.shares.copies[row.minor]) / static_cast<double>(row.shares.total);
  row.minor_size = static_cast<std::size_t>(WriteReal(row.minor_text, frequency) - row.minor_text);
}

LocusStatus AutosomalStatus(int64_t population, bool testable) {
  return population == 0 ? LocusStatus::kEmpty
         : testable      ? LocusStatus::kTested
                         : LocusStatus::kMonomorphic;
}

void TakeTests(LocusFigures& row, const SampleFigures& sample) {
  row.sample = sample;
  row.population = sample.population;
  row.status = AutosomalStatus(sample.population, sample.testable);
  row.tested = sample.testable;
  row.chi_square = sample.chi_square;
  row.exact = sample.exact;
  row.one_sided = sample.one_sided;
}

void AutosomalFigures(LocusFigures& row, const ExactOptions& options) {
  const LocusCounts& locus = *row.locus;
  const int k = locus.allele_count;
  int present[3] = {0, 0, 0};
  int alleles_present = 0;
  for (int i = 1; i <= k; ++i) {
    if (row.shares.copies[i] > 0 && alleles_present < 3) present[alleles_present] = i;
    if (row.shares.copies[i] > 0) ++alleles_present;
  }
  // Two alleles (or two that occur among more): one walk over their one family.
  if (k == 2 || alleles_present == 2) {
    const int first = k == 2 ? 1 : present[0];
    const int second = k == 2 ? 2 : present[1];
    TakeTests(row, TestTwoAlleleLocus(locus.pairs[PairPosition(first, first, k)],
                                      locus.pairs[PairPosition(first, second, k)],
                                      locus.pairs[PairPosition(second, second, k)]));
    return;
  }
  AutosomalCounts counts;
  counts.allele_count = k;
  counts.genotypes = locus.pairs;
  TakeTests(row, FitAutosomal(counts, LocusOptions(counts, options)));
}

void XLinkedFigures(LocusFigures& row, const ExactOptions& options) {
  const LocusCounts& locus = *row.locus;
  XLinkedCounts counts;
  counts.allele_count = locus.allele_count;
  counts.males = locus.males;
  counts.females = locus.pairs;
  int alleles_present = 0;
  for (int i = 1; i <= counts.allele_count; ++i) {
    alleles_present += row.shares.copies[i] > 0 ? 1 : 0;
  }
  // Two alleles are tested exactly at every size, as in the dialogue; more within the table's
  // budget.
  const XLinkedFit fit =
      FitXLinked(counts, LocusOptions(counts, alleles_present <= 2 ? ExactOptions{} : options));
  row.status = fit.males + fit.females == 0 ? LocusStatus::kEmpty
               : fit.alleles_present < 2    ? LocusStatus::kMonomorphic
               : fit.females == 0           ? LocusStatus::kNoFemales
                                            : LocusStatus::kTested;
  row.males = fit.males;
  row.females = fit.females;
  row.sample = fit.females_only;
  row.tested = fit.testable;
  row.chi_square = fit.chi_square;
  row.exact = fit.exact;
  row.sexes = fit.sexes;
}

}  // namespace

const char* StatusText(LocusStatus status) {
  switch (status) {
    case LocusStatus::kTested:
      return "tested";
    case LocusStatus::kEmpty:
      return "empty";
    case LocusStatus::kMonomorphic:
      return "monomorphic";
    case LocusStatus::kNoFemales:
      return "no-females";
    case LocusStatus::kTooManyAlleles:
      return "more-than-5-alleles";
  }
  return "";
}

std::string HeaderRow(bool x_linked) {
  return HeaderRow(x_linked ? RowLayout::kXLinked : RowLayout::kAutosomal);
}

std::string HeaderRow(RowLayout layout, const std::string& leading) {
  std::string row = leading;
  bool first = true;
  for (const Column& column : kColumns) {
    if (!InLayout(column, layout)) continue;
    if (!first) row += '\t';
    first = false;
    row += column.name;
  }
  row += kAdjustmentColumns;
  return row;
}

ExactOptions TableExactOptions(int64_t random_tables) {
  ExactOptions options;
  options.enumeration_budget = kTableEnumerationBudget;
  options.random_tables = random_tables;
  // The random tables asked for are drawn, however long they take.
  options.work_budget = std::numeric_limits<int64_t>::max() / 4;
  // The sexes' test counts up to a million tables one by one (some 45 ms), else draws random
  // tables as many as the genotype tables'.
  options.sex_tables = kTableEnumerationBudget / 5;
  return options;
}

LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options) {
  return AppendLocusRow(out, locus, line_number, options,
                        locus.x_linked ? RowLayout::kXLinked : RowLayout::kAutosomal);
}

LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options, RowLayout layout) {
  LocusFigures figures;
  figures.locus = &locus;
  figures.x_linked = locus.x_linked;
  figures.line_number = line_number;
  if (locus.too_many_alleles) {
    // No counts: every column after the status is NA, but for the adjustments that the caller
    // adds.
    figures.status = LocusStatus::kTooManyAlleles;
  } else {
    figures.shares = SharesOf(locus);
    FindMinor(figures);
    if (locus.x_linked) {
      XLinkedFigures(figures, options);
    } else {
      AutosomalFigures(figures, options);
    }
  }
  Row row(out);
  if (!locus.leading.empty()) row += locus.leading;
  // Of a locus with too many alleles every column after the status is NA.
  switch (layout) {
    case RowLayout::kAutosomal:
      WriteFields<RowLayout::kAutosomal>(row, figures, locus.too_many_alleles);
      break;
    case RowLayout::kXLinked:
      WriteFields<RowLayout::kXLinked>(row, figures, locus.too_many_alleles);
      break;
    case RowLayout::kEither:
      WriteFields<RowLayout::kEither>(row, figures, locus.too_many_alleles);
      break;
  }
  row += '\n';
  return {figures.status, figures.exact.p_value};
}
