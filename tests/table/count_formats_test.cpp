// The table mode's readers: count-table headers in their forms and faults, the headers of
// PLINK and vcftools files, and the lines that are read, left aside or refused with a message.
#include "table/count_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The counts of a line in pair order, then the males.
std::vector<int64_t> CountsOf(const LocusCounts& locus) {
  std::vector<int64_t> counts;
  const int k = locus.allele_count;
  // Pairs are numbered from 1, and k alleles make k * (k + 1) / 2 genotypes when A/B and B/A are
  // one: 3 for two alleles, 6 for three.
  for (int i = 1; i <= k * (k + 1) / 2; ++i) counts.push_back(locus.pairs[i]);
  if (locus.x_linked) {
    // Males carry one copy, so they have one count per allele: an X-linked locus of two alleles
    // gives 3 + 2 = 5 numbers.
    for (int i = 1; i <= k; ++i) counts.push_back(locus.males[i]);
  }
  return counts;
}

// Joins the names with single blanks in the locus's own order, from index 1, so that swapped
// alleles show as a different string: "B A" is not "A B".
std::string AllelesOf(const LocusCounts& locus) {
  std::string alleles;
  for (int i = 1; i <= locus.allele_count; ++i) {
    alleles += (i > 1 ? " " : "") + std::string(locus.alleles[i]);
  }
  return alleles;
}

// A header, one line under it and what must be read from them. In a count table the expected
// alleles stand in the order the header first names them, so "BB, BA, AA" gives "B A" and its
// counts begin with those of B/B.
struct GoodCase {
  std::string header;
  std::string line;
  InputFormat format;
  bool x_linked;
  std::string alleles;          // as the locus names them
  std::string name;             // with its suffix after a colon
  std::vector<int64_t> counts;  // pair order, then males
};

// The same locus in every form that names its columns; the order of the columns is the file's.
const GoodCase kGoodCases[] = {
    {"locus\tA/A\tA/B\tB/B",
     "MN\t298\t489\t213",
     InputFormat::kCountTable,
     false,
     "A B",
     "MN",
     {298, 489, 213}},
    {"AA AB BB", "  298  489 213 ", InputFormat::kCountTable, false, "A B", "", {298, 489, 213}},
    // Columns in another order, a genotype written the other way round, commas and blanks.
    {"name, BB, BA, AA",
     "x, 213, 489, 298",
     InputFormat::kCountTable,
     false,
     "B A",
     "x",
     {213, 489, 298}},
    // "id" could be the genotype i/d, but no other column names i or d: it names the loci.
    {"id AA Aa aa", "m1 36 48 16", InputFormat::kCountTable, false, "A a", "m1", {36, 48, 16}},
    // An empty first cell of a tab-separated header (a spreadsheet's row names).
    {"\tA/A\tA/a\ta/a",
     "row\t36\t48\t16",
     InputFormat::kCountTable,
     false,
     "A a",
     "row",
     {36, 48, 16}},
    // Alleles of several characters, and an empty name in a tab-separated line.
    {"marker\t120/120\t120/124\t124/124",
     "\t5\t6\t7",
     InputFormat::kCountTable,
     false,
     "120 124",
     "",
     {5, 6, 7}},
    // Whole numbers written with a decimal point.
    {"AA AB BB", "12.0 3. 4.000", InputFormat::kCountTable, false, "A B", "", {12, 3, 4}},
    {"locus A/- B/- A/A A/B B/B",
     "X1 30 70 36 48 16",
     InputFormat::kCountTable,
     true,
     "A B",
     "X1",
     {36, 48, 16, 30, 70}},
    // One allele: nothing to test, but a table all the same.
    {"AA", "250", InputFormat::kCountTable, false, "A", "", {250}},
    {"A- AA B- AB BB",
     "30 36 70 48 16",
     InputFormat::kCountTable,
     true,
     "A B",
     "",
     {36, 48, 16, 30, 70}},
    {"#CHROM\tID\tA1\tAX\tHOM_A1_CT\tHET_A1_CT\tTWO_AX_CT\tO(HET_A1)\tE(HET_A1)\tP",
     "1\trs7\tG\tA\t298\t489\t213\t0.489\t0.496387\t0.655663",
     InputFormat::kPlink2Hardy,
     false,
     "G A",
     "rs7",
     {298, 489, 213}},
    // PLINK 2 with cols= leaving columns out, and its 'midp' header.
    {"#ID\tHOM_A1_CT\tHET_A1_CT\tTWO_AX_CT\tMIDP",
     "rs8\t1\t2\t3\t0.5",
     InputFormat::kPlink2Hardy,
     false,
     "A1 AX",
     "rs8",
     {1, 2, 3}},
    {"#CHROM\tID\tA1\tAX\tFEMALE_HOM_A1_CT\tFEMALE_HET_A1_CT\tFEMALE_TWO_AX_CT\tMALE_A1_CT\t"
     "MALE_AX_CT\tO(FEMALE_HET_A1)\tE(FEMALE_HET_A1)\tFEMALE_A1_FREQ\tMALE_A1_FREQ\t"
     "FEMALE_ONLY_P\tP",
     "X\trsX\tT\tC\t36\t48\t16\t30\t70\t0.48\t0.48\t0.6\t0.3\t1\t5.4e-06",
     InputFormat::kPlink2HardyX,
     true,
     "T C",
     "rsX",
     {36, 48, 16, 30, 70}},
    {" CHR         SNP     TEST   A1   A2                 GENO   O(HET)   E(HET)            P ",
     "   1   rs3000000      ALL    C    T          298/489/213    0.489   0.4964       0.6557",
     InputFormat::kPlink1Hwe,
     false,
     "C T",
     "rs3000000",
     {298, 489, 213}},
    {"CHR\tPOS\tOBS(HOM1/HET/HOM2)\tE(HOM1/HET/HOM2)\tChiSq_HWE\tP_HWE\tP_HET_DEFICIT\t"
     "P_HET_EXCESS",
     "chr2\t12345\t298/489/213\t294.31/496.39/209.31\t0.2215\t0.6557\t0.3\t0.8",
     InputFormat::kVcftoolsHwe,
     false,
     "1 2",
     "chr2:12345",
     {298, 489, 213}},
};

