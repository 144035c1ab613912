// Genotype files in the table mode: the counts of each variant tallied from its calls, so that
// a VCF of the published counts gives the published figures; multi-allelic variants as one
// test, missing calls counted apart, chrX with the sexes from the calls or from --sex, and
// every error with its file, line and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/compressed_text.h"
#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::Rows;
using table_test::TemporaryFile;

// A VCF line whose samples carry `calls` given as (call, how many) runs.
struct CallRun {
  const char* call;
  int count;
};

std::string Header(int samples) {
  std::string text = "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int i = 0; i < samples; ++i) text += "\ts" + std::to_string(i);
  return text + "\n";
}

std::string Line(const std::string& fixed, const std::vector<CallRun>& runs,
                 const std::string& format = "GT") {
  std::string line = fixed + "\t.\t.\t.\t" + format;
  for (const CallRun& run : runs) {
    for (int i = 0; i < run.count; ++i) line += std::string("\t") + run.call;
  }
  return line + "\n";
}

Outcome RunOnFile(const std::string& bytes, TableOptions options = {}) {
  const TemporaryFile file(bytes);
  options.path = file.path();
  return table_test::Run(options);
}

TEST(GenotypeFilesTest, CallsGiveTheCountsOfTheirVariant) {
  // The MN blood groups (298 MM, 489 MN, 213 NN) as calls of 1,010 samples, ten missing in
  // three ways; the same counts with the FORMAT keys in another order, phased.
  const std::string vcf =
      Header(1010) +
      Line("1\t100\trs1\tC\tT",
           {{"0/0", 298}, {"0/1", 489}, {"1/1", 213}, {"./.", 8}, {".", 1}, {"0/.", 1}}) +
      Line("1\t200\t.\tC\tT", {{"9:0|0", 298}, {"9:1|0", 489}, {"9:1|1", 213}, {"9:.|.", 10}},
           "DP:GT") +
      // Three alleles as one test; a fourth listed but never called.
      Line("2\t300\trs3\tA\tG,T,C", {{"0/0", 500}, {"0/1", 300}, {"1/2", 110}, {"2/2", 100}}) +
      Line("2\t400\trs4\tA\tC,G,T,AA,AC", {{"0/5", 1010}});
  const Outcome outcome = RunOnFile(compressed_text::Bgzf(vcf, 4000));
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 4u);
  for (const std::size_t row : {0u, 1u}) {
    EXPECT_EQ(rows.Text(row, "status"), "tested");
    EXPECT_EQ(rows.Text(row, "n"), "1000");
    EXPECT_EQ(rows.Text(row, "missing"), "10");
    EXPECT_NEAR(rows.Number(row, "p_exact"), 0.6557, 5e-5);
    EXPECT_EQ(rows.Text(row, "p_mid"), "0.633097");
    EXPECT_EQ(rows.Text(row, "males"), "NA");
  }
  EXPECT_EQ(rows.Text(0, "CHROM"), "1");
  EXPECT_EQ(rows.Text(0, "POS"), "100");
  EXPECT_EQ(rows.Text(0, "locus"), "rs1");
  EXPECT_EQ(rows.Text(1, "locus"), "1:200");  // no ID: the chromosome and position
  EXPECT_EQ(rows.Text(0, "alleles"), "C,T");
  EXPECT_EQ(rows.Text(2, "alleles"), "A,G,T,C");
  EXPECT_EQ(rows.Text(2, "n"), "1010");
  EXPECT_EQ(rows.Text(2, "df"), "3");  // the three alleles that occur: k(k - 1)/2
  EXPECT_EQ(rows.Text(3, "status"), "more-than-5-alleles");
  EXPECT_EQ(rows.Text(3, "ALT"), "C,G,T,AA,AC");
  EXPECT_EQ(rows.Text(3, "q_bh"), "NA");
}

