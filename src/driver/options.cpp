#include "driver/options.h"

#include "console/screen_text.h"

#ifndef HW_VERSION
#error "the build defines HW_VERSION"
#endif

ProgramOptions ParseOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  bool help = false;
  bool version = false;
  for (std::string_view argument : arguments) {
    if (argument == "--test" || argument == "-t") {
      options.test_equilibrium = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version" || argument == "-V") {
      version = true;
    } else {
      options.action = StartAction::kRefuse;
      options.unknown_option = std::string(argument);
      return options;
    }
  }
  if (help) {
    options.action = StartAction::kHelp;
  } else if (version) {
    options.action = StartAction::kVersion;
  }
  return options;
}

std::string UsageText() {
  return "Usage: hardy-weinberg [--test]\n"
         "Computes the Hardy-Weinberg equilibrium of one trait from the genotype counts\n"
         "observed in a population, in a dialogue on the terminal.\n"
         "\n"
         "  -t, --test     after the report, test whether the counts fit the equilibrium\n"
         "                 (chi-square, likelihood ratio and exact tests, heterozygosity);\n"
         "                 W on the test screen shows the working; samples of any size\n"
         "                 from 1 are taken (without --test, 100 or more)\n"
         "  -h, --help     show this text and end\n"
         "  -V, --version  show the version and end\n"
         "\n"
         "ESC at the last prompt of an analysis ends the program.\n";
}

std::string VersionText() { return std::string("hardy-weinberg ") + HW_VERSION + "\n"; }

// The argument in its printable form, tabs and line feeds in caret form too, so that the
// message stays on its line and no byte of it can act on the terminal.
std::string RefusalText(std::string_view unknown_option) {
  return "hardy-weinberg: unknown option '" + PrintableForm(unknown_option) +
         "'\nTry 'hardy-weinberg --help'.\n";
}
