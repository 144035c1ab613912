// The genotype calls of one variant of a genotype file, tallied into the counts that a row
// tests: diploid and haploid calls by sample and sex, then folded by the variant's inheritance.
// On the X chromosome outside its pseudo-autosomal regions a male is haploid: his homozygous
// diploid call (as PLINK and some callers write it) is his one allele, his heterozygous call is
// counted apart, and a sample of unknown sex is male when the call is haploid. Elsewhere a
// haploid call, like any call with a missing allele, is missing. Pure and cheap: a call costs
// one increment.
#ifndef HW_TABLE_GENOTYPE_CALLS_H_
#define HW_TABLE_GENOTYPE_CALLS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "genetics/genetic_arrays.h"
#include "table/locus_source.h"

enum class SampleSex : uint8_t { kUnknown = 0, kMale = 1, kFemale = 2 };

// The pseudo-autosomal regions of X, by the genome build of the positions.
enum class PseudoautosomalRegions { kNone, kGrch37, kGrch38 };

// Whether a variant at `position` of `chromosome` is inherited X-linked: on X (named X, chrX or
// 23) and outside the pseudo-autosomal regions.
bool IsXLinked(std::string_view chromosome, int64_t position, PseudoautosomalRegions regions);

// The calls of one variant among the samples of one group, alleles numbered from 0.
class CallTally {
 public:
  static constexpr int kAlleles = MaxAlleles;

  void Diploid(int first, int second, SampleSex sex) {
    ++diploid_[static_cast<int>(sex)][first][second];
  }
  void Haploid(int allele, SampleSex sex) { ++haploid_[static_cast<int>(sex)][allele]; }
  void Missing() { ++missing_; }

  // The counts of a variant of `allele_count` alleles (at most kAlleles), X-linked or not.
  struct Folded {
    TGenotypeTallies pairs;  // females, when X-linked
    TAlleleTallies males;
    int64_t missing = 0;
    int64_t male_heterozygous = 0;  // X-linked: counted apart, in no test
  };
  Folded Fold(int allele_count, bool x_linked) const;

 private:
  using Square = std::array<std::array<int64_t, kAlleles>, kAlleles>;
  std::array<Square, 3> diploid_{};
  std::array<std::array<int64_t, kAlleles>, 3> haploid_{};
  int64_t missing_ = 0;
};

// The status of a variant of more alleles than the tests take.
inline constexpr char kTooManyAllelesStatus[] = "more-than-5-alleles";

#endif  // HW_TABLE_GENOTYPE_CALLS_H_
