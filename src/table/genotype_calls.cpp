/*
 * Decides whether a variant counts as X-linked, and folds its tallied calls into the counts to
 * test. The answer of the first is what the second takes as `x_linked`, which settles where male,
 * female and haploid calls go.
 */
#include "table/genotype_calls.h"

#include "genetics/pair_order.h"

bool IsXLinked(std::string_view chromosome, int64_t position, PseudoautosomalRegions regions) {
  if (chromosome != "X" && chromosome != "chrX" && chromosome != "23") return false;
  // The regions' bounds, both included.
  struct Region {
    int64_t first;
    int64_t last;
  };
  static constexpr Region kGrch37[] = {{60'001, 2'699'520}, {154'931'044, 155'260'560}};
  static constexpr Region kGrch38[] = {{10'001, 2'781'479}, {155'701'383, 156'030'895}};
  // Without a build no region is cut out, so every position on X is X-linked.
  if (regions == PseudoautosomalRegions::kNone) return true;
  for (const Region& region : regions == PseudoautosomalRegions::kGrch37 ? kGrch37 : kGrch38) {
    if (position >= region.first && position <= region.last) return false;
  }
  return true;
}

// Calls of alleles numbered `allele_count` or higher are left out of every count, the missing ones
// included.
CallTally::Folded CallTally::Fold(int allele_count, bool x_linked) const {
  Folded folded;
  folded.missing = missing_;
  const int k = allele_count;
  const int unknown = static_cast<int>(SampleSex::kUnknown);
  const int male = static_cast<int>(SampleSex::kMale);
  const int female = static_cast<int>(SampleSex::kFemale);
  for (int a = 0; a < k; ++a) {
    for (int b = 0; b < k; ++b) {
      // On X an unknown sex with a diploid call counts with the females.
      const int64_t paired =
          x_linked ? diploid_[unknown][a][b] + diploid_[female][a][b]
                   : diploid_[unknown][a][b] + diploid_[male][a][b] + diploid_[female][a][b];
      const int low = a < b ? a : b;
      const int high = a < b ? b : a;
      // Both orders of a call share one cell: with two alleles, 0/1 and 1/0 both add to
      // PairPosition(1, 2, 2).
      folded.pairs[PairPosition(low + 1, high + 1, k)] += paired;
      if (!x_linked) continue;
      if (a == b) {
        folded.males[a + 1] += diploid_[male][a][a];
      } else {
        folded.male_heterozygous += diploid_[male][a][b];
      }
    }
    if (x_linked) {
      folded.males[a + 1] += haploid_[unknown][a] + haploid_[male][a];
      // A female has two copies of X, so her haploid call is incomplete.
      folded.missing += haploid_[female][a];
    } else {
      folded.missing += haploid_[unknown][a] + haploid_[male][a] + haploid_[female][a];
    }
  }
  return folded;
}