// The variant's fields that lead a row are written as names are, escaped where they would act
// on a terminal or could not be told back (a control, a backslash), as they are where printable
// text, ASCII or not, is plain.
TEST(GenotypeFilesTest, TheLeadingFieldsAreEscapedAsNamesAre) {
  const std::vector<CallRun> calls = {{"0/0", 30}, {"0/1", 40}, {"1/1", 30}};
  const std::string vcf =
      Header(100) + Line("1\t100\trs1\tC\tT", calls) + Line("chr\xc3\xa9\t200\trs2\tC\tT", calls) +
      Line("chr\\1\t300\trs3\tC\tT", calls) + Line("chr\x01\t400\trs4\tC\tT", calls);
  const Outcome outcome = RunOnFile(vcf);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 4u) << outcome.output;
  const char* const chromosomes[] = {"1", "chr\xc3\xa9", "chr\\\\1", "chr\\x01"};
  for (std::size_t row = 0; row < 4; ++row) {
    EXPECT_EQ(rows.Text(row, "CHROM"), chromosomes[row]) << row;
    EXPECT_EQ(rows.Text(row, "ID"), "rs" + std::to_string(row + 1)) << row;
    EXPECT_EQ(rows.Text(row, "locus"), "rs" + std::to_string(row + 1)) << row;
    EXPECT_EQ(rows.Text(row, "status"), "tested") << row;
  }
}

TEST(GenotypeFilesTest, XLinkedVariantsTakeTheSexesFromTheCallsOrFromAFile) {
  // 400 males and 600 females: the males haploid in one variant, homozygous diploid (as PLINK
  // writes them) in the next, with --sex naming them; two males heterozygous.
  const std::vector<CallRun> haploid = {
      {"0", 150}, {"1", 250}, {"0/0", 100}, {"0/1", 300}, {"1/1", 200}};
  const std::vector<CallRun> diploid = {{"0/0", 150}, {"1/1", 248}, {"0/1", 2},
                                        {"0/0", 100}, {"0/1", 300}, {"1/1", 200}};
  const std::string vcf = Header(1000) + Line("X\t5000000\tx1\tA\tG", haploid) +
                          Line("chrX\t5000001\tx2\tA\tG", diploid) +
                          Line("X\t100000\tpar\tA\tG", diploid);
  std::string sexes = "sample\tsex\n";
  for (int i = 0; i < 1000; ++i) sexes += "s" + std::to_string(i) + (i < 400 ? " M\n" : " F\n");
  const TemporaryFile sex_file(sexes);
  TableOptions options;
  options.sex_path = sex_file.path();
  options.regions = PseudoautosomalRegions::kGrch37;
  const Outcome outcome = RunOnFile(vcf, options);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 3u);
  for (const std::size_t row : {0u, 1u}) {
    EXPECT_EQ(rows.Text(row, "males"), row == 0 ? "400" : "398");
    EXPECT_EQ(rows.Text(row, "females"), "600");
    EXPECT_EQ(rows.Text(row, "male_het"), row == 0 ? "0" : "2");
    EXPECT_NE(rows.Text(row, "p_equal_freq"), "NA");
  }
  // In the pseudo-autosomal region of GRCh37 the variant is autosomal: every diploid call.
  EXPECT_EQ(rows.Text(2, "n"), "1000");
  EXPECT_EQ(rows.Text(2, "males"), "NA");
  EXPECT_EQ(rows.Text(2, "male_het"), "NA");

  // Without --sex the diploid males are taken for females, and the haploid calls still tell.
  const Rows guessed(RunOnFile(vcf).output);
  EXPECT_EQ(guessed.Text(0, "males"), "400");
  EXPECT_EQ(guessed.Text(1, "males"), "0");
  EXPECT_EQ(guessed.Text(1, "females"), "1000");
  EXPECT_EQ(guessed.Text(2, "females"), "1000");  // no --par: all of X is X-linked
}

