/*
 * Turns the first line of a table of genotype counts into a layout, and each later line into the
 * counts of one locus. ReadHeader tells which format the line belongs to: the headers of PLINK and
 * vcftools have their columns found by name, and any other line is read as a count table whose own
 * column names are genotypes. Both ways fill a TableLayout with one Field per column, in file
 * order. ReadLocusLine then walks a line and that layout side by side, so the header must have
 * been read with `ok` set first. No state is kept between calls, and bad input comes back as a
 * `problem` text. Alleles are numbered from 1 throughout, which leaves 0 free to mean none.
 */
#include "table/count_formats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genetics/pair_order.h"
#include "text/escaped_text.h"

namespace {

// More fields than any header of the known formats has; a line with more is refused whole.
constexpr int kMostFields = 48;

// The fields of one line, as views into that line: they are good only while its characters stay in
// place. Only the first `count` items are filled, and `too_many` says that fields were dropped
// after them.
struct Fields {
  int count = 0;
  bool too_many = false;
  std::array<std::string_view, kMostFields> items;
};

// Space and tab only. A carriage return or newline is an ordinary character here and would become
// part of the last field.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Narrows the view without copying; a text of nothing but blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Blanks and marks split differently. A run of blanks is one separator and gives no empty field,
// while each tab or comma ends a field: "a,,b" is three fields, the middle one empty. An empty
// line has no field by blanks, but one empty field by a mark.
Fields Split(std::string_view line, Separator separator) {
  Fields fields;
  auto add = [&fields](std::string_view field) {
    // Tested before the write, so the index stays inside the array; `count` stops at kMostFields
    // and only the flag tells that there was more.
    if (fields.count == kMostFields) {
      fields.too_many = true;
      return;
    }
    fields.items[static_cast<std::size_t>(fields.count++)] = field;
  };
  if (separator == Separator::kBlanks) {
    std::size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && IsBlank(line[at])) ++at;
      // Reached after trailing blanks: without this stop they would add an empty last field.
      if (at == line.size()) break;
      const std::size_t start = at;
      while (at < line.size() && !IsBlank(line[at])) ++at;
      add(line.substr(start, at - start));
    }
    return fields;
  }
  // Fields are short: a plain loop over the characters, not a search call per field.
  const char mark = separator == Separator::kTab ? '\t' : ',';
  std::size_t start = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != mark) continue;
    add(Trimmed(line.substr(start, at - start)));
    start = at + 1;
  }
  // The last field has no mark behind it. After a closing mark `start` equals the line's length,
  // so "a," gives a second, empty field.
  add(Trimmed(line.substr(start)));
  return fields;
}

std::string Plural(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// ---- Counts ----

struct CountReading {
  // `value` means something only when `ok` is true; a refused text leaves it at 0.
  bool ok = false;
  int64_t value = 0;
};

// A whole number: digits, and at most a decimal point followed by zeros ("12.0" is 12).
CountReading ParseCount(std::string_view text) {
  CountReading reading;
  if (text.empty()) return reading;
  std::size_t at = 0;
  int64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Tested after each digit, so that a long row of digits ends at the first excess instead of
    // growing on. This relies on ten times kLargestCount, plus 9, fitting in int64_t.
    if (value > kLargestCount) return reading;
    ++at;
  }
  // At least one digit must come before the point, so ".0" is refused.
  if (at == 0) return reading;
  // "12." passes as 12, since no zero is required after the point. In "12.5" the scan stops at the
  // 5, and the test for the end of the text refuses it.
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] == '0') ++at;
  }
  if (at != text.size()) return reading;
  reading.ok = true;
  reading.value = value;
  return reading;
}

