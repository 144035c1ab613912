// The table mode from the command line of the real program, without a terminal: the file or
// standard input, the level, and the statuses of usage errors, bad lines and clean runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_harness.h"

// Runs the built program as a child process in its table mode and checks its exit status, standard
// output and standard error. Each run puts the input in a temporary file, spawns the program with
// its three standard streams bound to such files, waits for it, and reads the two output files
// back into a ProgramRun. The tests then pick single fields out of the tab-separated output by row
// and column name, or compare the messages. The files are removed when their objects go out of
// scope.
extern char** environ;

namespace {

// A file with the given bytes, removed with the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes) {
    const char* directory = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    path_ = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
            "/hw-table-mode-XXXXXX";
    // mkstemp replaces the six X's in place, so it needs the string's writable buffer, and path_
    // holds the real name only from here on.
    const int fd = mkstemp(path_.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  // A copy would unlink the same path a second time, and the first destructor would take the file
  // from the other object.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { unlink(path_.c_str()); }

  const std::string& path() const { return path_; }
  // Opens the path afresh on each call, so it returns what another process has written since
  // construction.
  std::string Bytes() const {
    std::ifstream file(path_);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

 private:
  std::string path_;
};

// Empty parts between separators are kept, but a final separator adds none: "a\nb\n" gives two
// parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

// The field of the table's `row` (from 0) in the column named `column`.
std::string Field(const std::string& output, std::size_t row, const std::string& column) {
  const std::vector<std::string> lines = Split(output, '\n');
  // The header takes a line too, so row 1 needs at least three lines.
  if (lines.size() < row + 2) return "";
  const std::vector<std::string> header = Split(lines[0], '\t');
  const std::vector<std::string> fields = Split(lines[row + 1], '\t');
  for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
    if (header[i] == column) return fields[i];
  }
  return "";
}

#ifndef HW_PROGRAM_PATH
#error "the build defines HW_PROGRAM_PATH"
#endif

struct ProgramRun {
  int status = -1;
  std::string output;
  std::string errors;
  long peak_kilobytes = 0;  // the most memory the program held
};

// Runs the program with `arguments` and `input` as its standard input, through files, with the
// standard descriptors in `closed` closed.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                      const std::vector<int>& closed = {}) {
  const TemporaryFile in(input);
  const TemporaryFile out("");
  const TemporaryFile err("");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  for (const int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> words = {HW_PROGRAM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, HW_PROGRAM_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int wait_status = 0;
  rusage usage{};
  EXPECT_EQ(wait4(pid, &wait_status, 0, &usage), pid);
  run.peak_kilobytes = usage.ru_maxrss;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.output = out.Bytes();
  run.errors = err.Bytes();
  return run;
}

const char kTable[] = "locus MM MN NN\nblood 298 489 213\nfar 100 0 100\n";

TEST(TableModeTest, ReadsAFileOrStandardInput) {
  const TemporaryFile file(kTable);
  const ProgramRun from_file = RunProgram({"--table", file.path()}, "");
  EXPECT_EQ(from_file.status, 0) << from_file.errors;
  // The header and one line for each of the two loci.
  ASSERT_EQ(Split(from_file.output, '\n').size(), 3u);
  EXPECT_EQ(Field(from_file.output, 0, "locus"), "blood");
  EXPECT_EQ(Field(from_file.output, 0, "p_exact"), "0.655663");
  EXPECT_EQ(Field(from_file.output, 1, "bonferroni"), "yes");
  EXPECT_TRUE(from_file.errors.starts_with("Loci read: 2 (2 tested")) << from_file.errors;
  // Standard input is read when no name follows --table and when the name is "-"; --test before it
  // changes nothing in the output.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--table"}, std::vector<std::string>{"--table", "-"},
        std::vector<std::string>{"--test", "--table"}}) {
    const ProgramRun piped = RunProgram(arguments, kTable);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.output, from_file.output);
    EXPECT_EQ(piped.errors, from_file.errors);
  }
}

