// The seam between an input and the table mode's run: a LocusSource cuts its input into pieces
// on the one reading thread, in input order, and a worker turns each piece into loci, each with
// its name fields and its counts, handed to a LocusSink in order. Sources of every kind (count
// tables, genotype files) feed the same workers, rows, adjustments and writer, and so give the
// same bytes on any number of threads. A source reads pieces with no state shared between
// workers: ReadLoci is const and may run on many pieces at once.
#ifndef HW_TABLE_LOCUS_SOURCE_H_
#define HW_TABLE_LOCUS_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "stats/fit_types.h"

// The counts of one locus, in the program's pair order. The views point into the piece (or the
// source) and live as long as it does. Names are given as the input has them: the row escapes
// what is not printable.
struct LocusCounts {
  std::string_view name;         // empty when the input names no locus
  std::string_view name_suffix;  // written after the name and a colon when not empty
  bool x_linked = false;
  int allele_count = 0;
  Positions<std::string_view, MaxAlleles> alleles;
  TGenotypeTallies pairs;  // females, for an X-linked locus
  TAlleleTallies males;
  // Genotype files: the fields that lead the row, each followed by a tab, and a variant of more
  // alleles than a test takes (its row says so, with no counts).
  std::string_view leading;
  bool too_many_alleles = false;
};

// The columns of the rows: those of an autosomal or of an X-linked count table, or, for a
// genotype file whose variants may be of either kind, both: n and the males and females, the
// X-linked columns too, NA where a locus has none.
enum class RowLayout { kAutosomal, kXLinked, kEither };

// A piece of the input, as the reading thread hands it to a worker.
struct InputPiece {
  int64_t first_line = 1;  // the number of its first line or record, which messages name
  std::string bytes;       // what the source reads its loci from
  std::string problem;     // not empty: the source refused the piece's one line as it read it
};

// What becomes of the loci of one piece, in the order they are handed over; the `line` is the
// number that a row without a name and a message take.
class LocusSink {
 public:
  virtual void Locus(const LocusCounts& locus, int64_t line) = 0;  // tested, its row written
  virtual void LeftAside() = 0;  // counted apart (PLINK 1.9 rows of cases or controls alone)
  virtual void Skip(int64_t line, std::string_view problem) = 0;  // said, counted, no row

 protected:
  ~LocusSink() = default;
};

enum class PieceRead {
  kPiece,
  kEnd,     // the input has no more
  kFailed,  // a read failed: problem() says why
};

class LocusSource {
 public:
  virtual ~LocusSource() = default;

  // The columns of the rows (the header row depends on it).
  virtual RowLayout row_layout() const = 0;
  // The names of the columns that LocusCounts::leading fills, each followed by a tab.
  virtual std::string leading_header() const { return ""; }
  // Rows come in runs of this many, one for each group of samples, whose adjustments are made
  // within the group: row i is of group i modulo the count.
  virtual int row_groups() const { return 1; }
  // A line to say before the rows (without the program's name), or nothing.
  virtual std::string note() const { return ""; }
  // On the reading thread: the next piece, about `bytes` bytes of input (at least one locus).
  virtual PieceRead Next(std::size_t bytes, InputPiece& piece) = 0;
  // On a worker: the loci of a piece handed out by Next, to `sink` in order.
  virtual void ReadLoci(const InputPiece& piece, LocusSink& sink) const = 0;
  // The bytes taken from the input descriptor so far, for the progress line.
  virtual int64_t bytes_read() const = 0;
  // Why Next failed, without the program's name.
  virtual std::string problem() const = 0;
  // The bytes of a piece that keep a worker busy about as long as any other piece does: fewer
  // for loci whose tests are slow, so that they spread over the threads.
  virtual std::size_t piece_bytes() const = 0;
};

#endif  // HW_TABLE_LOCUS_SOURCE_H_
