// The command line. Without arguments the program is the plain dialogue; options add the test
// of the equilibrium or print a text and end. Parsing is pure: main() acts on the result, before
// the terminal is touched.
#ifndef HW_DRIVER_OPTIONS_H_
#define HW_DRIVER_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class StartAction {
  kRun,      // the dialogue
  kHelp,     // the usage text on stdout, status 0
  kVersion,  // the name and version on stdout, status 0
  kRefuse,   // an unknown option: a message on stderr, status 2
};

struct ProgramOptions {
  StartAction action = StartAction::kRun;
  bool test_equilibrium = false;  // --test: every analysis gets the test screen
  std::string unknown_option;     // the first argument not understood, for kRefuse
  // --save FILE: every screen is also written to FILE (the last of several --save wins).
  std::optional<std::string> save_path;
  bool missing_argument = false;  // kRefuse: the option in unknown_option lacks its argument
};

// Reads the arguments after the program name. An unknown argument anywhere refuses the whole
// line; otherwise --help wins over --version, and both over running.
ProgramOptions ParseOptions(std::span<const std::string_view> arguments);

// The texts that main() prints for each action.
std::string UsageText();
std::string VersionText();
std::string RefusalText(std::string_view unknown_option);
std::string MissingArgumentText(std::string_view option);

// Exit statuses of the command line's own outcomes.
inline constexpr int kUsageErrorStatus = 2;

#endif  // HW_DRIVER_OPTIONS_H_