// Each case goes the way of a file: ReadHeader turns the first line into a layout, and
// ReadLocusLine needs that layout to know what the fields of a later line are. A failed ASSERT
// ends the whole test, so the cases after it are not run.
TEST(CountFormatsTest, ReadsEveryFormatByItsHeader) {
  for (const GoodCase& c : kGoodCases) {
    SCOPED_TRACE(c.header);
    const HeaderReading header = ReadHeader(c.header);
    ASSERT_TRUE(header.ok) << header.problem;
    EXPECT_EQ(header.layout.format, c.format);
    EXPECT_EQ(header.layout.x_linked, c.x_linked);
    const LineReading line = ReadLocusLine(header.layout, c.line);
    ASSERT_EQ(line.outcome, LineOutcome::kLocus) << line.problem;
    EXPECT_EQ(AllelesOf(line.locus), c.alleles);
    std::string name(line.locus.name);
    // A name may come in two parts: chr2 with the suffix 12345 is compared as chr2:12345. An empty
    // suffix adds no colon.
    if (!line.locus.name_suffix.empty()) name += ":" + std::string(line.locus.name_suffix);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(CountsOf(line.locus), c.counts);
  }
}

// Six different counts under columns in mixed order, so that a count given to the wrong genotype
// changes the result. The alleles are numbered as they first appear: C in C/C, A in A/C, then B in
// B/C.
TEST(CountFormatsTest, ThreeAllelesInTheFilesOwnOrder) {
  const HeaderReading header = ReadHeader("locus,C/C,A/C,A/A,B/C,A/B,B/B");
  ASSERT_TRUE(header.ok) << header.problem;
  EXPECT_EQ(header.layout.allele_names, (std::vector<std::string>{"C", "A", "B"}));
  // The count 3 belongs to A/A, the fourth pair, and 4 to B/C, the third pair, so these two change
  // places in the expected list.
  const LineReading line = ReadLocusLine(header.layout, "w,1,2,3,4,5,6");
  ASSERT_EQ(line.outcome, LineOutcome::kLocus) << line.problem;
  // Pair order of C, A, B: C/C, C/A, C/B, A/A, A/B, B/B.
  EXPECT_EQ(CountsOf(line.locus), (std::vector<int64_t>{1, 2, 4, 3, 5, 6}));
}

// The problem is the whole message, so a change of its wording or of how columns are numbered has
// to be made here too.
struct BadHeader {
  std::string header;
  std::string problem;
};

// Shared by the cases in which no field is taken for a genotype column: a line of data, a lone
// name column and plain words.
const char kNoHeader[] =
    "no header: the first line names no genotype columns (such as A/A A/B B/B) and is not the "
    "header of a PLINK .hwe, .hardy or .hardy.x file or of a vcftools .hwe file";

