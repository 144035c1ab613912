// The binary genotype files: a BCF gives the rows of the VCF it was made from, and a PLINK 1
// fileset, named by any of its three files or by their prefix, gives the counts it was written
// with, the sexes of chrX from its .fam; a fileset whose parts disagree is refused with the
// reason.
#include <gtest/gtest.h>
#include <htslib/hts.h>
#include <htslib/vcf.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "table/plink_fileset.h"
#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::Rows;
using table_test::TemporaryFile;

Outcome RunOn(const std::string& path, int threads = 1) {
  TableOptions options;
  options.path = path;
  options.threads = threads;
  return table_test::Run(options);
}

// The BCF of a VCF file, written by htslib (`mode` "wb" compressed, "wbu" not).
bool WriteBcf(const std::string& vcf, const std::string& bcf, const char* mode) {
  htsFile* in = hts_open(vcf.c_str(), "r");
  htsFile* out = hts_open(bcf.c_str(), mode);
  if (in == nullptr || out == nullptr) return false;
  bcf_hdr_t* header = bcf_hdr_read(in);
  bool ok = header != nullptr && bcf_hdr_write(out, header) == 0;
  bcf1_t* record = bcf_init();
  while (ok && bcf_read(in, header, record) == 0) ok = bcf_write(out, header, record) == 0;
  bcf_destroy(record);
  bcf_hdr_destroy(header);
  hts_close(in);
  return hts_close(out) == 0 && ok;
}

TEST(GenotypeBinaryTest, ABcfGivesTheRowsOfItsVcf) {
  std::string vcf =
      "##fileformat=VCFv4.2\n##contig=<ID=1>\n##contig=<ID=X>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int i = 0; i < 40; ++i) vcf += "\ts" + std::to_string(i);
  vcf += "\n";
  const char* calls[] = {"0/0", "0/1", "1/1", "./.", "1/2", "0|2", "0", "1"};
  for (int v = 0; v < 300; ++v) {
    vcf += (v < 200 ? "1\t" : "X\t") + std::to_string(v + 1) + "\tv" + std::to_string(v) + "\tA\t" +
           (v % 7 == 0    ? "C,G"
            : v % 50 == 0 ? "C,G,T,AA,AC"
                          : "C") +
           "\t.\t.\t.\tGT";
    for (int i = 0; i < 40; ++i) {
      const int pick = (v * 13 + i * 7) % (v % 7 == 0 ? 6 : 4);
      vcf += std::string("\t") + (v >= 200 && i < 15 ? calls[6 + (v + i) % 2] : calls[pick]);
    }
    vcf += "\n";
  }
  const TemporaryFile text(vcf, ".vcf");
  const Outcome from_vcf = RunOn(text.path());
  ASSERT_EQ(from_vcf.status, 0) << from_vcf.errors;
  for (const char* mode : {"wb", "wbu"}) {
    const TemporaryFile bcf("", ".bcf");
    ASSERT_TRUE(WriteBcf(text.path(), bcf.path(), mode));
    for (const int threads : {1, 3}) {
      const Outcome from_bcf = RunOn(bcf.path(), threads);
      EXPECT_EQ(from_bcf.status, 0) << from_bcf.errors;
      EXPECT_EQ(from_bcf.output, from_vcf.output) << mode << ", threads " << threads;
    }
  }
}

class PlinkFiles {
 public:
  PlinkFiles() {
    prefix_ = table_test::TemporaryDirectory() + "/hw-bed-test-XXXXXX";
    EXPECT_NE(mkdtemp(prefix_.data()), nullptr);
    directory_ = prefix_;
    prefix_ += "/set";
  }
  PlinkFiles(const PlinkFiles&) = delete;
  PlinkFiles& operator=(const PlinkFiles&) = delete;
  ~PlinkFiles() { std::system(("rm -rf '" + directory_ + "'").c_str()); }
  const std::string& prefix() const { return prefix_; }

 private:
  std::string directory_;
  std::string prefix_;
};