struct BadCase {
  const char* name;
  std::string vcf;
  const char* message;  // after "hardy-weinberg: FILE:"
};

TEST(GenotypeFilesTest, BadVariantsAreSkippedAndSaid) {
  const std::string header = Header(3);
  const std::string good = Line("1\t1\tok\tA\tG", {{"0/1", 3}});
  const BadCase cases[] = {
      {"a GT that is no genotype", header + good + Line("1\t2\tb\tA\tG", {{"0/0", 2}, {"0/x", 1}}),
       "4: sample 3 ('s2'): the GT '0/x' is not a genotype"},
      {"an allele the variant lacks", header + Line("1\t2\tb\tA\tG", {{"0/2", 3}}) + good,
       "3: sample 1 ('s0'): the GT '0/2' names allele 2 of a variant of 2 alleles (0 to 1)"},
      {"fewer samples", header + good + Line("1\t2\tb\tA\tG", {{"0/0", 2}}),
       "4: 2 samples where the header names 3"},
      {"more samples", header + good + Line("1\t2\tb\tA\tG", {{"0/0", 4}}),
       "4: 4 samples where the header names 3"},
      {"a bad position", header + good + Line("1\tx\tb\tA\tG", {{"0/0", 3}}),
       "4: the position, 'x', is not a whole number"},
  };
  for (const BadCase& c : cases) {
    const TemporaryFile file(c.vcf);
    TableOptions options;
    options.path = file.path();
    const Outcome outcome = table_test::Run(options);
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_NE(outcome.errors.find("hardy-weinberg: " + file.path() + ":" + c.message),
              std::string::npos)
        << c.name << ": " << outcome.errors;
    EXPECT_EQ(Rows(outcome.output).size(), 1u) << c.name;  // the good variant is still tested
  }
}

TEST(GenotypeFilesTest, ASexFileThatIsWrongIsSaidWithItsLine) {
  const std::string vcf = Header(2) + Line("X\t1\tx\tA\tG", {{"0", 1}, {"0/1", 1}});
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"# sexes\ns0 M\ns9 F\n", ":3: no sample 's9' in the genotype file"},
      {"s0 M\ns1 woman\n", ":2: the sex of 's1' is 'woman': write M or F"},
      {"s0\n", ":1: the sample 's0' has no value"},
  };
  for (const auto& c : cases) {
    const TemporaryFile sexes(c.text);
    TableOptions options;
    options.sex_path = sexes.path();
    const Outcome outcome = RunOnFile(vcf, options);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find(sexes.path() + c.message), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
  }
}

TEST(GenotypeFilesTest, SameBytesOnAnyNumberOfThreads) {
  std::string vcf = Header(50);
  for (int i = 0; i < 3000; ++i) {
    const int a = i % 37;
    const int b = (i * 7) % 11;
    vcf += Line((i % 5 == 0 ? "X\t" : "3\t") + std::to_string(i + 1) + "\tv" + std::to_string(i) +
                    (i % 9 == 0 ? "\tA\tG,T" : "\tA\tG"),
                {{"0/0", a % 20},
                 {"0/1", b},
                 {i % 9 == 0 ? "1/2" : "1/1", 3},
                 {"1", 1},
                 {".", 50 - a % 20 - b - 4}});
  }
  TableOptions options;
  options.threads = 1;
  const Outcome one = RunOnFile(vcf, options);
  ASSERT_EQ(one.status, 0) << one.errors;
  for (const int threads : {2, 7}) {
    options.threads = threads;
    options.spool_memory = 1000;
    const Outcome many = RunOnFile(compressed_text::Bgzf(vcf, 5000), options);
    EXPECT_EQ(many.output, one.output) << threads;
    EXPECT_EQ(many.errors, one.errors);
  }
}

