// The loci of a count table (or a count file of PLINK or vcftools) as a LocusSource: the
// header is read when the source is opened, the lines after it in pieces that the workers
// read. Blank lines are passed over; a bad line is skipped with its reason.
#ifndef HW_TABLE_COUNT_TABLE_SOURCE_H_
#define HW_TABLE_COUNT_TABLE_SOURCE_H_

#include <memory>
#include <string>

#include "table/byte_source.h"
#include "table/locus_source.h"

struct SourceOpening {
  std::unique_ptr<LocusSource> source;  // null when the input is unusable
  std::string problem;                  // then: why, naming the file, without the program's name
};

// Reads the header from `bytes`; `file` is the input as messages name it.
SourceOpening OpenCountTable(ByteSource& bytes, const std::string& file);

#endif  // HW_TABLE_COUNT_TABLE_SOURCE_H_
