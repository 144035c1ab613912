// Compressed inputs of the table mode: gzip, BGZF and zstd are read by their first bytes,
// whatever the file is called, and give the rows of the plain text; a file cut short is an
// error that names the file, never a shorter table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "table/compressed_text.h"
#include "table/table_files.h"

namespace {

using table_test::Outcome;
using table_test::TemporaryFile;

// Checks that the table mode gives the same output for a count table whether it comes plain or
// compressed, and ends with status 1 on one that is cut short or in a form it cannot read.
// CountTable makes the text, the compressors in kForms pack it, and RunOnFile puts the bytes in a
// temporary file for a run. The run on the plain text comes first and must succeed, because the
// compressed runs are compared with it.
std::string CountTable() {
  std::string text = "locus\tA/A\tA/B\tB/B\n";
  for (int i = 0; i < 20000; ++i) {
    // 97, 31 and 7 share no factor, so the three counts repeat together only after 97 * 31 * 7 =
    // 21049 rows: no two of these 20000 rows have the same counts.
    text += "l" + std::to_string(i) + "\t" + std::to_string(i % 97) + "\t" +
            std::to_string(i % 31) + "\t" + std::to_string(i % 7) + "\n";
  }
  return text;
}

Outcome RunOnFile(const std::string& bytes, int threads) {
  const TemporaryFile file(bytes, ".txt");
  TableOptions options;
  options.path = file.path();
  options.threads = threads;
  return table_test::Run(options);
}

struct Form {
  const char* name;
  std::string (*make)(const std::string&);
};

const Form kForms[] = {
    {"gzip", [](const std::string& text) { return compressed_text::Gzip(text); }},
    {"gzip of many members",
     [](const std::string& text) { return compressed_text::Gzip(text, 5000); }},
    {"BGZF", [](const std::string& text) { return compressed_text::Bgzf(text); }},
    {"zstd", [](const std::string& text) { return compressed_text::Zstd(text); }},
};

TEST(CompressedInputTest, GivesThePlainTextsRows) {
  const std::string text = CountTable();
  const Outcome plain = RunOnFile(text, 1);
  ASSERT_EQ(plain.status, 0) << plain.errors;
  for (const Form& form : kForms) {
    for (const int threads : {1, 4}) {
      const Outcome compressed = RunOnFile(form.make(text), threads);
      EXPECT_EQ(compressed.status, 0) << form.name << ": " << compressed.errors;
      EXPECT_EQ(compressed.output, plain.output) << form.name << ", threads " << threads;
      EXPECT_EQ(compressed.errors, plain.errors) << form.name;
    }
  }
  // Standard input too.
  const TemporaryFile file(compressed_text::Bgzf(text));
  std::FILE* input = std::fopen(file.path().c_str(), "rb");
  const Outcome piped = table_test::Run(TableOptions{}, fileno(input));
  std::fclose(input);
  EXPECT_EQ(piped.output, plain.output);
}

TEST(CompressedInputTest, AFileCutShortIsSaid) {
  const std::string text = CountTable();
  for (const Form& form : kForms) {
    const std::string whole = form.make(text);
    // Half lands inside the compressed data. Three bytes short, a gzip file lacks only part of its
    // closing length field, when all the text could already be unpacked, and still no row may be
    // printed.
    for (const std::size_t kept : {whole.size() / 2, whole.size() - 3}) {
      const Outcome cut = RunOnFile(whole.substr(0, kept), 2);
      EXPECT_EQ(cut.status, 1) << form.name;
      EXPECT_NE(cut.errors.find("cut short"), std::string::npos) << form.name << ": " << cut.errors;
      EXPECT_NE(cut.errors.find("hw-table-test-"), std::string::npos) << cut.errors;
      EXPECT_EQ(cut.output, "") << form.name;
    }
  }
  // BGZF cut between two blocks: only the missing end-of-file block tells.
  const std::string blocks = compressed_text::Bgzf(text);
  // The empty block takes 18 bytes of header, 2 of deflate data and 8 of checksum and length, 28
  // in all; what is left is a run of whole gzip members.
  const Outcome cut = RunOnFile(blocks.substr(0, blocks.size() - 28), 1);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.errors.find("end-of-file block is missing"), std::string::npos) << cut.errors;
}

TEST(CompressedInputTest, ACompressionNotReadIsNamed) {
  const Outcome bzip2 = RunOnFile("BZh91AY&SY\x01\x02\x03\x04", 1);
  EXPECT_EQ(bzip2.status, 1);
  EXPECT_NE(bzip2.errors.find("bzip2"), std::string::npos) << bzip2.errors;
}

}  // namespace
