#include "driver/options.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

#include "text/screen_text.h"

#ifndef HW_VERSION
#error "the build defines HW_VERSION"
#endif

namespace {

// A level strictly between 0 and 1, written as a plain decimal number ("0.01", "1e-3").
bool ParseLevel(std::string_view text, double& level) {
  double value = 0;
  const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return false;
  if (!(value > 0 && value < 1)) return false;
  level = value;
  return true;
}

// A number of random tables: a whole number from 1 to kMostRandomTables, in decimal digits.
constexpr int64_t kMostRandomTables = 1'000'000'000;

bool ParseTables(std::string_view text, int64_t& tables) {
  int64_t value = 0;
  const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return false;
  if (value < 1 || value > kMostRandomTables) return false;
  tables = value;
  return true;
}

ProgramOptions Refused(ProgramOptions options, std::string problem) {
  options.action = StartAction::kRefuse;
  options.problem = std::move(problem);
  return options;
}

}  // namespace

ProgramOptions ParseOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  bool help = false;
  bool version = false;
  bool table = false;
  bool level = false;
  bool tables = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--table") {
      table = true;
      if (i + 1 < arguments.size() &&
          (arguments[i + 1] == "-" || !arguments[i + 1].starts_with('-'))) {
        options.table.path = std::string(arguments[++i]);
      }
    } else if (argument == "--level") {
      level = true;
      if (i + 1 == arguments.size() || !ParseLevel(arguments[i + 1], options.table.level)) {
        return Refused(options, "--level needs a number between 0 and 1" +
                                    (i + 1 == arguments.size()
                                         ? std::string()
                                         : ", not '" + PrintableForm(arguments[i + 1]) + "'"));
      }
      ++i;
    } else if (argument == "--tables") {
      tables = true;
      if (i + 1 == arguments.size() ||
          !ParseTables(arguments[i + 1], options.table.random_tables)) {
        return Refused(options, "--tables needs a whole number from 1 to 1000000000" +
                                    (i + 1 == arguments.size()
                                         ? std::string()
                                         : ", not '" + PrintableForm(arguments[i + 1]) + "'"));
      }
      ++i;
    } else if (argument == "--save" || argument.starts_with("--save=")) {
      if (argument == "--save") {
        if (i + 1 == arguments.size()) return Refused(options, "option '--save' needs a file name");
        options.save_path = std::string(arguments[++i]);
      } else {
        options.save_path = std::string(argument.substr(std::string_view("--save=").size()));
      }
    } else if (argument == "--test" || argument == "-t") {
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
  if (level && !table && !help && !version) {
    return Refused(options, "--level goes with --table");
  }
  if (tables && !table && !help && !version) {
    return Refused(options, "--tables goes with --table");
  }
  if (options.phenotype && !help && !version) {
    if (options.test_equilibrium) {
      return Refused(options, "--test tests genotype counts; --phenotype asks for none");
    }
    if (table) return Refused(options, "--phenotype is a dialogue; --table has none");
  }
  if (options.save_path && table && !help && !version) {
    return Refused(options, "--save keeps the screens of a dialogue; --table has none");
  }
  if (help) {
    options.action = StartAction::kHelp;
  } else if (version) {
    options.action = StartAction::kVersion;
  } else if (table) {
    options.action = StartAction::kTable;
  }
  return options;
}

std::string UsageText() {
  return "Usage: hardy-weinberg [--test] [--save FILE]\n"
         "       hardy-weinberg --phenotype [--save FILE]\n"
         "       hardy-weinberg --table [FILE] [--level P] [--tables N]\n"
         "Computes the Hardy-Weinberg equilibrium of one trait from the genotype counts\n"
         "observed in a population (or, with --phenotype, from how often a recessive\n"
         "phenotype shows), in a dialogue on the terminal.\n"
         "\n"
         "  -t, --test      after the report, test whether the counts fit the equilibrium\n"
         "                  (chi-square, likelihood ratio and exact tests, heterozygosity)\n"
         "                  with its working behind W and the de Finetti diagram behind\n"
         "                  D; samples of any size from 1 are taken (without --test, 100\n"
         "                  or more)\n"
         "  -p, --phenotype\n"
         "                  start instead from how often a recessive phenotype shows\n"
         "                  (90 of 1000, 0.09, 9% or 1 in 2500): the allele and genotype\n"
         "                  frequencies, the carriers, and the Punnett squares\n"
         "  --save FILE     also write every screen to FILE as plain text, as a piped run\n"
         "                  shows it, each under a separator line; FILE is appended to\n"
         "  --table [FILE]  no dialogue: test every locus of a count table (FILE, or\n"
         "                  standard input when FILE is - or missing) and write one\n"
         "                  tab-separated row of results per locus to standard output,\n"
         "                  a summary and every error to standard error\n"
         "  --level P       the significance level of the table's summary and Bonferroni\n"
         "                  flag (default 0.05)\n"
         "  --tables N      the random tables of an exact test of three or more alleles\n"
         "                  too large to count table by table (default 10000)\n"
         "  -h, --help      show this text and end\n"
         "  -V, --version   show the version and end\n"
         "\n"
         "ESC at the last prompt of an analysis ends the program. For example,\n"
         "hardy-weinberg -p, then 1 in 2500 at the recessive phenotype, shows q = 0.02000\n"
         "and the carriers 2pq = 0.03920 (1 in 25.5).\n"
         "\n"
         "A count table has a header row that names the genotype columns by their alleles\n"
         "(A/A A/B B/B, or AA AB BB; A/- B/- for the males of an X-linked locus), an\n"
         "optional first column of locus names, and one locus per line, separated by tabs,\n"
         "commas or blanks. The count files of PLINK (.hwe, .hardy, .hardy.x) and of\n"
         "vcftools (.hwe) are read too. For example:\n"
         "\n"
         "  printf 'locus MM MN NN\\nblood 298 489 213\\n' | hardy-weinberg --table\n";
}

std::string VersionText() { return std::string("hardy-weinberg ") + HW_VERSION + "\n"; }

std::string RefusalText(const ProgramOptions& options) {
  if (options.problem.empty()) return RefusalText(options.unknown_option);
  return "hardy-weinberg: " + options.problem + "\nTry 'hardy-weinberg --help'.\n";
}

// The argument in its printable form, tabs and line feeds in caret form too, so that the
// message stays on its line and no byte of it can act on the terminal.
std::string RefusalText(std::string_view unknown_option) {
  return "hardy-weinberg: unknown option '" + PrintableForm(unknown_option) +
         "'\nTry 'hardy-weinberg --help'.\n";
}
