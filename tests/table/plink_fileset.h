// A PLINK 1 binary fileset (.bed, .bim, .fam) with given genotype counts per locus, for
// comparisons with plink2 in the tests and the benchmark. The .bed format: the magic bytes
// 0x6c 0x1b, 0x01 for one variant after another, and 2 bits per sample from the low bits up:
// 00 homozygous for the .bim's first allele, 10 heterozygous, 11 homozygous for the second,
// 01 missing. Samples beyond a locus's counts are missing.
#ifndef HW_TESTS_TABLE_PLINK_FILESET_H_
#define HW_TESTS_TABLE_PLINK_FILESET_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plink_fileset {

struct Locus {
  std::string chromosome = "1";  // "X" for an X-linked locus
  std::string id;
  // Autosomal: over all samples. X-linked: the females' genotypes, over the females.
  int64_t first_homozygotes = 0;
  int64_t heterozygotes = 0;
  int64_t second_homozygotes = 0;
  // X-linked: the males of each allele, over the males.
  int64_t first_males = 0;
  int64_t second_males = 0;
};

enum Code : unsigned char { kFirst = 0, kMissing = 1, kHeterozygous = 2, kSecond = 3 };

// Sets samples [begin, end) of a variant's bytes to `code`.
inline void SetRun(std::vector<unsigned char>& row, int64_t begin, int64_t end, Code code) {
  auto set_one = [&row, code](int64_t sample) {
    unsigned char& byte = row[static_cast<std::size_t>(sample / 4)];
    const int shift = static_cast<int>(2 * (sample % 4));
    byte = static_cast<unsigned char>((byte & ~(3u << shift)) |
                                      (static_cast<unsigned>(code) << shift));
  };
  while (begin < end && begin % 4 != 0) set_one(begin++);
  while (end > begin && end % 4 != 0) set_one(--end);
  if (begin < end) {
    std::memset(row.data() + begin / 4, code * 0x55, static_cast<std::size_t>((end - begin) / 4));
  }
}

// Writes prefix.bed, .bim and .fam: `males` male samples, then `females` female ones. False
// when a file cannot be written.
inline bool Write(const std::string& prefix, int64_t males, int64_t females,
                  const std::vector<Locus>& loci) {
  if (males < 0 || females < 0) return false;
  const int64_t samples = males + females;
  std::FILE* fam = std::fopen((prefix + ".fam").c_str(), "w");
  std::FILE* bim = std::fopen((prefix + ".bim").c_str(), "w");
  std::FILE* bed = std::fopen((prefix + ".bed").c_str(), "wb");
  if (fam == nullptr || bim == nullptr || bed == nullptr) return false;
  for (int64_t i = 0; i < samples; ++i) {
    std::fprintf(fam, "f%lld s%lld 0 0 %d -9\n", static_cast<long long>(i),
                 static_cast<long long>(i), i < males ? 1 : 2);
  }
  const unsigned char magic[] = {0x6c, 0x1b, 0x01};
  std::fwrite(magic, 1, sizeof magic, bed);
  std::vector<unsigned char> row(static_cast<std::size_t>((samples + 3) / 4));
  int64_t position = 0;
  for (const Locus& locus : loci) {
    std::fprintf(bim, "%s\t%s\t0\t%lld\tA\tG\n", locus.chromosome.c_str(), locus.id.c_str(),
                 static_cast<long long>(++position));
    std::fill(row.begin(), row.end(), static_cast<unsigned char>(kMissing * 0x55));
    const bool x_linked = locus.chromosome == "X";
    int64_t at = 0;
    if (x_linked) {
      SetRun(row, at, at + locus.first_males, kFirst);
      at += locus.first_males;
      SetRun(row, at, at + locus.second_males, kSecond);
      at = males;
    }
    SetRun(row, at, at + locus.first_homozygotes, kFirst);
    at += locus.first_homozygotes;
    SetRun(row, at, at + locus.heterozygotes, kHeterozygous);
    at += locus.heterozygotes;
    SetRun(row, at, at + locus.second_homozygotes, kSecond);
    std::fwrite(row.data(), 1, row.size(), bed);
  }
  const bool written = std::ferror(bed) == 0 && std::ferror(bim) == 0 && std::ferror(fam) == 0;
  return (std::fclose(fam) == 0) & (std::fclose(bim) == 0) & (std::fclose(bed) == 0) & written;
}

}  // namespace plink_fileset

#endif  // HW_TESTS_TABLE_PLINK_FILESET_H_
