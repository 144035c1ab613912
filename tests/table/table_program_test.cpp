// The table mode from the command line of the real program: the file or standard input, the
// level, and the statuses of usage errors, bad lines and clean runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "table/table_files.h"

// Runs the built program as a child process and checks what only its command line can show: how
// arguments are taken, which stream gets which text, and the exit status. Each test passes
// arguments and standard input to one helper, which spawns the program, waits for it and hands
// back its status and both output streams. Rows are then looked up by column name, while messages
// are compared as text. The tests share a constant table but no changing state, so they can run in
// any order.
extern char** environ;

namespace {

#ifndef HW_PROGRAM_PATH
#error "the build defines HW_PROGRAM_PATH"
#endif

// The status starts at -1, a value that neither an exit code (0 to 255) nor 128 plus a signal
// number can take.
struct ProgramRun {
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs the program with `arguments` and `input` as its standard input, through files.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& input) {
  // Files instead of pipes let the child write any amount to both streams without blocking on a
  // reader. All three are removed on return, after their contents have been read back.
  const table_test::TemporaryFile in(input);
  const table_test::TemporaryFile out("");
  const table_test::TemporaryFile err("");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> words = {HW_PROGRAM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers refer into the strings of words, so they are taken only once that vector has its
  // final size; growing it later could leave them dangling. The closing null ends the list.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, HW_PROGRAM_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int wait_status = 0;
  // The outputs are read only after the child has ended, when they are complete.
  EXPECT_EQ(waitpid(pid, &wait_status, 0), pid);
  // Death by a signal is reported as a shell would: an abort, signal 6, gives 134, so a crash
  // cannot pass for status 0, 1 or 2.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  std::FILE* output = std::fopen(out.path().c_str(), "rb");
  std::FILE* errors = std::fopen(err.path().c_str(), "rb");
  run.output = table_test::ReadAll(output);
  run.errors = table_test::ReadAll(errors);
  std::fclose(output);
  std::fclose(errors);
  return run;
}

const char kTable[] = "locus MM MN NN\nblood 298 489 213\nfar 100 0 100\n";

TEST(TableProgramTest, ReadsAFileOrStandardInput) {
  const table_test::TemporaryFile file(kTable);
  const ProgramRun from_file = RunProgram({"--table", file.path()}, "");
  EXPECT_EQ(from_file.status, 0) << from_file.errors;
  const table_test::Rows rows(from_file.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.Text(0, "locus"), "blood");
  EXPECT_EQ(rows.Text(0, "p_exact"), "0.655663");
  EXPECT_EQ(rows.Text(1, "bonferroni"), "yes");
  EXPECT_TRUE(from_file.errors.starts_with("Loci read: 2 (2 tested")) << from_file.errors;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--table"}, std::vector<std::string>{"--table", "-"},
        std::vector<std::string>{"--test", "--table"}}) {
    const ProgramRun piped = RunProgram(arguments, kTable);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.output, from_file.output);
    EXPECT_EQ(piped.errors, from_file.errors);
  }
}

TEST(TableProgramTest, TheLevelSetsTheSummaryAndTheFlag) {
  // The level lies between p and twice p: 8.8e-61 is below 1e-60, so the summary counts the locus,
  // but above 5e-61, the level shared between two tested loci.
  const ProgramRun run = RunProgram({"--table", "--level", "1e-60"}, kTable);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.errors.find("Exact p below 1e-60: 1 locus"), std::string::npos) << run.errors;
  const table_test::Rows rows(run.output);
  EXPECT_EQ(rows.Text(1, "bonferroni"),
            "no");  // p = 8.8e-61 is below the level, not below 1e-60 / 2
}

TEST(TableProgramTest, Statuses) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string errors;  // the first line
  } cases[] = {
      {{"--table"},
       "locus A/A A/B B/B\nm 1 x 3\n",
       1,
       "hardy-weinberg: standard input:2: the count of A/B, 'x', is not a whole number"},
      {{"--table"}, "", 1, "hardy-weinberg: standard input: the input is empty"},
      {{"--table", "--level", "2"},
       kTable,
       2,
       "hardy-weinberg: --level needs a number between 0 and 1, not '2'"},
      {{"--table", "--level"}, kTable, 2, "hardy-weinberg: --level needs a number between 0 and 1"},
      {{"--level", "0.01"}, kTable, 2, "hardy-weinberg: --level goes with --table"},
      {{"--table", "a.tsv", "b.tsv"}, kTable, 2, "hardy-weinberg: unknown option 'b.tsv'"},
      {{"--table", "/nonexistent.tsv"},
       "",
       1,
       "hardy-weinberg: cannot open /nonexistent.tsv: No such file or directory"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.errors;
    // Only the first line is compared, as a summary can follow the message. Without a line end,
    // find gives npos and the whole text is taken.
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.errors);
    if (c.status == 2) {
      EXPECT_EQ(run.output, "");
    }
  }
}

TEST(TableProgramTest, HelpDescribesTheMode) {
  const ProgramRun run = RunProgram({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--table [FILE]"), std::string::npos);
  EXPECT_NE(run.output.find("--level P"), std::string::npos);
}

}  // namespace