TEST(GenotypeBinaryTest, APlinkFilesetGivesItsCounts) {
  std::vector<plink_fileset::Locus> loci(3);
  loci[0].id = "mn";  // MN blood groups, over 1,003 samples (3 missing)
  loci[0].first_homozygotes = 298;
  loci[0].heterozygotes = 489;
  loci[0].second_homozygotes = 213;
  loci[1].id = "rare";
  loci[1].first_homozygotes = 990;
  loci[1].heterozygotes = 10;
  loci[2].id = "x";
  loci[2].chromosome = "X";
  loci[2].first_homozygotes = 300;
  loci[2].heterozygotes = 200;
  loci[2].second_homozygotes = 100;
  loci[2].first_males = 250;
  loci[2].second_males = 150;
  const PlinkFiles files;
  ASSERT_TRUE(plink_fileset::Write(files.prefix(), 400, 603, loci));
  const Outcome outcome = RunOn(files.prefix() + ".bed");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.Text(0, "ID"), "mn");
  EXPECT_EQ(rows.Text(0, "REF"), "G");  // the .bim's second allele, as PLINK 2 reads it
  EXPECT_EQ(rows.Text(0, "ALT"), "A");
  EXPECT_EQ(rows.Text(0, "n"), "1000");
  EXPECT_EQ(rows.Text(0, "missing"), "3");
  EXPECT_NEAR(rows.Number(0, "p_exact"), 0.6557, 5e-5);
  EXPECT_EQ(rows.Text(0, "p_mid"), "0.633097");
  EXPECT_EQ(rows.Text(1, "n"), "1000");
  EXPECT_EQ(rows.Text(2, "males"), "400");
  EXPECT_EQ(rows.Text(2, "females"), "600");
  EXPECT_EQ(rows.Text(2, "missing"), "3");
  EXPECT_EQ(rows.Text(2, "male_het"), "0");
  EXPECT_EQ(rows.Text(2, "frequencies"), "0.34375,0.65625");  // G: (150 + 2*100 + 200) / 1600
  // Any of the three names, or the prefix, names the fileset; more threads, the same bytes.
  for (const std::string name : {".bim", ".fam", ""}) {
    EXPECT_EQ(RunOn(files.prefix() + name, 4).output, outcome.output) << name;
  }
}