// A/B and B/A are one genotype, so B/A after A/B is a repeat, reported as A/B. Column numbers
// start at 1 and include the name column. The alleles named anywhere in the header decide which
// genotypes are required: AA AB BB AC CC names three alleles, which need six columns, and B/C is
// the one absent. Six alleles are refused even with all 21 genotypes present.
TEST(CountFormatsTest, RefusesHeadersThatDoNotNameEveryGenotypeOnce) {
  const BadHeader cases[] = {
      {"rs1 298 489 213", kNoHeader},
      {"locus", kNoHeader},
      {"blood groups of Lapland", kNoHeader},
      {"locus A/A A/B total",
       "column 4, 'total', names no genotype (such as A/B, AB, or A/- for "
       "the males of A)"},
      {"A/A A/B B/B B/A", "the header names genotype A/B twice (columns 2 and 4)"},
      {"locus AA AB AA BB", "the header names genotype A/A twice (columns 2 and 4)"},
      {"A/- A/- A/A", "the header names genotype A/- twice (columns 1 and 2)"},
      {"A/A A/B", "the header has no column for genotype B/B"},
      {"AA AB BB AC CC", "the header has no column for genotype B/C"},
      {"A/- A/A A/B B/B", "the header names male columns but none for the males of B (B/-)"},
      // Allele names from the file reach a message only in their escaped form.
      {"A/A A/\x1b[2J", "the header has no column for genotype \\x1b[2J/\\x1b[2J"},
      {"A/- A/A A/\x9b \x9b/\x9b",
       "the header names male columns but none for the males of \\x9b (\\x9b/-)"},
      {"AA AB BB AC BC CC AD BD CD DD AE BE CE DE EE AF BF CF DF EF FF",
       "the header names 6 alleles ('A', 'B', 'C', 'D', 'E', 'F'): at most 5"},
      {"#CHROM\tID\tA1\tAX\tHOM_A1_CT\tTWO_AX_CT\tP",
       "the PLINK 2 .hardy header has no column HET_A1_CT: the counts cannot be read"},
      {"CHR SNP TEST A1 A2 O(HET) E(HET) P",
       "the PLINK .hwe header has no column GENO: the counts cannot be read"},
  };
  for (const BadHeader& c : cases) {
    const HeaderReading header = ReadHeader(c.header);
    EXPECT_FALSE(header.ok) << c.header;
    EXPECT_EQ(header.problem, c.problem) << c.header;
  }
}

struct BadLine {
  std::string header;
  std::string line;
  std::string problem;
};

