// One row of the table mode's output: the tests of the equilibrium of one locus, as
// tab-separated text. Pure; the same counts give the same bytes on every platform. The last
// two columns (the Benjamini-Hochberg q-value and the Bonferroni flag) need every locus and are
// added by the caller once the whole input has been read.
#ifndef HW_TABLE_LOCUS_ROW_H_
#define HW_TABLE_LOCUS_ROW_H_

#include <cstdint>
#include <string>

#include "stats/fit_types.h"
#include "table/count_formats.h"

// What a row says in its status column.
enum class LocusStatus {
  kTested,
  kEmpty,           // nobody counted
  kMonomorphic,     // one allele occurs: nothing to test
  kNoFemales,       // X-linked without females: the males alone fit any frequencies
  kTooManyAlleles,  // a variant of more alleles than the tests take
};

const char* StatusText(LocusStatus status);

struct LocusOutcome {
  LocusStatus status = LocusStatus::kEmpty;
  double p_value = 1;  // the exact p that the adjustments use; meaningful when tested
};

// The header row of an autosomal or an X-linked table, with its line end.
std::string HeaderRow(bool x_linked);
// The header row of a layout, after the leading columns' names.
std::string HeaderRow(RowLayout layout, const std::string& leading = "");

// The exact tests of the table mode: far below the dialogue's second for loci of three or more
// alleles (enumeration where it is small, else `random_tables` random tables, seeded from the
// locus's own counts), so that a table of many such loci runs in minutes, not hours.
inline constexpr int64_t kTableEnumerationBudget = 5'000'000;  // about 10 ms
inline constexpr int64_t kTableRandomTables = 10'000;
ExactOptions TableExactOptions(int64_t random_tables = kTableRandomTables);

// Appends the row of `locus` without the last two columns, ending in a line end. A locus
// without a name is named after its line in the input, `line_number`. `options` govern the
// exact tests of three or more alleles (see TableExactOptions); two alleles are always exact.
LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options = TableExactOptions());
// The same in the columns of `layout`, after the locus's leading fields.
LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number,
                            const ExactOptions& options, RowLayout layout);

// The text of a figure that a row does not have.
inline constexpr char kNotAvailable[] = "NA";

#endif  // HW_TABLE_LOCUS_ROW_H_
