// One row of the table mode's output: the tests of the equilibrium of one locus, as
// tab-separated text. Pure; the same counts give the same bytes on every platform. The last
// two columns (the Benjamini-Hochberg q-value and the Bonferroni flag) need every locus and are
// added by the caller once the whole input has been read.
#ifndef HW_TABLE_LOCUS_ROW_H_
#define HW_TABLE_LOCUS_ROW_H_

#include <cstdint>
#include <string>

#include "table/count_formats.h"

// What a row says in its status column.
enum class LocusStatus {
  kTested,
  kEmpty,        // nobody counted
  kMonomorphic,  // one allele occurs: nothing to test
  kNoFemales,    // X-linked without females: the males alone fit any frequencies
};

const char* StatusText(LocusStatus status);

struct LocusOutcome {
  LocusStatus status = LocusStatus::kEmpty;
  double p_value = 1;  // the exact p that the adjustments use; meaningful when tested
};

// The header row of an autosomal or an X-linked table, with its line end.
std::string HeaderRow(bool x_linked);

// Appends the row of `locus` without the last two columns, ending in a line end. A locus
// without a name is named after its line in the input, `line_number`.
LocusOutcome AppendLocusRow(std::string& out, const LocusCounts& locus, int64_t line_number);

// The text of a figure that a row does not have.
inline constexpr char kNotAvailable[] = "NA";

#endif  // HW_TABLE_LOCUS_ROW_H_
