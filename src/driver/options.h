// The command line. Without arguments the program is the plain dialogue; options add the test
// of the equilibrium, start from the phenotype instead, or print a text and end. Parsing is pure:
// main() acts on the result, before the terminal is touched.
#ifndef HW_DRIVER_OPTIONS_H_
#define HW_DRIVER_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

enum class StartAction {
  kRun,       // the dialogue
  kHelp,      // the usage text on stdout, status 0
  kVersion,   // the name and version on stdout, status 0
  kRefuse,    // an unknown option: a message on stderr, status 2
  kConflict,  // --phenotype with --test: a message on stderr, status 2
};

struct ProgramOptions {
  StartAction action = StartAction::kRun;
  bool test_equilibrium = false;  // --test: every analysis gets the test screen
  // --phenotype: every analysis starts from the frequency of a recessive phenotype.
  bool phenotype = false;
  std::string unknown_option;  // the first argument not understood, for kRefuse
};

// Reads the arguments after the program name. An unknown argument anywhere refuses the whole
// line; otherwise --help wins over --version, and both over running. The phenotype dialogue
// asks for no genotype counts, which are what --test tests: the two together are refused.
ProgramOptions ParseOptions(std::span<const std::string_view> arguments);

// The texts that main() prints for each action.
std::string UsageText();
std::string VersionText();
std::string RefusalText(std::string_view unknown_option);
std::string ConflictText();

// Exit statuses of the command line's own outcomes.
inline constexpr int kUsageErrorStatus = 2;

#endif  // HW_DRIVER_OPTIONS_H_
