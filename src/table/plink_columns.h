// The columns in the names and order of plink2's .hardy file (--columns plink), so that scripts
// written for it read the table mode's rows: the columns that both have come first, in plink2's
// order and under its names (#CHROM, ID, A1 the ALT allele, AX the REF, O(HET_A1), E(HET_A1), P
// the exact p, MIDP the mid-p), then the program's other columns in their own order, the q-value
// and the Bonferroni flag last. Pure: a header gives the order, the order moves a row's fields.
#ifndef HW_TABLE_PLINK_COLUMNS_H_
#define HW_TABLE_PLINK_COLUMNS_H_

#include <string>
#include <string_view>
#include <vector>

enum class ColumnNames { kOwn, kPlink };

struct ColumnOrder {
  std::vector<int> fields;  // the field of a row written at each place, from 0
  std::string header;       // the header row in that order, with its line end
};

// The plink2 order of the columns of `header` (a header row with its line end, its last two
// columns the adjustments, which stay last and are not in `fields`).
ColumnOrder PlinkColumnOrder(std::string_view header);

// Appends the fields of `row` (tab-separated, no line end) in `order`.
void AppendReordered(std::string& out, std::string_view row, const ColumnOrder& order);

#endif  // HW_TABLE_PLINK_COLUMNS_H_