// The .bed's calls are counted a word of 32 samples at a time in fields that must not overflow,
// on X each sex's under its mask: every size around the word and its groups gives the counts of
// a plain loop over the samples, for calls mixed within words and for a variant whose every call
// is the same, among samples of either sex or none.
TEST(GenotypeBinaryTest, EveryNumberOfSamplesGivesTheCountsOfItsCalls) {
  for (const int64_t samples : {1, 31, 32, 33, 95, 96, 97, 2015, 2016, 2017, 2048, 6050}) {
    const PlinkFiles files;
    const std::size_t bytes = static_cast<std::size_t>((samples + 3) / 4);
    // The mixed calls, the same call, and the mixed calls again on X.
    std::vector<std::vector<unsigned char>> variants(3, std::vector<unsigned char>(bytes));
    std::vector<std::array<int64_t, 4>> expected(2);
    // On X: each sex's calls by code (0 unknown, 1 male, 2 female).
    std::array<std::array<int64_t, 4>, 3> x_calls{};
    std::vector<int> sexes;
    uint64_t state = static_cast<uint64_t>(samples);
    for (int64_t s = 0; s < samples; ++s) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const unsigned mixed = static_cast<unsigned>(state >> 62);
      // Mostly males and females, a few of no sex.
      const unsigned draw = static_cast<unsigned>(state >> 56) & 15;
      sexes.push_back(draw == 0 ? 0 : draw < 8 ? 1 : 2);
      const int shift = static_cast<int>(2 * (s % 4));
      const std::size_t at = static_cast<std::size_t>(s / 4);
      variants[0][at] = static_cast<unsigned char>(variants[0][at] | (mixed << shift));
      variants[1][at] = static_cast<unsigned char>(variants[1][at] | (3u << shift));
      variants[2][at] = variants[0][at];
      ++expected[0][mixed];
      ++expected[1][3];
      ++x_calls[static_cast<std::size_t>(sexes.back())][mixed];
    }
    {
      std::FILE* fam = std::fopen((files.prefix() + ".fam").c_str(), "w");
      for (int64_t s = 0; s < samples; ++s) {
        std::fprintf(fam, "f s%lld 0 0 %d -9\n", (long long)s, sexes[static_cast<std::size_t>(s)]);
      }
      std::fclose(fam);
      std::FILE* bim = std::fopen((files.prefix() + ".bim").c_str(), "w");
      std::fputs("1\tmixed\t0\t100\tA\tG\n1\tsame\t0\t200\tA\tG\nX\tx\t0\t300\tA\tG\n", bim);
      std::fclose(bim);
      std::FILE* bed = std::fopen((files.prefix() + ".bed").c_str(), "wb");
      std::fwrite("\x6c\x1b\x01", 1, 3, bed);
      for (const auto& variant : variants) std::fwrite(variant.data(), 1, bytes, bed);
      std::fclose(bed);
    }
    const Outcome outcome = RunOn(files.prefix() + ".bed");
    ASSERT_EQ(outcome.status, 0) << samples << ": " << outcome.errors;
    const Rows rows(outcome.output);
    ASSERT_EQ(rows.size(), 3u) << samples;
    for (std::size_t v = 0; v < 2; ++v) {
      // Code 01 is missing, 10 heterozygous, 11 homozygous for G (the first allele of a row).
      const std::array<int64_t, 4>& codes = expected[v];
      const int64_t n = samples - codes[1];
      EXPECT_EQ(rows.Text(v, "n"), std::to_string(n)) << samples << " " << v;
      EXPECT_EQ(rows.Text(v, "missing"), std::to_string(codes[1])) << samples << " " << v;
      if (n == 0) continue;
      EXPECT_NEAR(rows.Number(v, "het_obs"), static_cast<double>(codes[2]) / n, 1e-6)
          << samples << " " << v;
      EXPECT_NEAR(std::strtod(rows.Text(v, "frequencies").c_str(), nullptr),
                  static_cast<double>(2 * codes[3] + codes[2]) / (2.0 * n), 1e-6)
          << samples << " " << v;
    }
    // On X a male's homozygous call is his one allele and his heterozygous call is counted
    // apart; a sample of no sex is missing.
    const std::array<int64_t, 4>& males = x_calls[1];
    const std::array<int64_t, 4>& females = x_calls[2];
    const int64_t unknown = x_calls[0][0] + x_calls[0][1] + x_calls[0][2] + x_calls[0][3];
    const int64_t tested_males = males[0] + males[3];
    const int64_t tested_females = females[0] + females[2] + females[3];
    EXPECT_EQ(rows.Text(2, "males"), std::to_string(tested_males)) << samples;
    EXPECT_EQ(rows.Text(2, "females"), std::to_string(tested_females)) << samples;
    EXPECT_EQ(rows.Text(2, "missing"), std::to_string(males[1] + females[1] + unknown)) << samples;
    EXPECT_EQ(rows.Text(2, "male_het"), std::to_string(males[2])) << samples;
    const int64_t copies = tested_males + 2 * tested_females;
    if (copies == 0) continue;
    EXPECT_NEAR(
        std::strtod(rows.Text(2, "frequencies").c_str(), nullptr),
        static_cast<double>(males[3] + 2 * females[3] + females[2]) / static_cast<double>(copies),
        1e-6)
        << samples;
  }
}

TEST(GenotypeBinaryTest, AFilesetWhosePartsDisagreeIsRefused) {
  std::vector<plink_fileset::Locus> loci(2);
  loci[0].id = "a";
  loci[0].heterozygotes = 10;
  loci[1].id = "b";
  loci[1].heterozygotes = 10;
  const PlinkFiles files;
  ASSERT_TRUE(plink_fileset::Write(files.prefix(), 0, 10, loci));
  const std::string bed = files.prefix() + ".bed";
  // Two variants of ten samples: 3 bytes each after the 3 of the magic.
  ASSERT_EQ(truncate(bed.c_str(), 3 + 3 + 2), 0);
  const Outcome cut = RunOn(bed);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.errors.find(".bed ends inside variant 2 of the .bim"), std::string::npos)
      << cut.errors;
  ASSERT_EQ(truncate(bed.c_str(), 3 + 3 * 3), 0);
  const Outcome longer = RunOn(bed);
  EXPECT_EQ(longer.status, 1);
  EXPECT_NE(longer.errors.find("12 bytes where the 2 variants of the .bim and the 10 samples of "
                               "the .fam take 9"),
            std::string::npos)
      << longer.errors;
  std::FILE* file = std::fopen(bed.c_str(), "r+b");
  std::fputs("ab", file);
  std::fclose(file);
  const Outcome foreign = RunOn(bed);
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.errors.find("not a PLINK 1 .bed file"), std::string::npos) << foreign.errors;
}

}  // namespace
