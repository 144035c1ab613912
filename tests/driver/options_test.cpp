/*
 * Checks how a command line turns into a ProgramOptions, and how that turns into the words the
 * user sees. The tables drive ParseOptions with one argument list per row and compare the fields
 * it sets; where a row carries a refusal text, the same options go on to RefusalText and the
 * message must match to the byte. The later tests pin the header of a saved session, the version
 * text and the shape of the usage text. The tests share no state, so they can run in any order. A
 * change to the wording of a message has to be made in the rows here as well.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the table below. The last two members have defaults, so a row that uses neither the
// phenotype dialogue nor --save can stop after unknown_option.
struct OptionsCase {
  std::vector<std::string_view> arguments;
  StartAction action;
  // Compared only when the line is accepted: in a kRefuse row this value and phenotype are not
  // checked.
  bool test_equilibrium;
  // Stays empty when the line is refused for another reason than an unknown argument, as with
  // "--help --save", where --save has nothing after it.
  std::string_view unknown_option;
  bool phenotype = false;
  // nullopt stands for a line without --save, which an optional keeps apart from an empty name.
  std::optional<std::string> save_path = std::nullopt;
};

TEST(OptionsTest, ReadsTheCommandLine) {
  const OptionsCase cases[] = {
      {{}, StartAction::kRun, false, ""},
      {{"--test"}, StartAction::kRun, true, ""},
      {{"-t"}, StartAction::kRun, true, ""},
      {{"-t", "--test"}, StartAction::kRun, true, ""},
      {{"--help"}, StartAction::kHelp, false, ""},
      {{"-h"}, StartAction::kHelp, false, ""},
      {{"--version"}, StartAction::kVersion, false, ""},
      {{"-V"}, StartAction::kVersion, false, ""},
      // Help wins over the version, whatever the order.
      {{"-V", "-h"}, StartAction::kHelp, false, ""},
      // An unknown argument refuses the whole line, even after --help.
      {{"--help", "--tset"}, StartAction::kRefuse, false, "--tset"},
      {{"-t", "-x", "-y"}, StartAction::kRefuse, true, "-x"},
      {{"-T"}, StartAction::kRefuse, false, "-T"},
      {{"--tests=1"}, StartAction::kRefuse, false, "--tests=1"},
      // The phenotype dialogue, alone: the test option needs counts that it does not ask for,
      // and the table mode has no dialogue (their refusals below).
      {{"--phenotype"}, StartAction::kRun, false, "", true},
      {{"-p"}, StartAction::kRun, false, "", true},
      {{"-p", "--test"}, StartAction::kRefuse, true, "", true},
      {{"-t", "--phenotype"}, StartAction::kRefuse, true, "", true},
      {{"--table", "-p"}, StartAction::kRefuse, false, "", true},
      // The texts still win: the pair only stops a run.
      {{"-p", "-t", "--help"}, StartAction::kHelp, true, "", true},
      {{"-V", "-p", "-t"}, StartAction::kVersion, true, "", true},
      {{"-p", "-t", "-x"}, StartAction::kRefuse, true, "-x", true},
      {{"-P"}, StartAction::kRefuse, false, "-P"},
      // --save takes the next argument whatever it reads, or the text after "=".
      {{"--save", "notes.txt"}, StartAction::kRun, false, "", false, "notes.txt"},
      {{"--save=notes.txt", "-t"}, StartAction::kRun, true, "", false, "notes.txt"},
      {{"--save", "--test"}, StartAction::kRun, false, "", false, "--test"},
      {{"--save=a=b"}, StartAction::kRun, false, "", false, "a=b"},
      {{"--save", "f", "--help"}, StartAction::kHelp, false, "", false, "f"},
      {{"-t", "--save"}, StartAction::kRefuse, true, ""},
      {{"--help", "--save"}, StartAction::kRefuse, false, ""},
      // It keeps the screens of a dialogue: the table mode has none.
      {{"--table", "--save", "f"}, StartAction::kRefuse, false, ""},
      {{"--sav", "f"}, StartAction::kRefuse, false, "--sav"},
      {{"-s", "f"}, StartAction::kRefuse, false, "-s"},
  };
  for (const OptionsCase& c : cases) {
    // All rows fail at the same source lines, so the trace adds the arguments that tell which row
    // it was. It lasts for one pass of the loop.
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ProgramOptions options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    // A refused line runs nothing, so the flags gathered before the refusal are left open here.
    if (c.action != StartAction::kRefuse) {
      EXPECT_EQ(options.test_equilibrium, c.test_equilibrium);
      EXPECT_EQ(options.phenotype, c.phenotype);
    }
    // Checked for refused and accepted rows alike. With several unknown arguments the first one is
    // kept: "-t -x -y" gives "-x", and the text is the whole argument, so "--tests=1" keeps its
    // "=1".
    EXPECT_EQ(options.unknown_option, c.unknown_option);
    // A refused row may name a file and still expect nullopt, as "--table --save f" does; without
    // this condition the test would take a stand on what a refused line leaves in save_path.
    if (c.action != StartAction::kRefuse) {
      EXPECT_EQ(options.save_path, c.save_path);
    }
  }
}

// Unlike the first table, this one compares path and level on refused lines too. A value that is
// refused leaves the default in place ("--level 1" keeps 0.05), while values read before the
// refusal stay ("--table a b" keeps "a"). When two values are wrong, the message is about the
// first: "--table= --level=2" complains of the file name.
TEST(OptionsTest, ReadsTheTableMode) {
  const struct {
    std::vector<std::string_view> arguments;
    StartAction action;
    // Empty both when --table stands without a file and when an empty name is refused; the action
    // tells the two apart. A "-" is kept as written.
    std::string_view path;
    // Must lie strictly between 0 and 1, as the rows for "0" and "1" show. The loop compares it
    // exactly, with no tolerance, so the parsed text has to give the same double as the literal in
    // the row.
    double level;
    std::string_view refusal;
  } cases[] = {
      {{"--table"}, StartAction::kTable, "", 0.05, ""},
      {{"--table", "-"}, StartAction::kTable, "-", 0.05, ""},
      {{"--table", "counts.tsv"}, StartAction::kTable, "counts.tsv", 0.05, ""},
      {{"--table", "--level", "0.01"}, StartAction::kTable, "", 0.01, ""},
      {{"--level", "1e-3", "--table", "x"}, StartAction::kTable, "x", 0.001, ""},
      // A value after '=' is the same as the next argument.
      {{"--table=counts.tsv", "--level=0.01"}, StartAction::kTable, "counts.tsv", 0.01, ""},
      {{"--table=-"}, StartAction::kTable, "-", 0.05, ""},
      {{"--table=-t"}, StartAction::kTable, "-t", 0.05, ""},
      {{"--table="},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --table needs a file name (or - for standard input), not ''\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", ""},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --table needs a file name (or - for standard input), not ''\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "a", "--table", "b"},
       StartAction::kRefuse,
       "a",
       0.05,
       "hardy-weinberg: --table reads one file: 'a' and 'b' are two\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table=", "--level=2"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --table needs a file name (or - for standard input), not ''\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "--level="},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1, not ''\n"
       "Try 'hardy-weinberg --help'.\n"},
      // An argument that begins with '-' is no file of --table.
      {{"--table", "-t"}, StartAction::kTable, "", 0.05, ""},
      {{"--table", "--help"}, StartAction::kHelp, "", 0.05, ""},
      {{"--table", "a", "b"},
       StartAction::kRefuse,
       "a",
       0.05,
       "hardy-weinberg: 'b' is no option: the file of --table goes right after it "
       "(--table FILE), and it reads one\nTry 'hardy-weinberg --help'.\n"},
      {{"--table", "--level", "1"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1, not '1'\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "--level", "0"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1, not '0'\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "--level", "0.05x"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1, not '0.05x'\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "--level", "nan"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1, not 'nan'\n"
       "Try 'hardy-weinberg --help'.\n"},
      {{"--table", "--level"},
       StartAction::kRefuse,
       "",
       0.05,
       "hardy-weinberg: --level needs a number between 0 and 1\nTry 'hardy-weinberg --help'.\n"},
      {{"--level", "0.01"},
       StartAction::kRefuse,
       "",
       0.01,
       "hardy-weinberg: --level goes with --table\nTry 'hardy-weinberg --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProgramOptions options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.table.path, c.path);
    EXPECT_EQ(options.table.level, c.level);
    // The refusal member is empty in accepted rows, and RefusalText is asked only about refused
    // options.
    if (c.action == StartAction::kRefuse) {
      EXPECT_EQ(RefusalText(options), c.refusal);
    }
  }
}

TEST(OptionsTest, ReadsTheRandomTablesOfTheTableMode) {
  const struct {
    std::vector<std::string_view> arguments;
    StartAction action;
    // Rows that set no valid number expect the constant itself, not its value, so the default can
    // change without touching them.
    int64_t tables;
    // Holds only the first line of the message; the loop adds the closing hint that all these
    // refusals share.
    std::string_view refusal;
  } cases[] = {
      {{"--table"}, StartAction::kTable, kTableRandomTables, ""},
      {{"--table", "f", "--tables", "1"}, StartAction::kTable, 1, ""},
      {{"--table", "--tables=5"}, StartAction::kTable, 5, ""},
      {{"--tables", "1000000000", "--table"}, StartAction::kTable, 1'000'000'000, ""},
      {{"--table", "--tables", "0"},
       StartAction::kRefuse,
       kTableRandomTables,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000, not '0'\n"},
      {{"--table", "--tables", "1000000001"},
       StartAction::kRefuse,
       kTableRandomTables,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000, not '1000000001'\n"},
      {{"--table", "--tables", "1e4"},
       StartAction::kRefuse,
       kTableRandomTables,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000, not '1e4'\n"},
      {{"--table", "--tables", "-5"},
       StartAction::kRefuse,
       kTableRandomTables,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000, not '-5'\n"},
      {{"--table", "--tables"},
       StartAction::kRefuse,
       kTableRandomTables,
       "hardy-weinberg: --tables needs a whole number from 1 to 1000000000\n"},
      {{"--tables", "500"},
       StartAction::kRefuse,
       500,
       "hardy-weinberg: --tables goes with --table\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProgramOptions options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    // Holds for refused rows as well: "--tables 500" without --table is refused, yet the 500 has
    // been stored by then.
    EXPECT_EQ(options.table.random_tables, c.tables);
    if (c.action == StartAction::kRefuse) {
      EXPECT_EQ(RefusalText(options), std::string(c.refusal) + "Try 'hardy-weinberg --help'.\n");
    }
  }
  EXPECT_NE(UsageText().find("--tables N"), std::string::npos);
}

// A refusal says what is wrong in one line, outside text in its printable form, so that no
// file name can split the message or act on the terminal.
TEST(OptionsTest, RefusalsSayWhyOnOneLine) {
  // Both hints begin with a space because the rows put the quoted argument in front of them. The
  // rows copy them into a std::string first, since a literal and a string_view cannot be joined
  // with +.
  const std::string_view file_goes =
      " is no option: a file name goes after --save (--save FILE keeps the session) or --table "
      "(--table FILE tests its loci)";
  const std::string_view table_file_goes =
      " is no option: the file of --table goes right after it (--table FILE), and it reads one";
  const struct {
    std::vector<std::string_view> arguments;
    // The message without the program name in front and the help hint behind, both of which the
    // loop adds. Where two things are wrong, the row expects the first: "-p s.txt --save" names
    // 's.txt', not the missing file of --save.
    std::string refusal;
  } cases[] = {
      {{"--test", "s.txt"}, "'s.txt'" + std::string(file_goes)},
      {{"-p", "s.txt", "--save"}, "'s.txt'" + std::string(file_goes)},
      {{"test"}, "'test'" + std::string(file_goes)},
      {{""}, "''" + std::string(file_goes)},
      // The message knows a table's line by --table anywhere in it.
      {{"counts.tsv", "--table"}, "'counts.tsv'" + std::string(table_file_goes)},
      {{"--level", "0.01", "counts.tsv", "--table"}, "'counts.tsv'" + std::string(table_file_goes)},
      {{"--save", "a", "--save=b"}, "--save keeps the session in one file: 'a' and 'b' are two"},
      {{"--save", ""}, "--save needs a file name, not ''"},
      {{"--save="}, "--save needs a file name, not ''"},
      {{"--test=1"}, "option '--test' takes no value, not '1'"},
      {{"--help="}, "option '--help' takes no value, not ''"},
      {{"--save", "a\nb", "--save", "\x1b]0;x\x07"},
       "--save keeps the session in one file: 'a^Jb' and '^[]0;x^G' are two"},
      {{"-t", "\x1b[2J\nx"}, "'^[[2J^Jx'" + std::string(file_goes)},
      {{"--table", "--level=\x1b[31m"}, "--level needs a number between 0 and 1, not '^[[31m'"},
      {{"--table", "a\tb", "--table", "\xc2\x9b"},
       "--table reads one file: 'a^Ib' and '<U+009B>' are two"},
      // --evolve goes with --save alone.
      {{"--evolve", "--test"},
       "--evolve follows generations; --test tests one generation's counts"},
      {{"-t", "-e"}, "--evolve follows generations; --test tests one generation's counts"},
      {{"-e", "--phenotype"}, "--evolve starts from genotypes; --phenotype asks for none"},
      {{"--table", "-e"}, "--evolve is a dialogue; --table has none"},
      {{"--evolve=1"}, "option '--evolve' takes no value, not '1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProgramOptions options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, StartAction::kRefuse);
    EXPECT_EQ(RefusalText(options),
              "hardy-weinberg: " + c.refusal + "\nTry 'hardy-weinberg --help'.\n");
  }
}

// A saved session opens with the version, the time it began and the options, the options in
// printable form on the one line.
TEST(OptionsTest, EvolveRunsItsOwnDialogueAndKeepsItsScreensWithSave) {
  // The first element spells out its type because the bare braces after it give the compiler
  // nothing to deduce one from.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--evolve"}, {"-e"}, {"-e", "--save", "run.txt"}}) {
    const ProgramOptions options = ParseOptions(arguments);
    EXPECT_EQ(options.action, StartAction::kRun);
    EXPECT_TRUE(options.evolve);
    EXPECT_FALSE(options.test_equilibrium || options.phenotype);
  }
  // Without --help the pair -e and -t is refused, so this shows that a request for help also wins
  // over a conflict of dialogues.
  EXPECT_EQ(ParseOptions(std::vector<std::string_view>{"-e", "-t", "--help"}).action,
            StartAction::kHelp);
  EXPECT_NE(UsageText().find("-e, --evolve: over generations"), std::string::npos);
}

TEST(OptionsTest, TheSavedSessionOpensWithItsHeader) {
  std::tm began{};
  // A tm counts years from 1900 and months from 0, so 127 and 0 stand for January 2027. The offset
  // is in seconds east of UTC: 3600 becomes +0100.
  began.tm_year = 2027 - 1900;
  began.tm_mon = 0;
  began.tm_mday = 3;
  began.tm_hour = 9;
  began.tm_min = 5;
  began.tm_gmtoff = 3600;
  std::string program = VersionText();
  // The version text ends in a newline, which has to go because the header continues on the same
  // line.
  program.pop_back();
  // The name with a space must come out in quotes, or it would read as two arguments.
  const std::string_view plain[] = {"--test", "--save", "my notes.txt"};
  EXPECT_EQ(
      SavedSessionHeader(began, plain),
      "Saved by " + program + " on 2027-01-03 09:05 +0100, options: --test --save 'my notes.txt'");
  // Control characters appear as a caret and the character 0x40 higher: newline 0x0A becomes ^J
  // and escape 0x1B becomes ^[. The empty argument is shown as '' so that it does not vanish from
  // the line.
  const std::string_view strange[] = {"--save=a\nb\x1b[2J", ""};
  EXPECT_EQ(SavedSessionHeader(began, strange),
            "Saved by " + program + " on 2027-01-03 09:05 +0100, options: --save=a^Jb^[[2J ''");
}

TEST(OptionsTest, TextsNameTheProgram) {
  EXPECT_EQ(RefusalText("-x"),
            "hardy-weinberg: unknown option '-x'\nTry 'hardy-weinberg --help'.\n");
  // An argument can never act on the terminal that shows the message.
  EXPECT_EQ(RefusalText("\x1b[2J\n\t\xc2\x9b\xff"),
            "hardy-weinberg: unknown option '^[[2J^J^I<U+009B>\xef\xbf\xbd'\n"
            "Try 'hardy-weinberg --help'.\n");
  EXPECT_TRUE(VersionText().starts_with("hardy-weinberg ")) << VersionText();
  EXPECT_TRUE(VersionText().ends_with("\n"));
  EXPECT_NE(UsageText().find("--test"), std::string::npos);
  EXPECT_NE(UsageText().find("-p, --phenotype"), std::string::npos);
  const std::string_view with_test[] = {"-p", "-t"};
  EXPECT_EQ(RefusalText(ParseOptions(with_test)),
            "hardy-weinberg: --test tests genotype counts; --phenotype asks for none\n"
            "Try 'hardy-weinberg --help'.\n");
  const std::string_view with_table[] = {"--phenotype", "--table", "counts.tsv"};
  EXPECT_EQ(RefusalText(ParseOptions(with_table)),
            "hardy-weinberg: --phenotype is a dialogue; --table has none\n"
            "Try 'hardy-weinberg --help'.\n");
  // The usage shows whole on a terminal of 80 x 24: no line wraps, and it leaves the row of the
  // next prompt. It names what a first session needs and sends the rest to the manual page.
  const std::string usage_text = UsageText();
  // The view is cut shorter line by line while usage_text keeps the characters, so the string must
  // outlive it and stays whole for the searches below.
  std::string_view usage = usage_text;
  int lines = 0;
  // Each pass finds the next newline, whose position is the length of the line. For "ab\ncd\n" end
  // is 2 twice and lines ends at 2. Text after the last newline would be neither measured nor
  // counted.
  for (std::size_t end; (end = usage.find('\n')) != std::string_view::npos; ++lines) {
    // The length is in bytes, so a character outside ASCII counts for more than the one column it
    // may take.
    EXPECT_LE(end, 80u) << usage.substr(0, end);
    // The extra 1 drops the newline itself; otherwise the next search would find it at 0 again and
    // the loop would not end.
    usage.remove_prefix(end + 1);
  }
  EXPECT_LT(lines, 24) << usage_text;
  for (std::string_view named : {"W shows the working", "D the de Finetti diagram", "NO_COLOR",
                                 "man hardy-weinberg", "--save=FILE", "ABO-like"}) {
    EXPECT_NE(usage_text.find(named), std::string::npos) << named;
  }
  EXPECT_NE(UsageText().find("--save FILE"), std::string::npos);
  // With --save last there is no argument to take, and the message differs from the one for an
  // empty name, which ends in "not ''".
  const std::string_view without_file[] = {"-t", "--save"};
  EXPECT_EQ(RefusalText(ParseOptions(without_file)),
            "hardy-weinberg: option '--save' needs a file name\nTry 'hardy-weinberg --help'.\n");
}

}  // namespace
