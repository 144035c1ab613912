#include "driver/options.h"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "text/screen_text.h"

#ifndef HW_VERSION
#error "the build defines HW_VERSION"
#endif

namespace {

// A level strictly between 0 and 1, written as a plain decimal number ("0.01", "1e-3").
bool ParseLevel(std::string_view text, double& level) {
  // Parsed into a local value first, so that `level` keeps what it held when the text is refused.
  double value = 0;
  const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error code catches an empty text and a number out of range; the end pointer catches
  // trailing characters, so "0.05x" is refused although 0.05 was read from it.
  if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return false;
  // Written as a negated "inside the range" so that NaN, which from_chars can read and which fails
  // every comparison, is refused as well.
  if (!(value > 0 && value < 1)) return false;
  level = value;
  return true;
}

// A number of random tables: a whole number from 1 to kMostRandomTables, in decimal digits.
constexpr int64_t kMostRandomTables = 1'000'000'000;

// Reads digits only, with no exponent: "1e6" stops at the "e" after the 1 and is refused. "-5" is
// read whole and then fails the lower limit. `tables` changes only on success.
bool ParseTables(std::string_view text, int64_t& tables) {
  int64_t value = 0;
  const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return false;
  if (value < 1 || value > kMostRandomTables) return false;
  tables = value;
  return true;
}

// Takes its own copy of the options and marks it, so a caller can return the result directly. The
// problem must not be empty, since RefusalText tells the two kinds of refusal apart by that.
ProgramOptions Refused(ProgramOptions options, std::string problem) {
  options.action = StartAction::kRefuse;
  options.problem = std::move(problem);
  return options;
}

// An argument of the outside world inside a message, in quotes and in its printable form, so
// that the message stays on its line and no byte of it can act on the terminal.
std::string InQuotes(std::string_view text) { return "'" + PrintableForm(text) + "'"; }

// An option as written: its name and, for "--name=value", the value after the first '='.
struct OptionWord {
  std::string_view whole;  // the argument itself
  std::string_view name;
  std::optional<std::string_view> attached;
};

OptionWord SplitOption(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) {
    return {argument, argument, {}};
  }
  return {argument, argument.substr(0, equals), argument.substr(equals + 1)};
}

// The arguments one at a time, with the value of an option taken from after its '=' or from
// the next argument.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  bool Done() const { return next_ == arguments_.size(); }
  OptionWord Next() { return SplitOption(arguments_[next_++]); }
  // The value of `word`: after its '=', else the next argument, whatever it reads; none at the
  // end of the line.
  std::optional<std::string_view> Value(const OptionWord& word) {
    if (word.attached) return word.attached;
    if (Done()) return std::nullopt;
    return arguments_[next_++];
  }
  // The value of an option whose value may be left out: after its '=', or the next argument
  // when that is no option ("-" alone is a value).
  std::optional<std::string_view> OptionalValue(const OptionWord& word) {
    if (word.attached) return word.attached;
    if (Done() || (arguments_[next_] != "-" && arguments_[next_].starts_with('-'))) return {};
    return arguments_[next_++];
  }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

// What is wrong with a value that an option does not take, or with none where it needs one.
std::string BadValue(std::string_view name, std::string_view needs,
                     std::optional<std::string_view> value) {
  return std::string(name) + " needs " + std::string(needs) +
         (value ? ", not " + InQuotes(*value) : std::string());
}

// An argument that is no option, most often a file name that lost its option on the way.
std::string StrayArgument(std::string_view argument, bool table) {
  if (table) {
    return InQuotes(argument) + " is no option: the file of --table goes right after it " +
           "(--table FILE), and it reads one";
  }
  return InQuotes(argument) + " is no option: a file name goes after --save (--save FILE keeps " +
         "the session) or --table (--table FILE tests its loci)";
}

}  // namespace

