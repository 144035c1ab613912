#include "table/locus_row.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "genetics/pair_order.h"
#include "stats/equilibrium_fit.h"
#include "stats/locus_options.h"
#include "stats/sex_difference.h"
#include "stats/two_allele_locus.h"
#include "table/number_output.h"

namespace {

// The columns of both layouts, in order; the X-linked ones where marked.
constexpr const char* kLeadingColumns = "locus\tstatus\t";
constexpr const char* kAutosomalCounts = "n\t";
constexpr const char* kXLinkedCounts = "males\tfemales\t";
constexpr const char* kFigureColumns =
    "alleles\tfrequencies\tminor\tmaf\thet_obs\thet_exp\tf\tchisq\tdf\tp_chisq\tp_exact\t"
    "method\tse\tp_mid\tp_deficit\tp_excess\tneglog10_p";
constexpr const char* kXLinkedColumns = "\tp_females\tp_equal_freq";
constexpr const char* kAdjustmentColumns = "\tq_bh\tbonferroni\n";

// The sexes' test counts tables of about five walk steps each.
constexpr int64_t kSexTableWork = 5;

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

void Tab(Row& out) { out += '\t'; }

void NotAvailable(Row& out) {
  out += '\t';
  out += std::string_view(kNotAvailable);
}

void Real(Row& out, double value) {
  out += '\t';
  out.AddReal(value);
}

void Whole(Row& out, int64_t value) {
  out += '\t';
  out.AddWhole(value);
}

// The name as one field: a tab or a line end inside it (possible in comma-separated tables)
// would break the row, so they become blanks.
void AppendName(Row& out, const LocusCounts& locus, int64_t line_number) {
  if (locus.name.empty() && locus.name_suffix.empty()) {
    out += std::string_view("line");
    out.AddWhole(line_number);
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

// alleles, frequencies, minor, maf.
void AppendAlleles(Row& out, const LocusCounts& locus, const AlleleShares& shares) {
  const int k = locus.allele_count;
  Tab(out);
  for (int i = 1; i <= k; ++i) {
    if (i > 1) out += ',';
    out += locus.alleles[i];
  }
  if (shares.total == 0) {
    NotAvailable(out);
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  const double total = static_cast<double>(shares.total);
  Tab(out);
  // Of two equally common alleles the second counts as the minor one; its frequency's text is
  // kept for maf.
  const int minor = k == 2 && shares.copies[1] < shares.copies[2] ? 1 : 2;
  char minor_text[kRealRoom];
  std::string_view minor_frequency;
  for (int i = 1; i <= k; ++i) {
    if (i > 1) out += ',';
    const double frequency = static_cast<double>(shares.copies[i]) / total;
    if (i == minor) {
      minor_frequency = std::string_view(
          minor_text, static_cast<std::size_t>(WriteReal(minor_text, frequency) - minor_text));
      out += minor_frequency;
    } else {
      out.AddReal(frequency);
    }
  }
  if (k != 2) {
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  Tab(out);
  out += locus.alleles[minor];
  Tab(out);
  out += minor_frequency;
}

// het_obs, het_exp, f of a (female) sample.
void AppendHeterozygosity(Row& out, int64_t population, bool testable,
                          const Heterozygosity& heterozygosity) {
  if (population == 0) {
    NotAvailable(out);
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  Real(out, heterozygosity.observed);
  Real(out, heterozygosity.expected);
  if (testable) {
    Real(out, heterozygosity.f);
  } else {
    NotAvailable(out);
  }
}

// The one-sided p-values of a deficit and of an excess of heterozygotes, for two alleles.
struct OneSided {
  bool known = false;
  double deficit = 1;
  double excess = 1;
};

// chisq .. neglog10_p.
void AppendTests(Row& out, bool tested, const ChiSquare& chi_square, const ExactTest& exact,
                 const OneSided& one_sided) {
  if (!tested) {
    for (int i = 0; i < 10; ++i) NotAvailable(out);
    return;
  }
  Real(out, chi_square.statistic);
  Whole(out, chi_square.degrees_of_freedom);
  Real(out, chi_square.p_value);
  Real(out, exact.p_value);
  Tab(out);
  out += std::string_view(exact.method == ExactMethod::kEnumerated ? "enumerated" : "sampled");
  Real(out, exact.standard_error);
  Real(out, exact.mid_p_value);
  if (one_sided.known) {
    Real(out, one_sided.deficit);
    Real(out, one_sided.excess);
  } else {
    NotAvailable(out);
    NotAvailable(out);
  }
  // From the logarithm of the sums, so that it holds where p is below the smallest double. A
  // sampled p of 0 says only that p is below about one over the random tables: no figure.
  if (std::isfinite(exact.log10_p_value)) {
    Real(out, -exact.log10_p_value);
  } else {
    NotAvailable(out);
  }
}

LocusStatus AutosomalStatus(int64_t population, bool testable) {
  return population == 0 ? LocusStatus::kEmpty
         : testable      ? LocusStatus::kTested
                         : LocusStatus::kMonomorphic;
}

// The two columns of the sexes (their counts, or their tests) in a row of both layouts.
void NoSexes(Row& out) {
  NotAvailable(out);
  NotAvailable(out);
}

// A locus of two alleles (or of two that occur among more): one walk over its one family.
LocusOutcome TwoAlleleRow(Row& out, const LocusCounts& locus, const AlleleShares& shares, int first,
                          int second, bool either) {
  const int k = locus.allele_count;
  const TwoAlleleLocus test = TestTwoAlleleLocus(locus.pairs[PairPosition(first, first, k)],
                                                 locus.pairs[PairPosition(first, second, k)],
                                                 locus.pairs[PairPosition(second, second, k)]);
  LocusOutcome outcome;
  outcome.status = AutosomalStatus(test.population, test.testable);
  outcome.p_value = test.exact.p_value;
  Tab(out);
  out += std::string_view(StatusText(outcome.status));
  Whole(out, test.population);
  if (either) NoSexes(out);
  AppendAlleles(out, locus, shares);
  AppendHeterozygosity(out, test.population, test.testable, test.heterozygosity);
  AppendTests(out, test.testable, test.chi_square, test.exact,
              {true, test.deficit_p, test.excess_p});
  if (either) NoSexes(out);
  return outcome;
}

LocusOutcome AutosomalRow(Row& out, const LocusCounts& locus, const ExactOptions& options,
                          bool either) {
  const AlleleShares shares = SharesOf(locus);
  const int k = locus.allele_count;
  int present[3] = {0, 0, 0};
  int alleles_present = 0;
  for (int i = 1; i <= k; ++i) {
    if (shares.copies[i] > 0 && alleles_present < 3) present[alleles_present] = i;
    if (shares.copies[i] > 0) ++alleles_present;
  }
  if (k == 2) return TwoAlleleRow(out, locus, shares, 1, 2, either);
  if (alleles_present == 2) {
    return TwoAlleleRow(out, locus, shares, present[0], present[1], either);
  }
  AutosomalCounts counts;
  counts.allele_count = k;
  counts.genotypes = locus.pairs;
  const AutosomalFit fit = FitAutosomal(counts, LocusOptions(counts, options));
  LocusOutcome outcome;
  outcome.status = AutosomalStatus(fit.population, fit.testable);
  outcome.p_value = fit.exact.p_value;
  Tab(out);
  out += std::string_view(StatusText(outcome.status));
  Whole(out, fit.population);
  if (either) NoSexes(out);
  AppendAlleles(out, locus, shares);
  AppendHeterozygosity(out, fit.population, fit.testable, fit.heterozygosity);
  AppendTests(out, fit.testable, fit.chi_square, fit.exact, {});
  if (either) NoSexes(out);
  return outcome;
}

LocusOutcome XLinkedRow(Row& out, const LocusCounts& locus, const ExactOptions& options,
                        bool either) {
  XLinkedCounts counts;
  counts.allele_count = locus.allele_count;
  counts.males = locus.males;
  counts.females = locus.pairs;
  const AlleleShares shares = SharesOf(locus);
  int alleles_present = 0;
  for (int i = 1; i <= counts.allele_count; ++i) alleles_present += shares.copies[i] > 0 ? 1 : 0;
  // Two alleles are tested exactly at every size, as in the dialogue; more within the table's
  // budget.
  const ExactOptions locus_options =
      LocusOptions(counts, alleles_present <= 2 ? ExactOptions{} : options);
  const XLinkedFit fit = FitXLinked(counts, locus_options);
  LocusOutcome outcome;
  outcome.status = fit.males + fit.females == 0 ? LocusStatus::kEmpty
                   : fit.alleles_present < 2    ? LocusStatus::kMonomorphic
                   : fit.females == 0           ? LocusStatus::kNoFemales
                                                : LocusStatus::kTested;
  outcome.p_value = fit.exact.p_value;
  Tab(out);
  out += std::string_view(StatusText(outcome.status));
  if (either) Whole(out, fit.males + fit.females);
  Whole(out, fit.males);
  Whole(out, fit.females);
  AppendAlleles(out, locus, shares);
  AppendHeterozygosity(out, fit.females_only.population, fit.females_only.testable,
                       fit.females_only.heterozygosity);
  AppendTests(out, fit.testable, fit.chi_square, fit.exact, {});
  if (fit.females_only.testable) {
    Real(out, fit.females_only.exact.p_value);
  } else {
    NotAvailable(out);
  }
  const SexDifference sexes =
      fit.testable ? TestSexDifference(counts, options.enumeration_budget / kSexTableWork,
                                       locus_options.random_tables, locus_options.seed)
                   : SexDifference{};
  if (sexes.testable) {
    Real(out, sexes.exact.p_value);
  } else {
    NotAvailable(out);
  }
  return outcome;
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
  std::string row = leading + kLeadingColumns;
  if (layout != RowLayout::kXLinked) row += kAutosomalCounts;
  if (layout != RowLayout::kAutosomal) row += kXLinkedCounts;
  row += kFigureColumns;
  if (layout != RowLayout::kAutosomal) row += kXLinkedColumns;
  row += kAdjustmentColumns;
  return row;
}

ExactOptions TableExactOptions(int64_t random_tables) {
  ExactOptions options;
  options.enumeration_budget = kTableEnumerationBudget;
  options.random_tables = random_tables;
  // The random tables asked for are drawn, however long they take.
  options.work_budget = std::numeric_limits<int64_t>::max() / 4;
  return options;
}

LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options) {
  return AppendLocusRow(out, locus, line_number, options,
                        locus.x_linked ? RowLayout::kXLinked : RowLayout::kAutosomal);
}

LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options, RowLayout layout) {
  Row row(out);
  if (!locus.leading.empty()) row += locus.leading;
  AppendName(row, locus, line_number);
  const bool either = layout == RowLayout::kEither;
  LocusOutcome outcome;
  if (locus.too_many_alleles) {
    // Every column after the status, but for the adjustments that the caller adds.
    outcome.status = LocusStatus::kTooManyAlleles;
    Tab(row);
    row += std::string_view(StatusText(outcome.status));
    const std::string header = HeaderRow(layout);
    const auto columns = std::count(header.begin(), header.end(), '\t') + 1;
    for (auto i = 0; i < columns - 4; ++i) NotAvailable(row);
  } else if (locus.x_linked) {
    outcome = XLinkedRow(row, locus, options, either);
  } else {
    outcome = AutosomalRow(row, locus, options, either);
  }
  row += '\n';
  return outcome;
}
