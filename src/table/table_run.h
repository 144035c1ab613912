// The table mode: reads a count table (or a count file of PLINK or vcftools), tests every
// locus, and writes one tab-separated row per locus to the output, every error and a summary
// to the error output (on a terminal, a view of the rows' essential columns in their place:
// terminal_view.h). No terminal setting is touched. The loci are spread over threads; the output is
// in input order and byte for byte the same for any number of threads. Memory stays bounded
// apart from 16 bytes a locus for the adjustments: the rows wait in a spool (a temporary file
// once they outgrow a few megabytes) until the last locus has been tested. Every kind of input
// comes in through one seam, a LocusSource (locus_source.h): the run hands its pieces to the
// workers (locus_workers.h), spools their rows (row_spool.h) and writes them (row_output.h).
#ifndef HW_TABLE_TABLE_RUN_H_
#define HW_TABLE_TABLE_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/genotype_calls.h"
#include "table/locus_row.h"
#include "table/plink_columns.h"

// What the output shows: the rows, or on a terminal the view of their essential columns.
enum class TableView {
  kAuto,      // the view when the output is a terminal, else the rows
  kRows,      // every column of every locus, tab-separated
  kTerminal,  // terminal_view.h
};

struct TableOptions {
  std::string path;     // empty or "-": standard input
  double level = 0.05;  // the significance level of the summary and the Bonferroni flag
  int threads = 0;      // 0: AvailableProcessors()
  // The random tables of an exact test of three or more alleles too large to enumerate.
  int64_t random_tables = kTableRandomTables;
  // Genotype files: the samples' sexes (--sex FILE), and the pseudo-autosomal regions of X.
  std::string sex_path;
  // Genotype files: the samples' groups (--groups FILE), each tested and adjusted on its own.
  std::string groups_path;
  // --columns plink: the columns that plink2's .hardy has too first, under its names.
  ColumnNames columns = ColumnNames::kOwn;
  PseudoautosomalRegions regions = PseudoautosomalRegions::kNone;
  // Rows held in memory before the spool moves to a temporary file (tests make it small). Past
  // a few MB the file costs no more than the fresh pages that would hold the rows, and a large
  // run's rows go to the file anyway: more memory only adds pages to zero.
  std::size_t spool_memory = std::size_t{2} << 20;
  TableView view = TableView::kAuto;
  int screen_rows = 0;  // the view's terminal rows; 0: as the terminal says (24 if it says none)
};

struct TableStreams {
  int input = 0;  // read when `path` names standard input
  int output = 1;
  int errors = 2;
};

// Exit statuses: every line read (0), some line skipped or the input unusable (1).
inline constexpr int kTableLineSkippedStatus = 1;

// The run's status. The standard descriptors that `streams` name are open: main() has put
// /dev/null on any that was closed (system/descriptors.h), so the spool's file takes none.
int RunTable(const TableOptions& options, const TableStreams& streams = {});

// The processors this process may run on (its affinity), at least 1 and at most 64.
int AvailableProcessors();

#endif  // HW_TABLE_TABLE_RUN_H_
