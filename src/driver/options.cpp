#include "driver/options.h"

#include "console/screen_text.h"

#ifndef HW_VERSION
#error "the build defines HW_VERSION"
#endif

ProgramOptions ParseOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  bool help = false;
  bool version = false;
  // An option that takes an argument (--save FILE) leaves the field that the next one fills.
  std::optional<std::string>* next_fills = nullptr;
  std::string_view next_for;
  for (std::string_view argument : arguments) {
    if (next_fills != nullptr) {
      *next_fills = std::string(argument);
      next_fills = nullptr;
      continue;
    }
    if (argument == "--test" || argument == "-t") {
      options.test_equilibrium = true;
    } else if (argument == "--save") {
      next_fills = &options.save_path;
      next_for = argument;
    } else if (argument.starts_with("--save=")) {
      options.save_path = std::string(argument.substr(std::string_view("--save=").size()));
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
  if (next_fills != nullptr) {
    options.action = StartAction::kRefuse;
    options.unknown_option = std::string(next_for);
    options.missing_argument = true;
    return options;
  }
  if (help) {
    options.action = StartAction::kHelp;
  } else if (version) {
    options.action = StartAction::kVersion;
  }
  return options;
}

std::string UsageText() {
  return "Usage: hardy-weinberg [--test] [--save FILE]\n"
         "Computes the Hardy-Weinberg equilibrium of one trait from the genotype counts\n"
         "observed in a population, in a dialogue on the terminal.\n"
         "\n"
         "  -t, --test     after the report, test whether the counts fit the equilibrium\n"
         "                 (chi-square, likelihood ratio and exact tests, heterozygosity)\n"
         "  --save FILE    also write every screen to FILE as plain text, as a piped run\n"
         "                 shows it, each under a separator line; FILE is appended to\n"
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

std::string MissingArgumentText(std::string_view option) {
  return "hardy-weinberg: option '" + PrintableForm(option) +
         "' needs a file name\nTry 'hardy-weinberg --help'.\n";
}
