// The table mode run on files: the published figures of the test screen in table rows, every
// error with its message and status, and output that is the same byte for byte on any number
// of threads and whether the rows wait in memory or in a temporary file.
#include "table/table_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "table/line_source.h"
#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::Rows;
using table_test::RunOnText;

TEST(TableRunTest, PublishedLociGiveTheTestScreensFigures) {
  // MN blood groups (Hedrick 2005), 279 bowhead whales (Morin et al. 2012), and 45 individuals
  // of Louis and Dempster (1987), in one table of four alleles: the alleles that a locus lacks
  // drop out of its test.
  const Outcome outcome = RunOnText(
      "locus\tA/A\tA/B\tA/C\tA/D\tB/B\tB/C\tB/D\tC/C\tC/D\tD/D\n"
      "MN\t298\t489\t0\t0\t213\t0\t0\t0\t0\t0\n"
      "bowhead\t83\t49\t74\t0\t18\t34\t0\t21\t0\t0\n"
      "Louis-Dempster\t0\t3\t5\t3\t1\t18\t7\t1\t5\t2\n"
      "one allele\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
      "nobody\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 5u) << outcome.output;
  // The test screen: "Chi-square test 0.2215 with 1 degree of freedom, p = 0.6379", "Exact test
  // p = 0.6557 over all 458 tables", "Ho = 0.48900, He = 0.49639, F = 0.01488".
  EXPECT_EQ(rows.Text(0, "status"), "tested");
  EXPECT_EQ(rows.Text(0, "n"), "1000");
  EXPECT_EQ(rows.Text(0, "alleles"), "A,B,C,D");
  EXPECT_EQ(rows.Text(0, "frequencies"), "0.5425,0.4575,0,0");
  EXPECT_NEAR(rows.Number(0, "chisq"), 0.2215, 5e-5);
  EXPECT_EQ(rows.Text(0, "df"), "1");
  EXPECT_NEAR(rows.Number(0, "p_chisq"), 0.6379, 5e-5);
  EXPECT_NEAR(rows.Number(0, "p_exact"), 0.6557, 5e-5);
  EXPECT_EQ(rows.Text(0, "method"), "enumerated");
  EXPECT_EQ(rows.Text(0, "se"), "0");
  EXPECT_NEAR(rows.Number(0, "het_obs"), 0.489, 5e-6);
  EXPECT_NEAR(rows.Number(0, "het_exp"), 0.49639, 5e-6);
  EXPECT_NEAR(rows.Number(0, "f"), 0.01488, 5e-6);
  // plink2 --hardy midp prints 0.633097 for the MN counts; the one-sided p and -log10 p are
  // checked against every table summed in locus_row_test.cpp.
  EXPECT_EQ(rows.Text(0, "p_mid"), "0.633097");
  EXPECT_EQ(rows.Text(0, "p_deficit"), "0.336168");
  EXPECT_EQ(rows.Text(0, "p_excess"), "0.708966");
  EXPECT_EQ(rows.Text(0, "neglog10_p"), "0.183319");
  // The one-sided p of more than two alleles has no direction to take.
  for (const std::size_t row : {1u, 2u}) {
    EXPECT_EQ(rows.Text(row, "p_deficit"), "NA");
    EXPECT_EQ(rows.Text(row, "p_excess"), "NA");
    EXPECT_EQ(rows.Text(row, "method"), "enumerated");
    EXPECT_NEAR(rows.Number(row, "neglog10_p"), -std::log10(rows.Number(row, "p_exact")), 1e-5);
    EXPECT_LT(rows.Number(row, "p_mid"), rows.Number(row, "p_exact"));
  }
  EXPECT_NEAR(rows.Number(1, "p_exact"), 0.098767, 5e-7);
  EXPECT_EQ(rows.Text(1, "df"), "3");
  EXPECT_NEAR(rows.Number(2, "p_exact"), 0.017442, 5e-7);
  EXPECT_EQ(rows.Text(2, "df"), "6");
  // Nothing to test is said, never a NaN.
  EXPECT_EQ(rows.Text(3, "status"), "monomorphic");
  EXPECT_EQ(rows.Text(3, "frequencies"), "1,0,0,0");
  EXPECT_EQ(rows.Text(3, "het_exp"), "0");
  EXPECT_EQ(rows.Text(4, "status"), "empty");
  for (const char* column : {"f", "chisq", "p_exact", "p_mid", "p_deficit", "p_excess",
                             "neglog10_p", "q_bh", "bonferroni"}) {
    EXPECT_EQ(rows.Text(3, column), "NA") << column;
    EXPECT_EQ(rows.Text(4, column), "NA") << column;
  }
  EXPECT_EQ(outcome.output.find("nan"), std::string::npos);
  EXPECT_EQ(outcome.output.find("inf"), std::string::npos);
  // Three tested loci: q = 3 p / rank.
  EXPECT_NEAR(rows.Number(2, "q_bh"), 3 * 0.017442 / 1, 5e-6);
  EXPECT_NEAR(rows.Number(1, "q_bh"), 3 * 0.098767 / 2, 5e-6);
  EXPECT_EQ(rows.Text(0, "q_bh"), "0.655663");
  EXPECT_EQ(rows.Text(2, "bonferroni"), "no");
  EXPECT_EQ(outcome.errors,
            "Loci read: 5 (3 tested, 2 with nothing to test); lines skipped: 0.\n"
            "Exact p below 0.05: 1 locus, where chance alone would give 0.15.\n"
            "Below 0.05 after Bonferroni (p below 0.0166667): 0 loci;\n"
            "after Benjamini-Hochberg (q below 0.05): 0 loci.\n");
}

// Males 30 A and 70 B, females 36 AA, 48 AB, 16 BB: the test screen reads "Chi-square test
// 24.1600 with 2 degrees of freedom, p = 5.672e-6", "Exact test p = 5.355e-6 over all 3851
// tables", "Females alone exact p = 1.000"; plink2 --hardy midp prints a mid-p of 5.27017e-06.
// Of the 300 X chromosomes 150 carry A: 30 of the males' 100 against 120 of the females' 200,
// whose exact test of equal frequencies, summed over the hypergeometric family of the males'
// count of A, gives 1.41914e-06.
TEST(TableRunTest, XLinkedLociGiveTheTestScreensFigures) {
  const Outcome outcome = RunOnText(
      "locus A/- B/- A/A A/B B/B\n"
      "X 30 70 36 48 16\n"
      "males-only 30 70 0 0 0\n"
      "fixed 30 0 50 0 0\n");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.Text(0, "males"), "100");
  EXPECT_EQ(rows.Text(0, "females"), "100");
  EXPECT_EQ(rows.Text(0, "frequencies"), "0.5,0.5");
  EXPECT_NEAR(rows.Number(0, "chisq"), 24.16, 5e-5);
  EXPECT_EQ(rows.Text(0, "df"), "2");
  EXPECT_NEAR(rows.Number(0, "p_chisq"), 5.672e-6, 5e-10);
  EXPECT_NEAR(rows.Number(0, "p_exact"), 5.355e-6, 5e-10);
  EXPECT_NEAR(rows.Number(0, "p_females"), 1, 1e-12);
  EXPECT_EQ(rows.Text(0, "p_mid"), "5.27017e-06");
  EXPECT_EQ(rows.Text(0, "neglog10_p"), "5.27121");
  EXPECT_EQ(rows.Text(0, "p_equal_freq"), "1.41914e-06");
  EXPECT_EQ(rows.Text(0, "p_deficit"), "NA");
  EXPECT_NEAR(rows.Number(0, "het_obs"), 0.48, 1e-12);
  EXPECT_EQ(rows.Text(1, "status"), "no-females");
  EXPECT_EQ(rows.Text(1, "het_obs"), "NA");
  EXPECT_EQ(rows.Text(1, "p_equal_freq"), "NA");
  EXPECT_EQ(rows.Text(2, "status"), "monomorphic");
  EXPECT_EQ(rows.Text(2, "p_females"), "NA");
  EXPECT_EQ(rows.Text(2, "p_equal_freq"), "NA");
}

