// The count files of the table mode: the program's own count tables, whose header names every
// genotype column by its alleles, and the files that PLINK 1.9 (.hwe), PLINK 2 (.hardy,
// .hardy.x) and vcftools (.hwe) write, recognised by their header lines. Pure: a header gives
// a layout or the reason why it is none; a line gives a locus, a line left aside, or the
// reason why it was skipped. Nothing here guesses a column from its position.
#ifndef HW_TABLE_COUNT_FORMATS_H_
#define HW_TABLE_COUNT_FORMATS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/genetic_arrays.h"
#include "stats/equilibrium_fit.h"
#include "table/locus_source.h"

// The largest count, and the largest number of individuals of a locus: the populations that
// the tests of the equilibrium are made for.
inline constexpr int64_t kLargestCount = 2147483647;

enum class InputFormat {
  kCountTable,    // a header of genotype names: A/A A/B B/B (or AA AB BB), males A/- B/-
  kPlink1Hwe,     // CHR SNP TEST A1 A2 GENO O(HET) E(HET) P
  kPlink2Hardy,   // #CHROM ID A1 AX HOM_A1_CT HET_A1_CT TWO_AX_CT ...
  kPlink2HardyX,  // #CHROM ID A1 AX FEMALE_HOM_A1_CT ... MALE_A1_CT MALE_AX_CT ...
  kVcftoolsHwe,   // CHR POS OBS(HOM1/HET/HOM2) ...
};

enum class Separator {
  kTab,
  kComma,
  kBlanks,  // runs of blanks and tabs; blanks at the ends of the line are ignored
};

// What one field of a line holds.
enum class FieldKind {
  kIgnored,
  kName,         // the locus name
  kNameSuffix,   // vcftools: the position, written after the chromosome and a colon
  kPair,         // the count of the pair genotype at `position`
  kMale,         // the count of the males of the allele at `position`
  kCountTriple,  // "a/b/c": the three pair counts of two alleles
  kAllele,       // the name of the allele at `position`, given on each line
  kTestGroup,    // PLINK 1.9 TEST: ALL, AFF, UNAFF...
};

struct Field {
  FieldKind kind = FieldKind::kIgnored;
  int position = 0;
  std::string label;  // the header's name of the field, for messages
};

struct TableLayout {
  InputFormat format = InputFormat::kCountTable;
  Separator separator = Separator::kBlanks;
  bool x_linked = false;
  int allele_count = 0;
  std::vector<std::string> allele_names;  // count tables: in the order the header names them
  std::vector<Field> fields;              // one per field of every line
};

struct HeaderReading {
  bool ok = false;
  TableLayout layout;
  std::string problem;  // when not ok
};

// The layout that the first line of a file announces. `line` has no line end.
HeaderReading ReadHeader(std::string_view line);

enum class LineOutcome {
  kLocus,
  kLeftAside,  // PLINK 1.9 rows of cases or controls alone: the whole sample has its own row
  kSkipped,    // bad: `problem` says why
};

struct LineReading {
  LineOutcome outcome = LineOutcome::kSkipped;
  LocusCounts locus;
  std::string problem;
};

// One line after the header; `line` has no line end and is not blank.
LineReading ReadLocusLine(const TableLayout& layout, std::string_view line);

// True for a line of blanks alone, which every format passes over.
bool IsBlankLine(std::string_view line);

#endif  // HW_TABLE_COUNT_FORMATS_H_