ProgramOptions ParseOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  bool help = false;
  bool version = false;
  bool table = false;
  bool table_file = false;
  bool level = false;
  bool tables = false;
  std::string genotype_option;  // the last option of genotype files given
  bool columns = false;
  ArgumentReader reader(arguments);
  while (!reader.Done()) {
    const OptionWord word = reader.Next();
    const std::string_view name = word.name;
    // The options that take no value refuse one written after '='.
    const bool flag = name == "--test" || name == "--phenotype" || name == "--evolve" ||
                      name == "--help" || name == "--version";
    if (flag && word.attached) {
      return Refused(options, "option '" + std::string(name) + "' takes no value, not " +
                                  InQuotes(*word.attached));
    }
    if (name == "--table") {
      table = true;
      const std::optional<std::string_view> path = reader.OptionalValue(word);
      if (path) {
        if (table_file) {
          return Refused(options, "--table reads one file: " + InQuotes(options.table.path) +
                                      " and " + InQuotes(*path) + " are two");
        }
        if (path->empty()) {
          return Refused(options, "--table needs a file name (or - for standard input), not ''");
        }
        table_file = true;
        options.table.path = std::string(*path);
      }
    } else if (name == "--level") {
      const std::optional<std::string_view> value = reader.Value(word);
      if (!value || !ParseLevel(*value, options.table.level)) {
        return Refused(options, BadValue(name, "a number between 0 and 1", value));
      }
      level = true;
    } else if (name == "--tables") {
      const std::optional<std::string_view> value = reader.Value(word);
      if (!value || !ParseTables(*value, options.table.random_tables)) {
        return Refused(options, BadValue(name, "a whole number from 1 to 1000000000", value));
      }
      tables = true;
    } else if (name == "--sex") {
      const std::optional<std::string_view> path = reader.Value(word);
      if (!path || path->empty()) return Refused(options, BadValue(name, "a file name", path));
      options.table.sex_path = std::string(*path);
      genotype_option = "--sex";
    } else if (name == "--columns") {
      const std::optional<std::string_view> value = reader.Value(word);
      if (value == "plink") {
        options.table.columns = ColumnNames::kPlink;
      } else if (value == "own") {
        options.table.columns = ColumnNames::kOwn;
      } else {
        return Refused(options, BadValue(name, "plink (plink2's .hardy names) or own", value));
      }
      columns = true;
    } else if (name == "--groups") {
      const std::optional<std::string_view> path = reader.Value(word);
      if (!path || path->empty()) return Refused(options, BadValue(name, "a file name", path));
      options.table.groups_path = std::string(*path);
      genotype_option = "--groups";
    } else if (name == "--par") {
      const std::optional<std::string_view> value = reader.Value(word);
      if (value == "b37") {
        options.table.regions = PseudoautosomalRegions::kGrch37;
      } else if (value == "b38") {
        options.table.regions = PseudoautosomalRegions::kGrch38;
      } else {
        return Refused(options, BadValue(name, "b37 or b38 (the genome build)", value));
      }
      genotype_option = "--par";
    } else if (name == "--save") {
      const std::optional<std::string_view> path = reader.Value(word);
      if (!path) return Refused(options, "option '--save' needs a file name");
      if (path->empty()) return Refused(options, "--save needs a file name, not ''");
      if (options.save_path) {
        return Refused(options,
                       "--save keeps the session in one file: " + InQuotes(*options.save_path) +
                           " and " + InQuotes(*path) + " are two");
      }
      options.save_path = std::string(*path);
    } else if (name == "--test" || name == "-t") {
      options.test_equilibrium = true;
    } else if (name == "--phenotype" || name == "-p") {
      options.phenotype = true;
    } else if (name == "--evolve" || name == "-e") {
      options.evolve = true;
    } else if (name == "--help" || name == "-h") {
      help = true;
    } else if (name == "--version" || name == "-V") {
      version = true;
    } else if (!name.starts_with('-')) {
      // The whole line is read first, so that the message knows whether it is a table's.
      const std::string_view stray = word.whole;
      while (!reader.Done() && !table) table = reader.Next().name == "--table";
      return Refused(options, StrayArgument(stray, table));
    } else {
      options.action = StartAction::kRefuse;
      options.unknown_option = std::string(word.whole);
      return options;
    }
  }
  if (level && !table && !help && !version) {
    return Refused(options, "--level goes with --table");
  }
  if (tables && !table && !help && !version) {
    return Refused(options, "--tables goes with --table");
  }
  if (columns && !table && !help && !version) {
    return Refused(options, "--columns goes with --table");
  }
  if (!genotype_option.empty() && !table && !help && !version) {
    return Refused(options, genotype_option + " goes with --table (of a genotype file)");
  }
  if (options.evolve && !help && !version) {
    if (options.test_equilibrium) {
      return Refused(options, "--evolve follows generations; --test tests one generation's counts");
    }
    if (options.phenotype) {
      return Refused(options, "--evolve starts from genotypes; --phenotype asks for none");
    }
    if (table) return Refused(options, "--evolve is a dialogue; --table has none");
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

// Within 24 lines, so that it shows whole on the smallest common terminal; the manual page has
// the rest.
std::string UsageText() {
  return "Usage: hardy-weinberg [-t | --test] [--save FILE]\n"
         "       hardy-weinberg -p | --phenotype | -e | --evolve [--save FILE]\n"
         "       hardy-weinberg --table [FILE] [--level P] [--tables N] [--sex FILE] ...\n"
         "The Hardy-Weinberg equilibrium of one trait, in a dialogue on the terminal: from\n"
         "the genotype counts of a population, or from how often its phenotypes show.\n"
         "\n"
         "  -t, --test       also test whether the counts fit the equilibrium; on the test\n"
         "                   screen W shows the working and D the de Finetti diagram\n"
         "  -p, --phenotype  recessive, series, ABO-like; -e, --evolve: over generations\n"
         "  --save FILE      also append every screen to FILE as plain text\n"
         "  --table [FILE]   no dialogue: test every locus of a count table or a VCF, BCF\n"
         "                   or PLINK .bed (FILE, or standard input), a row per locus\n"
         "  --level P        the table's significance level (default 0.05)\n"
         "  --tables N       random tables for a large test of 3 or more alleles (10000)\n"
         "  --sex FILE       the samples' sexes (ID and M or F) for chrX of a VCF or BCF\n"
         "  --par b37|b38    chrX's pseudo-autosomal regions of that build are autosomal\n"
         "  --groups FILE    the samples' groups (ID, group): a row per variant and group\n"
         "  --columns plink  the columns of plink2's .hardy first, under its names\n"
         "  -h, --help       show this text and end (-V, --version: the version)\n"
         "\n"
         "A value goes after its option or after '=' (--save=FILE). ESC at the last prompt\n"
         "ends the program; NO_COLOR=1 turns the colours off. Every option, key, table\n"
         "format and exit status: man hardy-weinberg (doc/hardy-weinberg.1 in the source).\n";
}

std::string SavedSessionHeader(const std::tm& began, std::span<const std::string_view> arguments) {
  char when[64];
  if (std::strftime(when, sizeof when, "%Y-%m-%d %H:%M %z", &began) == 0) when[0] = '\0';
  std::string line =
      std::string("Saved by hardy-weinberg ") + HW_VERSION + " on " + when + ", options:";
  for (const std::string_view argument : arguments) {
    const bool quote = argument.empty() || argument.find(' ') != std::string_view::npos;
    line += ' ';
    line += quote ? InQuotes(argument) : PrintableForm(argument);
  }
  return line;
}

std::string VersionText() { return std::string("hardy-weinberg ") + HW_VERSION + "\n"; }

// Covers both kinds of refusal: a problem sentence is printed as it stands, since ParseOptions has
// already put quoted values in printable form, while an unknown option goes to the other overload.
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