// Why `text` is no count, and the rule; ParseCount has refused it.
std::string CountProblem(std::string_view label, std::string_view text) {
  const std::string what = "the count of " + std::string(label);
  constexpr char kRule[] = ": write counts as digits, such as 48";
  if (text.empty()) return what + " is empty";
  std::size_t digits = 0;
  const bool signed_text = text.front() == '-' || text.front() == '+';
  const std::string_view rest = signed_text ? text.substr(1) : text;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  // Separates a number with a sign from other text: "-3" and "-3.5" are number-like, "-x" and
  // "-3x" are not and are called no whole number.
  const bool number_like = digits > 0 && (digits == rest.size() || rest[digits] == '.');
  // True for "0" or "0.0" behind the sign, so that "-0" is said to have a sign and not to be
  // negative.
  const bool zero = rest.find_first_not_of("0.") == std::string_view::npos;
  if (signed_text && number_like) {
    return what + ", " + QuotedForm(text) +
           (text.front() == '-' && !zero ? ", is negative" : ", has a sign") + kRule;
  }
  // ParseCount refuses a text made of digits alone only for its size, so no other reason is left
  // here.
  if (!signed_text && digits == rest.size()) {
    return what + ", " + QuotedForm(text) + ", is too large (at most " +
           std::to_string(kLargestCount) + ")";
  }
  return what + ", " + QuotedForm(text) + ", is not a whole number" + kRule;
}

// ---- Count-table headers ----

struct GenotypeName {
  // The views point into the header line. `first` and `second` are set only when `ok` is true.
  bool ok = false;
  bool male = false;
  std::string_view first;
  std::string_view second;  // empty for a male column
};

// "A/B", "A/-", or two characters of ASCII: "AB", "A-".
GenotypeName ParseGenotypeName(std::string_view token) {
  GenotypeName name;
  std::string_view first;
  std::string_view second;
  const std::size_t slash = token.find('/');
  // The slash form allows alleles of several characters, such as "AC/A"; a second slash makes the
  // token no genotype.
  if (slash != std::string_view::npos) {
    first = token.substr(0, slash);
    second = token.substr(slash + 1);
    if (second.find('/') != std::string_view::npos) return name;
  } else if (token.size() == 2 && static_cast<unsigned char>(token[0]) < 0x80 &&
             static_cast<unsigned char>(token[1]) < 0x80) {
    // Both bytes are ASCII here. Without that test a single character of two bytes in UTF-8 would
    // be cut into two halves and taken for two alleles.
    first = token.substr(0, 1);
    second = token.substr(1, 1);
  } else {
    return name;
  }
  // A dash marks a male column only in second place: "A/-" is one, "-/A" is no genotype. An empty
  // side, as in "A/", is refused as well.
  if (first.empty() || second.empty() || first == "-") return name;
  name.ok = true;
  name.first = first;
  if (second == "-") {
    name.male = true;
  } else {
    name.second = second;
  }
  return name;
}

