// The command line. Without arguments the program is the plain dialogue; options add the test
// of the equilibrium, start the dialogue from a phenotype, run the table mode instead of the
// dialogue, or print a text and end. Parsing is pure: main() acts on the result, before the
// terminal is touched.
#ifndef HW_DRIVER_OPTIONS_H_
#define HW_DRIVER_OPTIONS_H_

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "table/table_run.h"

enum class StartAction {
  kRun,      // the dialogue
  kHelp,     // the usage text on stdout, status 0
  kVersion,  // the name and version on stdout, status 0
  kTable,    // --table: every locus of a count table, no terminal, no dialogue
  kRefuse,   // an unknown option or a bad value: a message on stderr, status 2
};

struct ProgramOptions {
  StartAction action = StartAction::kRun;
  bool test_equilibrium = false;  // --test: every analysis gets the test screen
  // --phenotype: every analysis starts from the frequency of a recessive phenotype.
  bool phenotype = false;
  // --evolve: every analysis follows the generations of a starting population under forces.
  bool evolve = false;
  // --save FILE: every screen is also written to FILE.
  std::optional<std::string> save_path;
  TableOptions table;          // for kTable
  std::string unknown_option;  // the first argument not understood, for kRefuse
  // For kRefuse of anything else: what is wrong, outside text in its printable form.
  std::string problem;
};

// Reads the arguments after the program name. An unknown argument anywhere refuses the whole
// line, and so does a bad value; otherwise --help wins over --version, and both over running.
// An option's value follows it or its '=' (`--save FILE`, `--save=FILE`); `--table` takes the
// next argument as its file unless it begins with '-' (a lone "-" is standard input). A second
// file for --save or --table, an empty file name, and an argument that is no option (a file
// name without its option) are refused with a line that says where FILE goes. `--level P`
// (0 < P < 1) and `--tables N` (1 <= N <= 10^9) go with --table only. --phenotype goes with
// neither --test, which tests the genotype counts that the phenotype dialogue does not ask for,
// nor --table, which has no dialogue. --evolve goes with --save alone: neither with --test,
// --phenotype nor --table.
ProgramOptions ParseOptions(std::span<const std::string_view> arguments);

// The texts that main() prints for each action.
std::string UsageText();
std::string VersionText();
std::string RefusalText(std::string_view unknown_option);
// The refusal of a parsed command line: its unknown option or its problem.
std::string RefusalText(const ProgramOptions& options);

// The line that opens a session saved with --save: the program and its version, when the session
// began (local time with its offset from UTC), and the arguments as typed, each in its printable
// form and in quotes when it holds a blank or is empty ("Saved by hardy-weinberg 1.0 on
// 2027-01-03 09:15 +0100, options: --test --save homework.txt").
std::string SavedSessionHeader(const std::tm& began, std::span<const std::string_view> arguments);

// Exit statuses of the command line's own outcomes.
inline constexpr int kUsageErrorStatus = 2;

#endif  // HW_DRIVER_OPTIONS_H_