TEST(TableModeTest, TheLevelSetsTheSummaryAndTheFlag) {
  const ProgramRun run = RunProgram({"--table", "--level", "1e-60"}, kTable);
  EXPECT_EQ(run.status, 0);
  // Only "far" counts here, as the exact p of "blood" is about 0.66.
  EXPECT_NE(run.errors.find("Exact p below 1e-60: 1 locus"), std::string::npos) << run.errors;
  // p = 8.8e-61 is below the level, not below 1e-60 / 2.
  EXPECT_EQ(Field(run.output, 1, "bonferroni"), "no");
}

TEST(TableModeTest, Statuses) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string errors;  // the first line
  } cases[] = {
      {{"--table"},
       "locus A/A A/B B/B\nm 1 x 3\n",
       1,
       "hardy-weinberg: standard input:2: the count of A/B, 'x', is not a whole number: write "
       "counts as digits, such as 48"},
      {{"--table"}, "", 1, "hardy-weinberg: standard input: the input is empty"},
      {{"--table", "--level", "2"},
       kTable,
       2,
       "hardy-weinberg: --level needs a number between 0 and 1, not '2'"},
      {{"--table", "--level"}, kTable, 2, "hardy-weinberg: --level needs a number between 0 and 1"},
      {{"--level", "0.01"}, kTable, 2, "hardy-weinberg: --level goes with --table"},
      {{"--table", "--tables", "0"},
       kTable,
       2,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000, not '0'"},
      {{"--tables", "100"}, kTable, 2, "hardy-weinberg: --tables goes with --table"},
      {{"--table", "a.tsv", "b.tsv"},
       kTable,
       2,
       "hardy-weinberg: 'b.tsv' is no option: the file of --table goes right after it "
       "(--table FILE), and it reads one"},
      {{"--table", "/nonexistent.tsv"},
       "",
       1,
       "hardy-weinberg: cannot open /nonexistent.tsv: No such file or directory"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.errors;
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.errors);
    if (c.status == 2) {
      EXPECT_EQ(run.output, "");
    }
  }
}

// Rows enough to move the spool to its temporary file, which must not take a closed standard
// descriptor: a closed output is said and ends with status 1, a closed error output loses no
// row.
TEST(TableModeTest, ClosedStandardDescriptorsAreNoPlaceForFiles) {
  std::string input = "locus A/A A/B B/B\n";
  constexpr int kLoci = 160000;  // about 16 MB of rows, beyond the 2 MB kept in memory
  for (int i = 0; i < kLoci; ++i) input += "m" + std::to_string(i) + " 36 48 16\n";
  const ProgramRun no_output = RunProgram({"--table", "-"}, input, {1});
  EXPECT_EQ(no_output.status, 1);
  EXPECT_EQ(no_output.errors, "hardy-weinberg: cannot write the output: Bad file descriptor\n");
  const ProgramRun no_errors = RunProgram({"--table"}, input + "bad 1 2\n", {2});
  EXPECT_EQ(no_errors.status, 1);
  // Rows that stayed in memory would test nothing here.
  ASSERT_GT(no_errors.output.size(), std::size_t{8} << 20);
  const std::vector<std::string> lines = Split(no_errors.output, '\n');
  ASSERT_EQ(lines.size(), kLoci + 1u);
  EXPECT_EQ(Split(lines.back(), '\t').size(), Split(lines.front(), '\t').size());
  EXPECT_EQ(no_errors.output.find("hardy-weinberg"), std::string::npos);
  const ProgramRun no_input = RunProgram({"--table"}, "", {0});
  EXPECT_EQ(no_input.status, 1);
  EXPECT_EQ(no_input.errors, "hardy-weinberg: cannot read standard input: Bad file descriptor\n");
}

