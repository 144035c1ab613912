// Test helpers of the table mode: temporary files, a run of the table mode on them with its
// output and errors read back, and the output's rows by column name.
#ifndef HW_TESTS_TABLE_TABLE_FILES_H_
#define HW_TESTS_TABLE_TABLE_FILES_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "table/table_run.h"

namespace table_test {

inline std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// A file with the given bytes, removed with the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes, const std::string& suffix = "") {
    path_ = TemporaryDirectory() + "/hw-table-test-XXXXXX" + suffix;
    const int fd = mkstemps(path_.data(), static_cast<int>(suffix.size()));
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { unlink(path_.c_str()); }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadAll(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, got);
  }
  return bytes;
}

struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

// The table mode with these options; standard input is `input`, when given.
inline Outcome Run(const TableOptions& options, int input = -1) {
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  TableStreams streams;
  streams.input = input;
  streams.output = fileno(output);
  streams.errors = fileno(errors);
  Outcome outcome;
  outcome.status = RunTable(options, streams);
  outcome.output = ReadAll(output);
  outcome.errors = ReadAll(errors);
  std::fclose(output);
  std::fclose(errors);
  return outcome;
}

// The table mode on `text` as its standard input.
inline Outcome RunOnText(const std::string& text, TableOptions options = {}) {
  const TemporaryFile file(text);
  std::FILE* input = std::fopen(file.path().c_str(), "rb");
  options.path = "";
  Outcome outcome = Run(options, fileno(input));
  std::fclose(input);
  return outcome;
}

inline std::vector<std::string> SplitOn(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

// The rows of the output, each field found by the name of its column.
class Rows {
 public:
  explicit Rows(const std::string& output) {
    std::vector<std::string> lines = SplitOn(output, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the last line end
    if (lines.empty()) return;
    const std::vector<std::string> header = SplitOn(lines[0], '\t');
    for (std::size_t i = 0; i < header.size(); ++i) columns_[header[i]] = i;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      rows_.push_back(SplitOn(lines[i], '\t'));
      EXPECT_EQ(rows_.back().size(), header.size()) << lines[i];
    }
  }

  std::size_t size() const { return rows_.size(); }
  bool Has(const std::string& column) const { return columns_.contains(column); }

  std::string Text(std::size_t row, const std::string& column) const {
    const auto found = columns_.find(column);
    if (found == columns_.end()) {
      ADD_FAILURE() << "no column " << column;
      return "";
    }
    if (row >= rows_.size() || found->second >= rows_[row].size()) return "";
    return rows_[row][found->second];
  }

  double Number(std::size_t row, const std::string& column) const {
    return std::strtod(Text(row, column).c_str(), nullptr);
  }

 private:
  std::map<std::string, std::size_t> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace table_test

#endif  // HW_TESTS_TABLE_TABLE_FILES_H_