TEST(GenotypeFilesTest, PlinkColumnsComeFirstUnderPlink2sNames) {
  const std::string vcf =
      Header(1000) + Line("1\t100\trs1\tC\tT", {{"0/0", 298}, {"0/1", 489}, {"1/1", 213}});
  const TemporaryFile file(vcf);
  TableOptions options;
  options.path = file.path();
  const Rows own(table_test::Run(options).output);
  options.columns = ColumnNames::kPlink;
  const Outcome outcome = table_test::Run(options);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find("\tPOS")),
            "#CHROM\tID\tA1\tAX\tO(HET_A1)\tE(HET_A1)\tP\tMIDP");
  const Rows plink(outcome.output);
  const struct {
    const char* theirs;
    const char* ours;
  } names[] = {{"#CHROM", "CHROM"},
               {"ID", "ID"},
               {"A1", "ALT"},
               {"AX", "REF"},
               {"O(HET_A1)", "het_obs"},
               {"E(HET_A1)", "het_exp"},
               {"P", "p_exact"},
               {"MIDP", "p_mid"},
               {"q_bh", "q_bh"},
               {"missing", "missing"}};
  for (const auto& name : names) EXPECT_EQ(plink.Text(0, name.theirs), own.Text(0, name.ours));
  EXPECT_EQ(plink.Text(0, "MIDP"), "0.633097");
}

}  // namespace

TEST(GenotypeFilesTest, CallsOfFourBytesCountAsCallsWithMoreKeys) {
  // Fields of four bytes ("0/0\t") are counted on a quicker path than fields with a key after
  // GT; each call below, with and without a ":7" after it, must give the same rows. The shapes
  // are cycled over 13 samples from each offset, so that each shape meets the others, falls on
  // every sample and sex, and ends a line.
  const std::vector<std::vector<std::string>> shapes = {
      {"0/0"},
      {"0|0", "0/0", "0/0"},
      {"0/0", "0/1", "1|0", "1/1"},
      {"0/0", "./.", ".", "0/.", "0/0"},
      {"0", "0/0", "1", "0|0", "0/0/0"},
      {"00/0", "0/0", "0/01", "0/0", "1/1"},
      {"0/2", "2|1", "0/0", "2/2", "1/0"},
  };
  constexpr int kSamples = 13;
  std::string plain = Header(kSamples);
  std::string keyed = plain;
  int number = 0;
  for (const std::vector<std::string>& shape : shapes) {
    for (std::size_t offset = 0; offset < shape.size() + 4; ++offset) {
      for (const char* chromosome : {"3", "X"}) {
        ++number;
        const std::string fixed = std::string(chromosome) + "\t" + std::to_string(number) + "\tv" +
                                  std::to_string(number) + "\tA\tG,T";
        std::string calls;
        std::string keyed_calls;
        for (int sample = 0; sample < kSamples; ++sample) {
          const std::string& call = shape[(offset + sample) % shape.size()];
          calls += "\t" + call;
          keyed_calls += "\t" + call + ":7";
        }
        plain += fixed + "\t.\t.\t.\tGT" + calls + "\n";
        keyed += fixed + "\t.\t.\t.\tGT:DP" + keyed_calls + "\n";
      }
    }
  }
  std::string sexes = "sample\tsex\n";
  for (int i = 0; i < kSamples; ++i) {
    sexes += "s" + std::to_string(i) + (i % 3 == 0 ? " M\n" : i % 3 == 1 ? " F\n" : " 0\n");
  }
  const TemporaryFile sex_file(sexes);
  for (const bool with_sexes : {false, true}) {
    TableOptions options;
    if (with_sexes) options.sex_path = sex_file.path();
    const Outcome quick = RunOnFile(plain, options);
    const Outcome slow = RunOnFile(keyed, options);
    ASSERT_EQ(slow.status, 0) << slow.errors;
    EXPECT_EQ(quick.status, 0) << quick.errors;
    EXPECT_EQ(quick.output, slow.output) << with_sexes;
    EXPECT_EQ(Rows(quick.output).size(), static_cast<std::size_t>(number));
  }
}