// The limit holds for a single count and for the sum: 2147483648 is refused by itself, and
// 2147483647 + 1 + 0 is refused though each count fits. A minus sign is refused even before a
// zero, but -1 is called negative where -0 only has a sign. An empty count is tried with commas,
// since several blanks in a row separate two fields without an empty one between them. A long
// field is quoted to its first 40 characters: 60 sevens and an x come out as 40 sevens and three
// dots.
TEST(CountFormatsTest, RefusesBadLinesWithWhatIsWrong) {
  const BadLine cases[] = {
      {"locus A/A A/B B/B", "m 1 2", "3 fields where the header has 4"},
      {"locus A/A A/B B/B", "m 1 2 3 4", "5 fields where the header has 4"},
      {"A/A A/B B/B", "7", "1 field where the header has 3"},
      {"locus,A/A,A/B,B/B", "m,1,,3", "the count of A/B is empty"},
      {"locus A/A A/B B/B", "m 1 x 3",
       "the count of A/B, 'x', is not a whole number: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m 1 2.5 3",
       "the count of A/B, '2.5', is not a whole number: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m 1 1e3 3",
       "the count of A/B, '1e3', is not a whole number: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m -1 2 3",
       "the count of A/A, '-1', is negative: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m 1 2 +3",
       "the count of B/B, '+3', has a sign: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m -0 2 3",
       "the count of A/A, '-0', has a sign: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m -0.0 2 3",
       "the count of A/A, '-0.0', has a sign: write counts as digits, such as 48"},
      {"locus A/A A/B B/B", "m 2147483648 0 0",
       "the count of A/A, '2147483648', is too large (at most 2147483647)"},
      {"locus A/A A/B B/B", "m 99999999999999999999999 0 0",
       "the count of A/A, '99999999999999999999999', is too large (at most 2147483647)"},
      {"locus A/A A/B B/B", "m 2147483647 1 0",
       "the counts add up to 2147483648 individuals: at most 2147483647"},
      {"A/- B/- A/A A/B B/B", "1 2 3 four 5",
       "the count of A/B, 'four', is not a whole number: write counts as digits, such as 48"},
      // What the file holds reaches the message only in printable form.
      {"locus A/A A/B B/B", "m 1 \x1b[2J 3",
       "the count of A/B, '\\x1b[2J', is not a whole number: write counts as digits, such as 48"},
      {"locus\tA/A\tA/B\tB/B", "m\t1\t\xc2\x9b\xff\xc3\xa9\t3",
       "the count of A/B, '\\xc2\\x9b\\xff\xc3\xa9', is not a whole number: write counts as "
       "digits, such as 48"},
      {"locus A/A A/B B/B", "m 1 " + std::string(60, '7') + "x 3",
       "the count of A/B, '" + std::string(40, '7') +
           "...', is not a whole number: write counts as digits, such as 48"},
      {"CHR SNP TEST A1 A2 GENO O(HET) E(HET) P", "1 rs1 ALL A G 1/2 0.5 0.5 1",
       "GENO '1/2' is not three counts written a/b/c"},
      {"CHR SNP TEST A1 A2 GENO O(HET) E(HET) P", "1 rs1 ALL A G 1/2/x 0.5 0.5 1",
       "the count of GENO, 'x', is not a whole number: write counts as digits, such as 48"},
      {"CHR SNP TEST A1 A2 GENO O(HET) E(HET) P", "1 rs1 CASES A G 1/2/3 0.5 0.5 1",
       "TEST 'CASES' is none of ALL, AFF and UNAFF"},
      {"#CHROM\tID\tA1\tAX\tHOM_A1_CT\tHET_A1_CT\tTWO_AX_CT\tP", "1\trs1\tA\tG\t1\tNA\t3\t1",
       "the count of HET_A1_CT, 'NA', is not a whole number: write counts as digits, such as 48"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    const HeaderReading header = ReadHeader(c.header);
    ASSERT_TRUE(header.ok) << header.problem;
    const LineReading line = ReadLocusLine(header.layout, c.line);
    EXPECT_EQ(line.outcome, LineOutcome::kSkipped);
    EXPECT_EQ(line.problem, c.problem);
  }
}

// PLINK 1.9 writes up to three rows for a locus; the row of the whole sample is the one read.
TEST(CountFormatsTest, LeavesPlinkRowsOfCasesOrControlsAside) {
  const HeaderReading header = ReadHeader("CHR SNP TEST A1 A2 GENO O(HET) E(HET) P");
  ASSERT_TRUE(header.ok);
  // ALL(QT) and ALL(NP) stand for the whole sample just as ALL does; a reader that compared the
  // field with ALL alone would lose these loci.
  for (const std::string_view test : {"ALL", "ALL(QT)", "ALL(NP)"}) {
    const LineReading line =
        ReadLocusLine(header.layout, "1 rs1 " + std::string(test) + " A G 1/2/3 0.3 0.4 0.5");
    EXPECT_EQ(line.outcome, LineOutcome::kLocus) << test;
  }
  // These rows hold well-formed counts and are passed over for their TEST field alone. That is not
  // a fault, so the outcome is kLeftAside; an unknown value such as the 'CASES' of the test above
  // gives kSkipped and a message.
  for (const std::string_view test : {"AFF", "UNAFF"}) {
    const LineReading line =
        ReadLocusLine(header.layout, "1 rs1 " + std::string(test) + " A G 1/2/3 0.3 0.4 0.5");
    EXPECT_EQ(line.outcome, LineOutcome::kLeftAside) << test;
  }
}

// The accepted side of the limit: one count of 2147483647 is read, and with four zeros beside it
// the sum is exactly at the limit too. A/- is the first column, so A has index 1 and the count is
// found in males[1].
TEST(CountFormatsTest, LargestCountsAreRead) {
  const HeaderReading header = ReadHeader("A/- B/- A/A A/B B/B");
  ASSERT_TRUE(header.ok);
  const LineReading line = ReadLocusLine(header.layout, "2147483647 0 0 0 0");
  ASSERT_EQ(line.outcome, LineOutcome::kLocus) << line.problem;
  EXPECT_EQ(line.locus.males[1], kLargestCount);
}

// Blanks and tabs alone make a line blank just as no characters do, but one other character is
// enough to make it a line to read, even after a leading blank.
TEST(CountFormatsTest, BlankLines) {
  EXPECT_TRUE(IsBlankLine(""));
  EXPECT_TRUE(IsBlankLine(" \t "));
  EXPECT_FALSE(IsBlankLine(" x"));
}

}  // namespace
