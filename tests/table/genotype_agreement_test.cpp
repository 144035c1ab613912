// The table mode on a VCF beside plink2 reading the same VCF (--vcf, the sexes from the same
// file): exact p, mid-p and the heterozygosities of every two-allele autosomal variant, and
// chrX's joint exact test of both sexes, agree to plink2's six digits. Skipped where plink2 is
// not installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "table/genotype_maker.h"
#include "table/table_files.h"

namespace {

using table_test::Rows;
using table_test::TemporaryFile;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Plink2Present() { return std::system("plink2 --version >/dev/null 2>&1") == 0; }

void ExpectClose(const Rows& ours, std::size_t our_row, const std::string& our_column,
                 const Rows& plink, std::size_t plink_row, const std::string& plink_column) {
  const double value = ours.Number(our_row, our_column);
  const double theirs = plink.Number(plink_row, plink_column);
  EXPECT_NEAR(value, theirs, 1e-5 * std::fabs(theirs) + 1e-300)
      << ours.Text(our_row, "ID") << ": " << our_column << " " << ours.Text(our_row, our_column)
      << ", plink2 " << plink_column << " " << plink.Text(plink_row, plink_column);
}

// For each plink2 row of a two-allele variant that we tested, `check(our row, plink2 row)`;
// returns how many there were.
template <typename Check>
int EachTwoAlleleRow(const Rows& ours, const Rows& plink, Check check) {
  std::map<std::string, std::size_t> by_id;
  for (std::size_t i = 0; i < ours.size(); ++i) by_id[ours.Text(i, "ID")] = i;
  int compared = 0;
  for (std::size_t j = 0; j < plink.size(); ++j) {
    const auto found = by_id.find(plink.Text(j, "ID"));
    if (found == by_id.end()) {
      ADD_FAILURE() << "no row of ours for " << plink.Text(j, "ID");
      continue;
    }
    const std::size_t i = found->second;
    if (ours.Text(i, "ALT").find(',') != std::string::npos) continue;
    if (ours.Text(i, "status") != "tested") continue;
    check(i, j);
    ++compared;
  }
  return compared;
}

TEST(GenotypeAgreementTest, AVcfGivesPlink2sFigures) {
  if (!Plink2Present()) GTEST_SKIP() << "plink2 is not installed";
  genotype_maker::Shape shape;
  shape.samples = 600;
  shape.variants = 3000;
  shape.x_share = 0.2;
  std::string vcf;
  genotype_maker::WriteVcf(shape, [&vcf](const std::string& text) { vcf += text; });
  const TemporaryFile file(vcf, ".vcf");
  const TemporaryFile sexes(genotype_maker::SexFile(shape));
  TableOptions options;
  options.path = file.path();
  options.sex_path = sexes.path();
  const table_test::Outcome outcome = table_test::Run(options);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows ours(outcome.output);

  const std::string out = file.path() + ".plink";
  for (const std::string modifier : {"", " midp"}) {
    const std::string command = "plink2 --vcf '" + file.path() + "' --update-sex '" + sexes.path() +
                                "' --hardy" + modifier + " --threads 1 --out '" + out +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(out + ".log");
    const Rows autosomal(ReadFile(out + ".hardy"));
    const Rows x_linked(ReadFile(out + ".hardy.x"));
    for (const char* suffix : {".hardy", ".hardy.x", ".log", ".pgen", ".pvar", ".psam"}) {
      std::remove((out + suffix).c_str());
    }
    const bool mid = !modifier.empty();
    const int compared = EachTwoAlleleRow(ours, autosomal, [&](std::size_t i, std::size_t j) {
      ExpectClose(ours, i, mid ? "p_mid" : "p_exact", autosomal, j, mid ? "MIDP" : "P");
      ExpectClose(ours, i, "het_obs", autosomal, j, "O(HET_A1)");
      ExpectClose(ours, i, "het_exp", autosomal, j, "E(HET_A1)");
    });
    EXPECT_GT(compared, 1000);
    // chrX's mid-p is not compared: where tables as probable as the observed one tie (they do
    // in the males' symmetric tables), plink2 counts the observed table alone half, this
    // program every tied table (Lancaster's mid-p), so that a few loci differ by design.
    if (mid) continue;
    const int compared_x = EachTwoAlleleRow(ours, x_linked, [&](std::size_t i, std::size_t j) {
      ExpectClose(ours, i, "p_exact", x_linked, j, "P");
      if (x_linked.Has("FEMALE_ONLY_P")) {
        ExpectClose(ours, i, "p_females", x_linked, j, "FEMALE_ONLY_P");
      }
    });
    EXPECT_GT(compared_x, 200);
  }
}

}  // namespace