// The most memory the program holds with --table on standard input fed through a pipe:
// `head`, then `filler` `repeats` times, then `tail`, so that the test itself holds little
// (a child's peak counts the memory of the process that started it).
long PeakOnPipe(const std::string& head, const std::string& filler, int repeats,
                const std::string& tail, std::string& errors) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  const TemporaryFile err("");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  std::string program = HW_PROGRAM_PATH;
  std::string option = "--table";
  char* argv[] = {program.data(), option.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, HW_PROGRAM_PATH, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  auto feed = [&](const std::string& bytes) {
    EXPECT_EQ(write(pipe_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  feed(head);
  for (int i = 0; i < repeats; ++i) feed(filler);
  feed(tail);
  close(pipe_fds[1]);
  int wait_status = 0;
  rusage usage{};
  EXPECT_EQ(wait4(pid, &wait_status, 0, &usage), pid);
  errors = err.Bytes();
  return usage.ru_maxrss;
}

// A line of 64 MB is dropped as it is read: the program holds no more than for a small table.
TEST(TableModeTest, MemoryStaysFlatOnAVeryLongLine) {
  std::string errors;
  const long small = PeakOnPipe(kTable, "", 0, "", errors);
  const long long_line = PeakOnPipe(kTable, std::string(1 << 16, 'n'), 1024, " 1 2 3\n", errors);
  EXPECT_TRUE(errors.starts_with("hardy-weinberg: standard input:4: the line is longer")) << errors;
  EXPECT_LT(long_line, small + 16 * 1024);
}

// On a terminal the rows give way to the view of their essential columns; piped, they stay.
TEST(TableModeTest, ATerminalGetsTheViewOfTheRows) {
  const TemporaryFile file(kTable);
  e2e::PtyOptions options;
  options.rows = 24;
  options.arguments = {"--table", file.path()};
  e2e::PtySession session(HW_PROGRAM_PATH, options);
  const std::optional<e2e::ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, e2e::ExitStatus::Code(0));
  const std::vector<std::string> rows = {
      "locus                                 n      exact p   at 0.05        q-value",
      "blood                              1000     0.655663   fits          0.655663",
      "far                                 200  8.79517e-61   departs    1.75903e-60",
      "\"> file\" after the command writes every column of every locus to it.",
      "Loci read: 2 (2 tested, 0 with nothing to test); lines skipped: 0.",
      "Exact p below 0.05: 1 locus, where chance alone would give 0.1.",
      "Below 0.05 after Bonferroni (p below 0.025): 1 locus;",
      "after Benjamini-Hochberg (q below 0.05): 1 locus.",
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(session.Row(static_cast<int>(i) + 1), rows[i]) << session.Dump();
  }
  EXPECT_EQ(session.Row(static_cast<int>(rows.size()) + 1), "");
}

// More loci than the terminal's rows: as many as fit, measured on the terminal itself.
TEST(TableModeTest, TheViewFitsTheTerminal) {
  std::string table = "locus A/A A/B B/B\n";
  for (int i = 0; i < 40; ++i)
    table += "m" + std::to_string(i) + " 30 " + std::to_string(i) + " 30\n";
  const TemporaryFile file(table);
  for (const int rows : {24, 30}) {
    e2e::PtyOptions options;
    options.rows = rows;
    options.arguments = {"--table", file.path()};
    e2e::PtySession session(HW_PROGRAM_PATH, options);
    ASSERT_TRUE(session.WaitForExit().has_value());
    const int shown = rows - 9;
    EXPECT_TRUE(session.Row(1).starts_with("locus ")) << session.Dump();
    EXPECT_TRUE(session.Row(2).starts_with("m0 ")) << session.Dump();
    EXPECT_EQ(session.Row(shown + 2), "The " + std::to_string(shown) +
                                          " most significant of 40 loci, the smallest p first.")
        << session.Dump();
    EXPECT_TRUE(session.Row(rows - 1).empty()) << session.Dump();
  }
}

// Counts typed at the keyboard: the program says how to end them before it waits.
TEST(TableModeTest, TheKeyboardIsToldHowToEnd) {
  e2e::PtyOptions options;
  options.arguments = {"--table"};
  e2e::PtySession session(HW_PROGRAM_PATH, options);
  EXPECT_TRUE(
      session.WaitForRow(1, "hardy-weinberg: reading counts from the keyboard; end with Ctrl+D"));
  session.HangUp();
  EXPECT_TRUE(session.WaitForExit().has_value());
}

TEST(TableModeTest, HelpDescribesTheMode) {
  const ProgramRun run = RunProgram({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--table [FILE]"), std::string::npos);
  EXPECT_NE(run.output.find("--level P"), std::string::npos);
  EXPECT_NE(run.output.find("--tables N"), std::string::npos);
}

}  // namespace
