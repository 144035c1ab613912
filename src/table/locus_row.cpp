#include "table/locus_row.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "stats/equilibrium_fit.h"
#include "genetics/pair_order.h"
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

void Tab(std::string& out) { out += '\t'; }

void NotAvailable(std::string& out) {
  out += '\t';
  out += kNotAvailable;
}

void Real(std::string& out, double value) {
  out += '\t';
  AppendReal(out, value);
}

void Whole(std::string& out, int64_t value) {
  out += '\t';
  AppendWhole(out, value);
}

// The name as one field: a tab or a line end inside it (possible in comma-separated tables)
// would break the row, so they become blanks.
void AppendName(std::string& out, const LocusCounts& locus, int64_t line_number) {
  if (locus.name.empty() && locus.name_suffix.empty()) {
    out += "line";
    AppendWhole(out, line_number);
    return;
  }
  auto add = [&out](std::string_view text) {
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
void AppendAlleles(std::string& out, const LocusCounts& locus, const AlleleShares& shares) {
  const int k = locus.allele_count;
  Tab(out);
  for (int i = 1; i <= k; ++i) {
    if (i > 1) out += ',';
    out.append(locus.alleles[i]);
  }
  if (shares.total == 0) {
    NotAvailable(out);
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  const double total = static_cast<double>(shares.total);
  Tab(out);
  for (int i = 1; i <= k; ++i) {
    if (i > 1) out += ',';
    AppendReal(out, static_cast<double>(shares.copies[i]) / total);
  }
  if (k != 2) {
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  // Of two equally common alleles the second counts as the minor one.
  const int minor = shares.copies[1] < shares.copies[2] ? 1 : 2;
  Tab(out);
  out.append(locus.alleles[minor]);
  Real(out, static_cast<double>(shares.copies[minor]) / total);
}

// het_obs, het_exp, f of a (female) sample.
void AppendHeterozygosity(std::string& out, const AutosomalFit& fit) {
  if (fit.population == 0) {
    NotAvailable(out);
    NotAvailable(out);
    NotAvailable(out);
    return;
  }
  Real(out, fit.heterozygosity.observed);
  Real(out, fit.heterozygosity.expected);
  if (fit.testable) {
    Real(out, fit.heterozygosity.f);
  } else {
    NotAvailable(out);
  }
}

// chisq .. neglog10_p.
void AppendTests(std::string& out, bool tested, const ChiSquare& chi_square,
                 const ExactTest& exact) {
  if (!tested) {
    for (int i = 0; i < 10; ++i) NotAvailable(out);
    return;
  }
  Real(out, chi_square.statistic);
  Whole(out, chi_square.degrees_of_freedom);
  Real(out, chi_square.p_value);
  Real(out, exact.p_value);
  Tab(out);
  out += exact.method == ExactMethod::kEnumerated ? "enumerated" : "sampled";
  Real(out, exact.standard_error);
  // The mid-p, the one-sided p of a deficit and of an excess of heterozygotes, and -log10 p
  // from the logarithm of the sums: their figures come with the next tests of the library.
  for (int i = 0; i < 4; ++i) NotAvailable(out);
}

LocusOutcome AutosomalRow(std::string& out, const LocusCounts& locus) {
  AutosomalCounts counts;
  counts.allele_count = locus.allele_count;
  counts.genotypes = locus.pairs;
  const AutosomalFit fit = FitAutosomal(counts);
  LocusOutcome outcome;
  outcome.status = fit.population == 0 ? LocusStatus::kEmpty
                   : fit.testable      ? LocusStatus::kTested
                                       : LocusStatus::kMonomorphic;
  outcome.p_value = fit.exact.p_value;
  Tab(out);
  out += StatusText(outcome.status);
  Whole(out, fit.population);
  AppendAlleles(out, locus, SharesOf(locus));
  AppendHeterozygosity(out, fit);
  AppendTests(out, fit.testable, fit.chi_square, fit.exact);
  return outcome;
}

LocusOutcome XLinkedRow(std::string& out, const LocusCounts& locus) {
  XLinkedCounts counts;
  counts.allele_count = locus.allele_count;
  counts.males = locus.males;
  counts.females = locus.pairs;
  const XLinkedFit fit = FitXLinked(counts);
  LocusOutcome outcome;
  outcome.status = fit.males + fit.females == 0 ? LocusStatus::kEmpty
                   : fit.alleles_present < 2    ? LocusStatus::kMonomorphic
                   : fit.females == 0           ? LocusStatus::kNoFemales
                                                : LocusStatus::kTested;
  outcome.p_value = fit.exact.p_value;
  Tab(out);
  out += StatusText(outcome.status);
  Whole(out, fit.males);
  Whole(out, fit.females);
  AppendAlleles(out, locus, SharesOf(locus));
  AppendHeterozygosity(out, fit.females_only);
  AppendTests(out, fit.testable, fit.chi_square, fit.exact);
  if (fit.females_only.testable) {
    Real(out, fit.females_only.exact.p_value);
  } else {
    NotAvailable(out);
  }
  // The test of equal allele frequencies in the sexes comes with the next tests of the library.
  NotAvailable(out);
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
  }
  return "";
}

std::string HeaderRow(bool x_linked) {
  std::string row = kLeadingColumns;
  row += x_linked ? kXLinkedCounts : kAutosomalCounts;
  row += kFigureColumns;
  if (x_linked) row += kXLinkedColumns;
  row += kAdjustmentColumns;
  return row;
}

LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number) {
  AppendName(out, locus, line_number);
  const LocusOutcome outcome = locus.x_linked ? XLinkedRow(out, locus) : AutosomalRow(out, locus);
  out += '\n';
  return outcome;
}
