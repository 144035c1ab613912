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
    } else if (argument == "--phenotype" || argument == "-p") {
      options.phenotype = true;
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
  } else if (options.phenotype && options.test_equilibrium) {
    options.action = StartAction::kConflict;
  }
  return options;
}

std::string UsageText() {
  return "Usage: hardy-weinberg [--test]\n"
         "   or: hardy-weinberg --phenotype\n"
         "Computes the Hardy-Weinberg equilibrium of one trait from the genotype counts\n"
         "observed in a population (or, with --phenotype, from how often a recessive\n"
         "phenotype shows), in a dialogue on the terminal.\n"
         "\n"
         "  -t, --test       after the report, test whether the counts fit the\n"
         "                   equilibrium (chi-square, likelihood ratio and exact tests,\n"
         "                   heterozygosity)\n"
         "  -p, --phenotype  start instead from how often a recessive phenotype shows\n"
         "                   (90 of 1000, 0.09, 9% or 1 in 2500): the allele and genotype\n"
         "                   frequencies, the carriers, and the Punnett squares\n"
         "  -h, --help       show this text and end\n"
         "  -V, --version    show the version and end\n"
         "\n"
         "For example, hardy-weinberg -p, then 1 in 2500 at the recessive phenotype,\n"
         "shows q = 0.02000 and the carriers 2pq = 0.03920 (1 in 25.5).\n"
         "ESC at the last prompt of an analysis ends the program.\n";
}

std::string VersionText() { return std::string("hardy-weinberg ") + HW_VERSION + "\n"; }

// The argument in its printable form, tabs and line feeds in caret form too, so that the
// message stays on its line and no byte of it can act on the terminal.
std::string RefusalText(std::string_view unknown_option) {
  return "hardy-weinberg: unknown option '" + PrintableForm(unknown_option) +
         "'\nTry 'hardy-weinberg --help'.\n";
}

std::string ConflictText() {
  return "hardy-weinberg: --test tests genotype counts; --phenotype asks for none\n"
         "Try 'hardy-weinberg --help'.\n";
}
