// Populations of a genotype file: with --groups each variant gives one row a group, tested on
// that group's samples alone and adjusted among that group's rows alone, so that a group's rows
// are those of a run on its samples by themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::Rows;
using table_test::TemporaryFile;

// The group test names s0 to s34, so this count must stay above 34, and its expected five samples
// in neither group is 40 - 35.
constexpr int kSamples = 40;

// The calls follow from v and i by arithmetic alone, so every run tests the same 200 variants.
std::string Vcf() {
  std::string text = "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int i = 0; i < kSamples; ++i) text += "\ts" + std::to_string(i);
  text += "\n";
  const char* calls[] = {"0/0", "0/1", "1/1", "0/0", "./.", "0|0", "1/0"};
  for (int v = 0; v < 200; ++v) {
    text += "1\t" + std::to_string(v + 1) + "\tv" + std::to_string(v) + "\tA\tG\t.\t.\t.\tGT";
    // 17 and 7 share no factor, so any seven samples in a row on the same side of sample 20 get
    // seven different picks.
    for (int i = 0; i < kSamples; ++i) {
      // The first group's samples lean towards homozygotes at some variants.
      const int pick = (v * 31 + i * 17 + (i < 20 && v % 3 == 0 ? 0 : v)) % 7;
      // At every third variant, picks 1 and 4 of the first 20 samples become 0: at v = 0, sample 5
      // has 85 % 7 = 1 and is written 0/0 instead of 0/1. Pick 6 stays, so some heterozygotes
      // remain, but no call is missing.
      text += std::string("\t") + calls[i < 20 && v % 3 == 0 ? pick % 3 == 1 ? 0 : pick : pick];
    }
    text += "\n";
  }
  return text;
}

// The groups file is a named local so that it lasts until Run has returned.
Outcome RunWithGroups(const std::string& vcf_path, const std::string& groups_text) {
  const TemporaryFile groups(groups_text);
  TableOptions options;
  options.path = vcf_path;
  options.groups_path = groups.path();
  return table_test::Run(options);
}

TEST(GenotypeGroupsTest, EachGroupIsTestedAndAdjustedOnItsOwn) {
  const TemporaryFile vcf(Vcf());
  std::string both = "sample\tgroup\n# five samples are in neither\n";
  // Holds north's lines without the header or the comment line.
  std::string first_alone;
  for (int i = 0; i < 35; ++i) {
    const std::string line = "s" + std::to_string(i) + (i < 20 ? " north\n" : " south\n");
    both += line;
    if (i < 20) first_alone += line;
  }
  const Outcome two = RunWithGroups(vcf.path(), both);
  ASSERT_EQ(two.status, 0) << two.errors;
  EXPECT_NE(two.errors.find("5 samples that "), std::string::npos) << two.errors;
  EXPECT_NE(two.errors.find("Within each of the 2 groups"), std::string::npos) << two.errors;
  const Rows rows(two.output);
  ASSERT_EQ(rows.size(), 400u);
  const Outcome one = RunWithGroups(vcf.path(), first_alone);
  ASSERT_EQ(one.status, 0) << one.errors;
  const Rows alone(one.output);
  ASSERT_EQ(alone.size(), 200u);
  int differ = 0;
  // Rows go by variant, then group: variant v has north at 2v and south at 2v + 1.
  for (std::size_t v = 0; v < 200; ++v) {
    EXPECT_EQ(rows.Text(2 * v, "group"), "north");
    EXPECT_EQ(rows.Text(2 * v + 1, "group"), "south");
    EXPECT_EQ(rows.Text(2 * v + 1, "ID"), "v" + std::to_string(v));
    EXPECT_EQ(rows.Text(2 * v, "n"), alone.Text(v, "n"));
    // The last two columns depend on the other rows adjusted with them, so they would show it if
    // the 400 rows were pooled.
    for (const char* column : {"p_exact", "p_mid", "q_bh", "bonferroni"}) {
      EXPECT_EQ(rows.Text(2 * v, column), alone.Text(v, column)) << v << " " << column;
    }
    differ += rows.Text(2 * v, "p_exact") != rows.Text(2 * v + 1, "p_exact") ? 1 : 0;
  }
  // South's figures are compared with nothing else, so this catches north's being repeated for
  // south. The calls are skewed at 67 of the 200 variants.
  EXPECT_GT(differ, 50);  // the groups' counts are not the same
}

TEST(GenotypeGroupsTest, AGroupsFileThatIsWrongIsSaidWithItsLine) {
  const TemporaryFile vcf(Vcf());
  const struct {
    const char* text;
    // Follows the file's path directly, so it starts with the colon and the line, counted from 1.
    const char* message;
  } cases[] = {
      {"s0 a\ns1 b\nnobody c\n", ":3: no sample 'nobody' in the genotype file"},
      {"s0 a\ns0 b\n", ":2: the sample 's0' is named twice"},
      {"s0 a b\n", ":1: more than two fields"},
  };
  for (const auto& c : cases) {
    const TemporaryFile groups(c.text);
    TableOptions options;
    options.path = vcf.path();
    options.groups_path = groups.path();
    const Outcome outcome = table_test::Run(options);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find(groups.path() + c.message), std::string::npos) << outcome.errors;
    // An error even on the third line leaves no rows behind.
    EXPECT_EQ(outcome.output, "");
  }
}

}  // namespace
