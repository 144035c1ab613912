// The genotype files of the table mode as LocusSources: VCF (plain or compressed), BCF and
// PLINK 1 binary filesets. Each variant is one locus (one per group with --groups), its counts
// tallied from the calls, its row led by the variant's CHROM, POS, ID, REF and ALT and by its
// missing calls and males' heterozygous calls. Reading streams: a piece holds whole variants,
// and memory does not grow with the number of variants or of samples beyond one piece each.
#ifndef HW_TABLE_GENOTYPE_SOURCE_H_
#define HW_TABLE_GENOTYPE_SOURCE_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/byte_source.h"
#include "table/count_table_source.h"
#include "table/genotype_calls.h"

struct GenotypeSettings {
  std::string sex_path;     // --sex: empty for none
  std::string groups_path;  // --groups: empty for none
  PseudoautosomalRegions regions = PseudoautosomalRegions::kNone;
};

// Whether the first bytes of a text input are those of a VCF file.
bool LooksLikeVcf(std::string_view head);

// Reads the VCF header from `bytes` up to its #CHROM line; `file` is the input as messages name it.
SourceOpening OpenVcf(ByteSource& bytes, const std::string& file, const GenotypeSettings& settings);

// Reads the header of the BCF file that `bytes` has opened.
SourceOpening OpenBcf(ByteSource& bytes, const std::string& file, const GenotypeSettings& settings);

// The prefix of the PLINK fileset that `path` names (prefix.bed, .bim or .fam, or the prefix
// itself when no such file exists and prefix.bed does); empty when it names none.
std::string PlinkPrefix(const std::string& path);

// Reads the .fam of the fileset and opens its .bed and .bim.
SourceOpening OpenPlinkFileset(const std::string& prefix, const GenotypeSettings& settings);

// The samples' groups of --groups, or one group of every sample without it. Each variant gives
// one row a group, in the groups' order; `bins` gives each sample its group's tally, or the
// one past the last for a sample that the file leaves out.
struct Grouping {
  std::vector<std::string> names;  // empty without --groups
  std::vector<int> bins;
  int64_t left_out = 0;
  int count() const { return names.empty() ? 1 : static_cast<int>(names.size()); }
  // A tally for each group and one for the samples left out.
  std::vector<CallTally> Tallies() const { return std::vector<CallTally>(count() + 1); }
};

// Reads the --groups file of `settings` for `samples`; empty, or why not ("FILE:LINE: ...").
std::string ReadGrouping(const GenotypeSettings& settings, const std::vector<std::string>& samples,
                         Grouping& grouping);

// The columns that lead a genotype file's rows, each followed by a tab: CHROM POS ID REF ALT,
// the group with --groups, the missing calls and the males' heterozygous calls.
std::string GenotypeLeadingColumns(const Grouping& grouping);

// The leading fields of a variant's row in `group` from its CHROM, POS, ID, REF and ALT and its
// tally: the missing calls, and the males' heterozygous calls of an X-linked variant (else NA).
void SetLeading(std::string& leading, const std::string_view (&fields)[5], const Grouping& grouping,
                int group, const CallTally::Folded& folded, bool x_linked, bool too_many_alleles);

// What a source says before its rows: the samples that --groups leaves out, if any.
std::string GroupingNote(const GenotypeSettings& settings, const Grouping& grouping);

// What the readers of genotype files share: the settings, the samples' sexes and groups, and
// the columns that these give the rows.
class GenotypeSource : public LocusSource {
 public:
  explicit GenotypeSource(GenotypeSettings settings) : settings_(std::move(settings)) {}

  RowLayout row_layout() const override { return RowLayout::kEither; }
  std::string leading_header() const override { return GenotypeLeadingColumns(grouping_); }
  int row_groups() const override { return grouping_.count(); }
  std::string note() const override { return GroupingNote(settings_, grouping_); }

 protected:
  // The sexes of `samples` (`file_sexes` as the genotype file gives them, unknown where it gives
  // none, or those of --sex) and their groups; empty, or why not.
  std::string ReadSamples(const std::vector<std::string>& samples,
                          std::vector<SampleSex> file_sexes = {});

  GenotypeSettings settings_;
  std::vector<SampleSex> sexes_;
  Grouping grouping_;
};

// The sexes that the --sex file at `path` gives `samples`; empty, or why not ("FILE:LINE: ...").
std::string ReadSexFile(const std::string& path, const std::vector<std::string>& samples,
                        std::vector<SampleSex>& sexes);

#endif  // HW_TABLE_GENOTYPE_SOURCE_H_