struct ErrorCase {
  std::string name;
  std::string input;
  int status;
  std::string errors;  // everything on standard error
  std::vector<std::string> loci;
};

const char kEmptySummary[] = "Loci read: 0 (0 tested, 0 with nothing to test); lines skipped: 0.\n";

class TableErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(TableErrorTest, SaysWhatIsWrongAndEndsWithItsStatus) {
  const ErrorCase& c = GetParam();
  const Outcome outcome = RunOnText(c.input);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.errors, c.errors);
  if (c.loci.empty() && c.status != 0) {
    EXPECT_EQ(outcome.output, "");
  } else {
    const Rows rows(outcome.output);
    ASSERT_EQ(rows.size(), c.loci.size()) << outcome.output;
    for (std::size_t i = 0; i < c.loci.size(); ++i) EXPECT_EQ(rows.Text(i, "locus"), c.loci[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TableRunTest, TableErrorTest,
    testing::Values(
        ErrorCase{"Empty", "", 1, "hardy-weinberg: standard input: the input is empty\n", {}},
        ErrorCase{"BlankLinesOnly",
                  "\n \t\n\r\n",
                  1,
                  "hardy-weinberg: standard input: the input is empty\n",
                  {}},
        ErrorCase{"NoHeader",
                  "rs1 298 489 213\nrs2 1 2 3\n",
                  1,
                  "hardy-weinberg: standard input:1: no header: the first line names no "
                  "genotype columns (such as A/A A/B B/B) and is not the header of a PLINK "
                  ".hwe, .hardy or .hardy.x file or of a vcftools .hwe file\n",
                  {}},
        ErrorCase{"HeaderAfterBlankLines",
                  "\n\nlocus A/A A/B\nm 1 2\n",
                  1,
                  "hardy-weinberg: standard input:3: the header has no column for genotype "
                  "B/B\n",
                  {}},
        ErrorCase{"HeaderOnly", "locus A/A A/B B/B\n", 0, kEmptySummary, {}},
        // Bad lines are skipped and counted; the others are still tested, in order. A line
        // of a Windows file ends in CR LF; the last line may have no line end.
        ErrorCase{"BadLinesAmongGoodOnes",
                  "locus A/A A/B B/B\nok 36 48 16\nbad 1 x 3\n\nshort 1 2\r\nneg 1 -2 3\n"
                  "crlf 3 2 1\r\nlast 1 2 3",
                  1,
                  "hardy-weinberg: standard input:3: the count of A/B, 'x', is not a whole number: "
                  "write counts as digits, such as 48\n"
                  "hardy-weinberg: standard input:5: 3 fields where the header has 4\n"
                  "hardy-weinberg: standard input:6: the count of A/B, '-2', is negative: write "
                  "counts as digits, such as 48\n"
                  "Loci read: 3 (3 tested, 0 with nothing to test); lines skipped: 3.\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.15.\n"
                  "Below 0.05 after Bonferroni (p below 0.0166667): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {"ok", "crlf", "last"}},
        // Without a name column a locus is named after its line.
        ErrorCase{"LociNamedByTheirLines",
                  "A/A,A/B,B/B\n36,48,16\n\n1,2,1\n",
                  0,
                  "Loci read: 2 (2 tested, 0 with nothing to test); lines skipped: 0.\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.1.\n"
                  "Below 0.05 after Bonferroni (p below 0.025): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {"line2", "line4"}},
        // Lines that end in CR alone (old Mac files) are lines all the same.
        ErrorCase{"CarriageReturnsAlone",
                  "locus A/A A/B B/B\rok 36 48 16\r\rbad 1 +2 3\rlast 1 2 3\r",
                  1,
                  "hardy-weinberg: standard input:4: the count of A/B, '+2', has a sign: "
                  "write counts as digits, such as 48\n"
                  "Loci read: 2 (2 tested, 0 with nothing to test); lines skipped: 1.\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.1.\n"
                  "Below 0.05 after Bonferroni (p below 0.025): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {"ok", "last"}},
        // A line past the longest is refused as it is read, without being held; a header that
        // long ends the run at once.
        ErrorCase{"LineTooLong",
                  "locus A/A A/B B/B\nok 36 48 16\n" + std::string(kLongestLine + 1, 'n') +
                      " 1 2 3\nlast 1 2 3",
                  1,
                  "hardy-weinberg: standard input:3: the line is longer than 1048576 bytes, the "
                  "most that a line of a count table may have\n"
                  "Loci read: 2 (2 tested, 0 with nothing to test); lines skipped: 1.\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.1.\n"
                  "Below 0.05 after Bonferroni (p below 0.025): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {"ok", "last"}},
        ErrorCase{"LongestLineIsRead",
                  "locus A/A A/B B/B\n" + std::string(kLongestLine - 7, 'n') + " 1 2 3\r\n",
                  0,
                  "Loci read: 1 (1 tested, 0 with nothing to test); lines skipped: 0.\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.05.\n"
                  "Below 0.05 after Bonferroni (p below 0.05): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {std::string(kLongestLine - 7, 'n')}},
        ErrorCase{"HeaderTooLong",
                  "\n" + std::string(kLongestLine + 1, 'A') + "\nm 1 2 3\n",
                  1,
                  "hardy-weinberg: standard input:2: the line is longer than 1048576 bytes, the "
                  "most that a line of a count table may have\n",
                  {}},
        ErrorCase{"PlinkCasesAndControlsLeftAside",
                  " CHR  SNP   TEST   A1   A2        GENO   O(HET)   E(HET)   P\n"
                  "   1  rs1    ALL    A    G  298/489/213  0.489  0.4964  0.6557\n"
                  "   1  rs1    AFF    A    G  150/250/100  0.5  0.5  1\n"
                  "   1  rs1  UNAFF    A    G  148/239/113  0.478  0.49  0.6\n",
                  0,
                  "Loci read: 1 (1 tested, 0 with nothing to test); lines skipped: 0.\n"
                  "Rows of cases or controls alone left aside: 2 (each locus's ALL row is "
                  "tested).\n"
                  "Exact p below 0.05: 0 loci, where chance alone would give 0.05.\n"
                  "Below 0.05 after Bonferroni (p below 0.05): 0 loci;\n"
                  "after Benjamini-Hochberg (q below 0.05): 0 loci.\n",
                  {"rs1"}}),
    [](const testing::TestParamInfo<ErrorCase>& case_info) { return case_info.param.name; });

TEST(TableRunTest, FilesThatCannotBeRead) {
  TableOptions options;
  options.path = "/nonexistent/counts.tsv";
  Outcome outcome = table_test::Run(options);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "hardy-weinberg: cannot open /nonexistent/counts.tsv: No such file or directory\n");
  options.path = "/";
  outcome = table_test::Run(options);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "hardy-weinberg: cannot read /: Is a directory\n");
}

TEST(TableRunTest, MessagesNameTheFile) {
  const table_test::TemporaryFile file("locus A/A A/B B/B\nm 1 x 3\n");
  TableOptions options;
  options.path = file.path();
  const Outcome outcome = table_test::Run(options);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.errors.starts_with(
      "hardy-weinberg: " + file.path() +
      ":2: the count of A/B, 'x', is not a whole number: write counts as digits, such as 48\n"))
      << outcome.errors;
}

// An endless line (here the zeros of /dev/zero, which have no line end) is refused at once.
TEST(TableRunTest, AnEndlessLineEndsTheRun) {
  TableOptions options;
  options.path = "/dev/zero";
  const Outcome outcome = table_test::Run(options);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "hardy-weinberg: /dev/zero:1: the line is longer than 1048576 bytes, the most that "
            "a line of a count table may have\n");
}

// No byte of a file's name or of its loci acts on a terminal or breaks a row: a name is
// written escaped (\\ and \\xHH), which a reader can undo.
TEST(TableRunTest, NamesFromOutsideAreEscaped) {
  const table_test::TemporaryFile file("locus A/A A/B B/B\nm 1 x 3\n", "\x1b[2J\n.tsv");
  TableOptions options;
  options.path = file.path();
  Outcome outcome = table_test::Run(options);
  const std::string shown = file.path().substr(0, file.path().size() - 9) + "\\x1b[2J\\x0a.tsv";
  EXPECT_TRUE(outcome.errors.starts_with("hardy-weinberg: " + shown + ":2: the count"))
      << outcome.errors;
  options.path += ".missing\r";
  outcome = table_test::Run(options);
  EXPECT_EQ(outcome.errors,
            "hardy-weinberg: cannot open " + shown + ".missing\\x0d: No such file or directory\n");

  outcome = RunOnText(
      "locus,A/A,A/\xc3\xa9,\xc3\xa9/\xc3\xa9\n"
      "esc\x1b[31m,1,2,3\n"
      "tab\there,1,2,3\n"
      "not utf-8 \xff\xc3,1,2,3\n"
      "back\\x1b,1,2,3\n"
      "G\xc3\xa9n\xc3\xa9tique,1,2,3\n");
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const Rows rows(outcome.output);
  ASSERT_EQ(rows.size(), 5u) << outcome.output;
  EXPECT_EQ(rows.Text(0, "locus"), "esc\\x1b[31m");
  EXPECT_EQ(rows.Text(1, "locus"), "tab\\x09here");
  EXPECT_EQ(rows.Text(2, "locus"), "not utf-8 \\xff\\xc3");
  EXPECT_EQ(rows.Text(3, "locus"), "back\\\\x1b");
  EXPECT_EQ(rows.Text(4, "locus"), "G\xc3\xa9n\xc3\xa9tique");
  EXPECT_EQ(rows.Text(4, "alleles"), "A,\xc3\xa9");
}

// Random two-allele loci around equilibrium and far from it, with blank, bad and very long
// lines among them; and three-allele loci, which go in smaller chunks.
std::string MixedTable(int loci, int alleles, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text = alleles == 2 ? "locus\tA/A\tA/B\tB/B\n" : "locus\tAA\tAB\tAC\tBB\tBC\tCC\n";
  const int genotypes = alleles * (alleles + 1) / 2;
  for (int i = 0; i < loci; ++i) {
    const uint64_t kind = random() % 100;
    if (kind == 0) {
      text += "\n";
      continue;
    }
    if (kind == 1) {
      text += "broken\t1\t2\n";
      continue;
    }
    text += kind == 2 ? std::string(40000, 'n') : "m" + std::to_string(i);
    const uint64_t scale = alleles == 2 ? 2000 : 12;
    for (int g = 0; g < genotypes; ++g) text += "\t" + std::to_string(random() % scale);
    text += "\n";
  }
  return text;
}

TEST(TableRunTest, SameBytesOnAnyNumberOfThreadsAndSpool) {
  for (const int alleles : {2, 3}) {
    const std::string input = MixedTable(alleles == 2 ? 20000 : 1500, alleles, 5);
    TableOptions options;
    options.threads = 1;
    const Outcome one = RunOnText(input, options);
    EXPECT_EQ(one.status, 1);  // the broken lines
    for (const int threads : {2, 5, 16}) {
      for (const std::size_t spool_memory : {std::size_t{8} << 20, std::size_t{0}}) {
        options.threads = threads;
        options.spool_memory = spool_memory;
        const Outcome many = RunOnText(input, options);
        EXPECT_EQ(many.status, one.status);
        EXPECT_TRUE(many.output == one.output) << threads << " threads, " << alleles;
        EXPECT_TRUE(many.errors == one.errors) << threads << " threads, " << alleles;
      }
    }
    const Rows rows(one.output);
    EXPECT_GT(rows.size(), alleles == 2 ? 19000u : 1400u);
  }
}

// Lines ended by CR alone read as the same lines, across every block of the reader: the whole
// table, and one whose first CR is the last byte of the reader's first block.
TEST(TableRunTest, CarriageReturnsAloneGiveTheSameRows) {
  const std::string input = MixedTable(3000, 2, 11);
  std::string mac = input;
  std::replace(mac.begin(), mac.end(), '\n', '\r');
  const std::string blank_first = std::string((1 << 16) - 1, ' ') + "\n";
  std::string blank_first_mac = blank_first;
  blank_first_mac.back() = '\r';
  for (const int threads : {1, 4}) {
    TableOptions options;
    options.threads = threads;
    const Outcome lf = RunOnText(input, options);
    const Outcome cr = RunOnText(mac, options);
    EXPECT_TRUE(cr.output == lf.output) << threads;
    EXPECT_EQ(cr.errors, lf.errors);
    const Outcome late_lf = RunOnText(blank_first + input, options);
    const Outcome late_cr = RunOnText(blank_first_mac + mac, options);
    EXPECT_TRUE(late_cr.output == late_lf.output) << threads;
    EXPECT_EQ(late_cr.errors, late_lf.errors);
  }
}

// An output that takes nothing (a full disk) ends the run with its reason, whether the rows
// are written by the thread that tests them or, with several threads, by one of their own.
TEST(TableRunTest, AnOutputThatFailsIsSaid) {
  const table_test::TemporaryFile file(MixedTable(3000, 2, 9));
  for (const int threads : {1, 4}) {
    TableOptions options;
    options.path = file.path();
    options.threads = threads;
    options.spool_memory = 0;
    std::FILE* errors = std::tmpfile();
    TableStreams streams;
    streams.output = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(streams.output, 0);
    streams.errors = fileno(errors);
    const int status = RunTable(options, streams);
    close(streams.output);
    const std::string said = table_test::ReadAll(errors);
    std::fclose(errors);
    EXPECT_EQ(status, 1) << threads;
    EXPECT_TRUE(
        said.ends_with("hardy-weinberg: cannot write the output: No space left on device\n"))
        << threads << " threads: " << said;
  }
}

}  // namespace
