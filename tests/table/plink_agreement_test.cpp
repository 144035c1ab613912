// The table mode beside plink2 on the same loci: plink2 tests a PLINK fileset written here and
// writes its .hardy and .hardy.x files; the table mode reads their counts and must give the
// p-values that plink2 printed. Skipped where plink2 is not installed (the published figures
// of table_run_test.cpp still run).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "table/plink_fileset.h"
#include "table/table_files.h"

namespace {

using plink_fileset::Locus;

bool Plink2Present() { return std::system("plink2 --version >/dev/null 2>&1") == 0; }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class PlinkDirectory {
 public:
  PlinkDirectory() {
    path_ = table_test::TemporaryDirectory() + "/hw-plink-test-XXXXXX";
    EXPECT_NE(mkdtemp(path_.data()), nullptr);
  }
  PlinkDirectory(const PlinkDirectory&) = delete;
  PlinkDirectory& operator=(const PlinkDirectory&) = delete;
  ~PlinkDirectory() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr int64_t kMales = 400;
constexpr int64_t kFemales = 600;

std::vector<Locus> Loci() {
  std::vector<Locus> loci;
  auto autosomal = [&loci](int64_t a, int64_t h, int64_t b) {
    Locus locus;
    locus.id = "a" + std::to_string(loci.size());
    locus.first_homozygotes = a;
    locus.heterozygotes = h;
    locus.second_homozygotes = b;
    loci.push_back(locus);
  };
  auto x_linked = [&loci](int64_t m1, int64_t m2, int64_t a, int64_t h, int64_t b) {
    Locus locus;
    locus.chromosome = "X";
    locus.id = "x" + std::to_string(loci.size());
    locus.first_males = m1;
    locus.second_males = m2;
    locus.first_homozygotes = a;
    locus.heterozygotes = h;
    locus.second_homozygotes = b;
    loci.push_back(locus);
  };
  // Near equilibrium, far from it both ways, rare alleles and small samples.
  autosomal(298, 489, 213);
  autosomal(36, 48, 16);
  autosomal(0, 100, 0);
  autosomal(50, 0, 50);
  autosomal(99, 1, 0);
  autosomal(1, 2, 1);
  autosomal(0, 3, 0);
  autosomal(400, 200, 400);
  autosomal(10, 300, 690);
  autosomal(5, 990, 5);
  autosomal(2, 0, 998);
  autosomal(0, 0, 1000);
  x_linked(30, 70, 36, 48, 16);
  x_linked(60, 40, 36, 48, 16);
  x_linked(200, 200, 150, 300, 150);
  x_linked(10, 390, 1, 20, 579);
  x_linked(0, 400, 0, 1, 599);
  x_linked(400, 0, 0, 600, 0);
  std::mt19937_64 random(3);
  for (int i = 0; i < 60; ++i) {
    const int64_t n = 1 + static_cast<int64_t>(random() % 1000);
    const int64_t a = static_cast<int64_t>(random() % static_cast<uint64_t>(n + 1));
    const int64_t h = static_cast<int64_t>(random() % static_cast<uint64_t>(n - a + 1));
    autosomal(a, h, n - a - h);
  }
  for (int i = 0; i < 30; ++i) {
    const int64_t m1 = static_cast<int64_t>(random() % (kMales + 1));
    const int64_t f = 1 + static_cast<int64_t>(random() % kFemales);
    const int64_t a = static_cast<int64_t>(random() % static_cast<uint64_t>(f + 1));
    const int64_t h = static_cast<int64_t>(random() % static_cast<uint64_t>(f - a + 1));
    x_linked(m1, static_cast<int64_t>(random() % static_cast<uint64_t>(kMales - m1 + 1)), a, h,
             f - a - h);
  }
  // plink2 wants each chromosome's variants together.
  std::stable_partition(loci.begin(), loci.end(),
                        [](const Locus& locus) { return locus.chromosome != "X"; });
  return loci;
}

// Our column `ours` of each tested locus against plink2's column `theirs`, both read from the
// table mode's run on plink2's file.
void ExpectSameP(const std::string& plink_file, const std::string& ours, const std::string& theirs,
                 int expected_loci) {
  TableOptions options;
  options.path = plink_file;
  const table_test::Outcome outcome = table_test::Run(options);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const table_test::Rows rows(outcome.output);
  const table_test::Rows plink(ReadFile(plink_file));
  ASSERT_EQ(rows.size(), plink.size());
  ASSERT_EQ(static_cast<int>(rows.size()), expected_loci);
  int compared = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows.Text(i, "locus"), plink.Text(i, "ID"));
    if (rows.Text(i, "status") != "tested") continue;
    const double p = rows.Number(i, ours);
    const double plink_p = plink.Number(i, theirs);
    // plink2 prints six significant digits.
    EXPECT_NEAR(p, plink_p, 1e-5 * plink_p + 1e-300)
        << rows.Text(i, "locus") << ": " << ours << " " << rows.Text(i, ours) << ", plink2 "
        << plink.Text(i, theirs);
    ++compared;
  }
  EXPECT_GT(compared, expected_loci * 9 / 10);
}

TEST(PlinkAgreementTest, ExactPValuesAgreeWithPlink2) {
  if (!Plink2Present()) GTEST_SKIP() << "plink2 is not installed";
  const PlinkDirectory directory;
  const std::string prefix = directory.path() + "/loci";
  const std::vector<Locus> loci = Loci();
  ASSERT_TRUE(plink_fileset::Write(prefix, kMales, kFemales, loci));
  const std::string command =
      "plink2 --bfile '" + prefix + "' --hardy --threads 1 --out '" + prefix + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(prefix + ".log");
  int autosomal = 0;
  for (const Locus& locus : loci) autosomal += locus.chromosome == "X" ? 0 : 1;
  ExpectSameP(prefix + ".hardy", "p_exact", "P", autosomal);
  // The joint test of both sexes (Graffelman and Weir 2016), and the females' own where this
  // plink2 writes it (later versions do).
  const int x_linked = static_cast<int>(loci.size()) - autosomal;
  ExpectSameP(prefix + ".hardy.x", "p_exact", "P", x_linked);
  if (table_test::Rows(ReadFile(prefix + ".hardy.x")).Has("FEMALE_ONLY_P")) {
    ExpectSameP(prefix + ".hardy.x", "p_females", "FEMALE_ONLY_P", x_linked);
  }
}

// plink2 --hardy midp writes the mid-p in place of p: the same counts, and our p_mid beside it.
TEST(PlinkAgreementTest, MidPValuesAgreeWithPlink2) {
  if (!Plink2Present()) GTEST_SKIP() << "plink2 is not installed";
  const PlinkDirectory directory;
  const std::string prefix = directory.path() + "/loci";
  const std::vector<Locus> loci = Loci();
  ASSERT_TRUE(plink_fileset::Write(prefix, kMales, kFemales, loci));
  const std::string command = "plink2 --bfile '" + prefix + "' --hardy midp --threads 1 --out '" +
                              prefix + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(prefix + ".log");
  int autosomal = 0;
  for (const Locus& locus : loci) autosomal += locus.chromosome == "X" ? 0 : 1;
  ExpectSameP(prefix + ".hardy", "p_mid", "MIDP", autosomal);
  ExpectSameP(prefix + ".hardy.x", "p_mid", "MIDP", static_cast<int>(loci.size()) - autosomal);
}

}  // namespace