// The allele's number, counted from 1, or 0 when the list lacks it. The comparison is exact, so
// "a" and "A" are two alleles.
int AlleleIndex(const std::vector<std::string>& alleles, std::string_view allele) {
  for (std::size_t i = 0; i < alleles.size(); ++i) {
    if (alleles[i] == allele) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A genotype as messages name it; the alleles come from the file and are escaped.
std::string GenotypeText(std::string_view first, std::string_view second) {
  return EscapedForm(first) + "/" + (second.empty() ? std::string("-") : EscapedForm(second));
}

const char kNoHeader[] =
    "no header: the first line names no genotype columns (such as A/A A/B B/B) and is not the "
    "header of a PLINK .hwe, .hardy or .hardy.x file or of a vcftools .hwe file";

HeaderReading CountTableHeader(std::string_view line) {
  HeaderReading reading;
  TableLayout& layout = reading.layout;
  layout.format = InputFormat::kCountTable;
  // One tab anywhere decides for tabs, even beside commas, and one comma decides over blanks. The
  // choice is stored in the layout, and the locus lines are split by it too.
  layout.separator = line.find('\t') != std::string_view::npos  ? Separator::kTab
                     : line.find(',') != std::string_view::npos ? Separator::kComma
                                                                : Separator::kBlanks;
  const Fields tokens = Split(line, layout.separator);
  if (tokens.too_many) {
    reading.problem = "the header has more than " + std::to_string(kMostFields) + " columns";
    return reading;
  }
  std::vector<GenotypeName> names;
  int genotype_columns = 0;
  for (int i = 0; i < tokens.count; ++i) {
    names.push_back(ParseGenotypeName(tokens.items[static_cast<std::size_t>(i)]));
    if (names.back().ok) ++genotype_columns;
  }
  // A line of which most fields name no genotype is no header at all (data, or a title):
  // saying which column is wrong would mislead.
  if (2 * genotype_columns < tokens.count - 1 || genotype_columns == 0) {
    // One column is allowed for the locus names. With 3 genotype names, a line of 7 columns goes
    // on (6 is not below 6) and one of 8 ends here (6 is below 7).
    reading.problem = kNoHeader;
    return reading;
  }
  // The alleles in the order in which the genotype columns name them. The first column names
  // the loci unless it is a genotype of alleles that the other columns name too: "id" above a
  // table of AA AB BB is a name, not the genotype i/d.
  auto collect = [&](int from) {
    // Cleared first because this may run a second time from another column, and the order of first
    // mention decides the allele numbers.
    layout.allele_names.clear();
    for (int i = from; i < tokens.count; ++i) {
      const GenotypeName& name = names[static_cast<std::size_t>(i)];
      if (!name.ok) continue;
      for (const std::string_view allele : {name.first, name.second}) {
        if (!allele.empty() && AlleleIndex(layout.allele_names, allele) == 0) {
          layout.allele_names.emplace_back(allele);
        }
      }
    }
  };
  collect(1);
  // There is a first name: a line without tokens has no genotype column and has already returned.
  const GenotypeName& head = names[0];
  // Needs the alleles collected from column 2 onwards. In "AA AB BB" the later columns name A and
  // B, so AA is a genotype; in "id AA AB BB" none of them names i or d, so "id" is the name
  // column.
  const bool named_elsewhere = AlleleIndex(layout.allele_names, head.first) != 0 &&
                               (head.male || AlleleIndex(layout.allele_names, head.second) != 0);
  const bool first_is_genotype = head.ok && (tokens.count == 1 || named_elsewhere);
  // Collecting again from the first column can change the numbering: "BB AB AA" gives A, B from
  // the second column but B, A from the first, and B becomes allele 1.
  if (first_is_genotype) collect(0);
  const int first_genotype = first_is_genotype ? 0 : 1;

  const int k = static_cast<int>(layout.allele_names.size());
  // This must come before the column arrays below, which have room for MaxAlleles alleles and are
  // indexed by allele number.
  if (k > MaxAlleles) {
    std::string list;
    for (const std::string& allele : layout.allele_names) {
      list += (list.empty() ? "" : ", ") + QuotedForm(allele);
    }
    reading.problem = "the header names " + std::to_string(k) + " alleles (" + list +
                      "): at most " + std::to_string(MaxAlleles);
    return reading;
  }
  layout.allele_count = k;
  layout.fields.resize(static_cast<std::size_t>(tokens.count));
  if (first_genotype == 1) {
    layout.fields[0] = {FieldKind::kName, 0, std::string(tokens.items[0])};
  }
  // The column of each pair and each male class, 0 while none has named it.
  std::array<int, MaxGenotypes + 1> pair_column{};
  std::array<int, MaxAlleles + 1> male_column{};
  for (int i = first_genotype; i < tokens.count; ++i) {
    const std::string_view token = tokens.items[static_cast<std::size_t>(i)];
    const GenotypeName& name = names[static_cast<std::size_t>(i)];
    const int column = i + 1;
    // A count table has no columns to skip: past the name column, each one must be a genotype.
    if (!name.ok) {
      reading.problem = "column " + std::to_string(column) + ", " + QuotedForm(token) +
                        ", names no genotype (such as A/B, AB, or A/- for the males of A)";
      return reading;
    }
    // At least 1, since these same columns were collected above; the `low - 1` below depends on
    // it.
    const int a = AlleleIndex(layout.allele_names, name.first);
    const int b = name.male ? 0 : AlleleIndex(layout.allele_names, name.second);
    const int low = name.male ? a : std::min(a, b);
    const std::string& low_name = layout.allele_names[static_cast<std::size_t>(low - 1)];
    Field field;
    if (name.male) {
      field = {FieldKind::kMale, a, GenotypeText(low_name, "")};
    } else {
      const int high = std::max(a, b);
      // The smaller allele number goes first, so "A/B" and "B/A" share one position and one label.
      field = {FieldKind::kPair, PairPosition(low, high, k),
               GenotypeText(low_name, layout.allele_names[static_cast<std::size_t>(high - 1)])};
    }
    // A reference, so one test and one assignment serve both arrays. With A/B in column 3 and B/A
    // in column 4, the second finds 3 here and both columns are named in the message.
    int& taken = name.male ? male_column[static_cast<std::size_t>(a)]
                           : pair_column[static_cast<std::size_t>(field.position)];
    if (taken != 0) {
      reading.problem = "the header names genotype " + field.label + " twice (columns " +
                        std::to_string(taken) + " and " + std::to_string(column) + ")";
      return reading;
    }
    taken = column;
    layout.fields[static_cast<std::size_t>(i)] = field;
    if (name.male) layout.x_linked = true;
  }
  // A missing genotype is refused, not taken as zero. With k alleles there must be k(k+1)/2 pair
  // columns, so 3 alleles need 6.
  for (int i = 1; i <= k; ++i) {
    for (int j = i; j <= k; ++j) {
      if (pair_column[static_cast<std::size_t>(PairPosition(i, j, k))] == 0) {
        reading.problem = "the header has no column for genotype " +
                          GenotypeText(layout.allele_names[static_cast<std::size_t>(i - 1)],
                                       layout.allele_names[static_cast<std::size_t>(j - 1)]);
        return reading;
      }
    }
  }
  // A single male column makes the table X-linked, and then the males of every allele need a
  // column.
  if (layout.x_linked) {
    for (int i = 1; i <= k; ++i) {
      if (male_column[static_cast<std::size_t>(i)] == 0) {
        reading.problem = "the header names male columns but none for the males of " +
                          EscapedForm(layout.allele_names[static_cast<std::size_t>(i - 1)]) + " (" +
                          GenotypeText(layout.allele_names[static_cast<std::size_t>(i - 1)], "") +
                          ")";
        return reading;
      }
    }
  }
  reading.ok = true;
  return reading;
}

// ---- Headers of other programs ----

struct NamedField {
  // One column to look for. `position` is the number of the pair, male class or allele that the
  // kind refers to, and 0 for kinds that need none.
  std::string_view header;
  FieldKind kind;
  int position;
};

// A header whose columns are found by their names, in any order, with any others beside them.
HeaderReading NamedColumnsHeader(const Fields& tokens, InputFormat format, bool x_linked,
                                 std::vector<std::string> default_alleles,
                                 const std::vector<NamedField>& known, int required_from,
                                 std::string_view format_name) {
  HeaderReading reading;
  TableLayout& layout = reading.layout;
  layout.format = format;
  layout.separator = Separator::kBlanks;
  layout.x_linked = x_linked;
  layout.allele_count = 2;
  // These names stand for the alleles when the file has no allele columns; where it has them,
  // ReadLocusLine replaces the names line by line.
  layout.allele_names = std::move(default_alleles);
  layout.fields.resize(static_cast<std::size_t>(tokens.count));
  std::vector<bool> found(known.size(), false);
  for (int i = 0; i < tokens.count; ++i) {
    std::string_view token = tokens.items[static_cast<std::size_t>(i)];
    // The mark belongs to the header line and not to the column name: "#ID" must match "ID".
    if (i == 0 && token.starts_with('#')) token.remove_prefix(1);
    for (std::size_t j = 0; j < known.size(); ++j) {
      // The first column of a name wins; a repeat is not matched and keeps the Field that the
      // resize gave it.
      if (token == known[j].header && !found[j]) {
        found[j] = true;
        layout.fields[static_cast<std::size_t>(i)] = {known[j].kind, known[j].position,
                                                      std::string(token)};
        break;
      }
    }
  }
  // The order of `known` matters: entries before `required_from` are optional, the rest must be
  // present. A new optional column has to go in front, with `required_from` raised to match.
  for (std::size_t j = static_cast<std::size_t>(required_from); j < known.size(); ++j) {
    if (!found[j]) {
      reading.problem = "the " + std::string(format_name) + " header has no column " +
                        std::string(known[j].header) + ": the counts cannot be read";
      return reading;
    }
  }
  reading.ok = true;
  return reading;
}

}  // namespace

// The order of the tests matters. A .hardy.x header may begin with #CHROM, which is enough for the
// .hardy test, so .hardy.x is tried first. The count table comes last, as it takes whatever the
// others leave.
HeaderReading ReadHeader(std::string_view line) {
  const Fields tokens = Split(line, Separator::kBlanks);
  // An empty view past the last token lets the tests below ask for the second or third one on a
  // line of any length.
  auto token = [&tokens](int i) {
    return i < tokens.count ? tokens.items[static_cast<std::size_t>(i)] : std::string_view();
  };
  auto has = [&tokens](std::string_view name) {
    for (int i = 0; i < tokens.count; ++i) {
      if (tokens.items[static_cast<std::size_t>(i)] == name) return true;
    }
    return false;
  };
  // The fields before `required_from` may be missing (PLINK 2's cols= leaves some out).
  if (token(0).starts_with('#') && (has("FEMALE_HOM_A1_CT") || has("MALE_A1_CT"))) {
    return NamedColumnsHeader(tokens, InputFormat::kPlink2HardyX, true, {"A1", "AX"},
                              {{"ID", FieldKind::kName, 0},
                               {"A1", FieldKind::kAllele, 1},
                               {"AX", FieldKind::kAllele, 2},
                               {"FEMALE_HOM_A1_CT", FieldKind::kPair, 1},
                               {"FEMALE_HET_A1_CT", FieldKind::kPair, 2},
                               {"FEMALE_TWO_AX_CT", FieldKind::kPair, 3},
                               {"MALE_A1_CT", FieldKind::kMale, 1},
                               {"MALE_AX_CT", FieldKind::kMale, 2}},
                              3, "PLINK 2 .hardy.x");
  }
  if (token(0).starts_with('#') &&
      (has("HOM_A1_CT") || has("HET_A1_CT") || has("TWO_AX_CT") || token(0) == "#CHROM")) {
    return NamedColumnsHeader(tokens, InputFormat::kPlink2Hardy, false, {"A1", "AX"},
                              {{"ID", FieldKind::kName, 0},
                               {"A1", FieldKind::kAllele, 1},
                               {"AX", FieldKind::kAllele, 2},
                               {"HOM_A1_CT", FieldKind::kPair, 1},
                               {"HET_A1_CT", FieldKind::kPair, 2},
                               {"TWO_AX_CT", FieldKind::kPair, 3}},
                              3, "PLINK 2 .hardy");
  }
  if (token(0) == "CHR" && token(1) == "SNP" && token(2) == "TEST") {
    return NamedColumnsHeader(tokens, InputFormat::kPlink1Hwe, false, {"A1", "A2"},
                              {{"SNP", FieldKind::kName, 0},
                               {"TEST", FieldKind::kTestGroup, 0},
                               {"A1", FieldKind::kAllele, 1},
                               {"A2", FieldKind::kAllele, 2},
                               {"GENO", FieldKind::kCountTriple, 0}},
                              1, "PLINK .hwe");
  }
  // Only the start of the third name is tested, so a header with another OBS( form gets the
  // message about the missing column, not the one for no header.
  if (token(0) == "CHR" && token(1) == "POS" && token(2).starts_with("OBS(")) {
    return NamedColumnsHeader(tokens, InputFormat::kVcftoolsHwe, false, {"1", "2"},
                              {{"CHR", FieldKind::kName, 0},
                               {"POS", FieldKind::kNameSuffix, 0},
                               {"OBS(HOM1/HET/HOM2)", FieldKind::kCountTriple, 0}},
                              2, "vcftools .hwe");
  }
  // Given the whole line and not `tokens`, because the separator may turn out to be a tab or a
  // comma.
  return CountTableHeader(line);
}

LineReading ReadLocusLine(const TableLayout& layout, std::string_view line) {
  LineReading reading;
  const Fields fields = Split(line, layout.separator);
  const int expected = static_cast<int>(layout.fields.size());
  // The count must match exactly: columns are matched by place alone, so one missing field would
  // shift all the counts after it.
  if (fields.too_many || fields.count != expected) {
    reading.problem = (fields.too_many ? "more than " + Plural(kMostFields, "field", "fields")
                                       : Plural(fields.count, "field", "fields")) +
                      " where the header has " + std::to_string(expected);
    return reading;
  }
  LocusCounts& locus = reading.locus;
  locus.x_linked = layout.x_linked;
  locus.allele_count = layout.allele_count;
  // Names from the header, set first so that an allele column met in the loop below can overwrite
  // them.
  for (int i = 1; i <= layout.allele_count; ++i) {
    locus.alleles[i] = layout.allele_names[static_cast<std::size_t>(i - 1)];
  }
  int64_t individuals = 0;
  // Stores one count and adds it to the line's total. On false the problem is already written, and
  // the caller only has to return.
  auto count = [&](const Field& field, std::string_view text, int64_t& destination) {
    const CountReading value = ParseCount(text);
    if (!value.ok) {
      reading.problem = CountProblem(field.label, text);
      return false;
    }
    destination = value.value;
    individuals += value.value;
    return true;
  };
  for (int i = 0; i < expected; ++i) {
    const Field& field = layout.fields[static_cast<std::size_t>(i)];
    const std::string_view text = fields.items[static_cast<std::size_t>(i)];
    switch (field.kind) {
      case FieldKind::kIgnored:
        break;
      case FieldKind::kName:
        locus.name = text;
        break;
      case FieldKind::kNameSuffix:
        locus.name_suffix = text;
        break;
      case FieldKind::kPair:
        if (!count(field, text, locus.pairs[field.position])) return reading;
        break;
      case FieldKind::kMale:
        if (!count(field, text, locus.males[field.position])) return reading;
        break;
      case FieldKind::kCountTriple: {
        const std::size_t first = text.find('/');
        const std::size_t second =
            first == std::string_view::npos ? first : text.find('/', first + 1);
        // Exactly two slashes are required: "10/20" and "1/2/3/4" are both refused.
        if (second == std::string_view::npos ||
            text.find('/', second + 1) != std::string_view::npos) {
          reading.problem =
              field.label + " " + QuotedForm(text) + " is not three counts written a/b/c";
          return reading;
        }
        // In "10/20/5" the slashes are at 2 and 5, so the middle part is the 2 characters from 3,
        // and pairs 1, 2 and 3 become 10, 20 and 5. An empty part, as in "10//5", is refused by
        // `count`.
        const std::string_view parts[3] = {text.substr(0, first),
                                           text.substr(first + 1, second - first - 1),
                                           text.substr(second + 1)};
        for (int part = 0; part < 3; ++part) {
          if (!count(field, parts[part], locus.pairs[part + 1])) return reading;
        }
        break;
      }
      case FieldKind::kAllele:
        locus.alleles[field.position] = text;
        break;
      case FieldKind::kTestGroup:
        // PLINK tests cases and controls on lines of their own beside the ALL line, so these would
        // give the locus again. The header check puts TEST third, ahead of GENO, so the counts of
        // such a line are not parsed.
        if (text == "AFF" || text == "UNAFF") {
          reading.outcome = LineOutcome::kLeftAside;
          return reading;
        }
        // Only the beginning is compared, because PLINK also writes forms such as ALL(QT).
        if (!text.starts_with("ALL")) {
          reading.problem = "TEST " + QuotedForm(text) + " is none of ALL, AFF and UNAFF";
          return reading;
        }
        break;
    }
  }
  // Each count has passed the limit alone, but two counts just below it exceed it together.
  if (individuals > kLargestCount) {
    reading.problem = "the counts add up to " + std::to_string(individuals) +
                      " individuals: at most " + std::to_string(kLargestCount);
    return reading;
  }
  // Set only after every field and the total have passed. On the earlier returns `locus` may be
  // partly filled, so it should be used only with this outcome.
  reading.outcome = LineOutcome::kLocus;
  return reading;
}

// An empty line counts as blank too.
bool IsBlankLine(std::string_view line) {
  for (const char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}
