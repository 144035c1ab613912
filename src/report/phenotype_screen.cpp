/*
 * Composes the screen that goes from the frequency of a recessive phenotype to the allele
 * frequencies, the genotype table, the carriers and what the equilibrium rests on. A layout object
 * first builds the genotype names, then appends section after section to one text, in the order of
 * the calls in Compose(). Whether the trait is X-linked is settled once and steers the labels, the
 * table's rows and the closing words. The entry point at the end tries the full layout and turns
 * to a compact one when the rows are too many.
 */
#include "report/phenotype_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "genetics/genetic_arrays.h"
#include "genetics/genotypes.h"
#include "genetics/recessive_phenotype.h"
#include "report/fit_text.h"
#include "report/headings.h"
#include "text/frequency_text.h"
#include "text/number_text.h"
#include "text/screen_text.h"

namespace {

// Prose is wrapped to this width, one cell short of the screen's, so that no row ends in the
// last column, where a terminal may wrap before the line end.
constexpr int kTextCells = 79;

// The table's columns: the cells at which each column's figures end, right-aligned. A genotype
// name takes at most five cells (two symbols in caret form), the "1 in" figure at most ten
// characters (2147483647) and an expected count at most 13 (2147483647.00).
constexpr int kFrequencyEnd = 36;
// Each end leaves its widest figure a gap: ten characters ending at 48 start at 38, two cells
// after the frequencies, and thirteen ending at 64 start at 51, three cells after this column.
constexpr int kOneInEnd = 48;
constexpr int kExpectedEnd = 64;

// Below this frequency "1 in N" takes a power of ten: N would have more than ten digits.
constexpr double kPowerOfTenFrom = 1e10;

// Good for one screen: Compose() hands its text away, so another layout needs a new object. It
// keeps references into the report, which must outlive it.
class Layout {
 public:
  // `compact`: without the empty row above the table, for the longest screens.
  Layout(const PhenotypeReport& report, bool compact)
      : compact_(compact),
        report_(report),
        figures_(report.figures),
        x_linked_(report.figures.inheritance == Inheritance::kXLinked) {
    // Slot 1 takes the dominant allele and slot 2 the recessive one. The sections pick names by
    // index and rely on this order: males_[1] and males_[2], pairs_[1] to pairs_[3].
    TAlleles alleles;
    alleles[1] = std::string(report.dominant);
    alleles[2] = std::string(report.recessive);
    // The call takes both counts, but nothing here reads them: with two alleles the indexes are
    // fixed.
    int32_t observed_count = 0;
    int32_t pair_count = 0;
    BuildGenotypeLists(alleles, 2, x_linked_ ? 'X' : 'N', males_, pairs_, observed_count,
                       pair_count);
  }

  ScreenText Compose() {
    Affected();
    text_.AddEmptyRow();
    AlleleFrequencies();
    if (!compact_) text_.AddEmptyRow();
    Table();
    text_.AddEmptyRow();
    Carriers();
    text_.AddEmptyRow();
    Equilibrium();
    return std::move(text_);
  }

 private:
  // Greedy word wrap of the program's own text.
  void Paragraph(std::string_view text) {
    while (!text.empty()) {
      std::size_t end = text.size();
      if (end > static_cast<std::size_t>(kTextCells)) {
        // Searching back from index 79 lets a blank there end a row of exactly 79 characters. With
        // no blank to break at, or only a leading one, the row is cut at 79 instead, so that no
        // empty row is added.
        end = text.rfind(' ', static_cast<std::size_t>(kTextCells));
        if (end == std::string_view::npos || end == 0) end = static_cast<std::size_t>(kTextCells);
      }
      text_.AddRow().Add(text.substr(0, end));
      text.remove_prefix(end);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
  }

  // "90 of 1000, q^2 = 0.09000." or "q^2 = 0.09000, in a population of 1000.": `figure` names
  // the frequency, `population_before` and `population_after` stand around a population that
  // came without a count. The dominant phenotype given: "840 of 1000, so q^2 = 160 of 1000 =
  // 0.16000." or "0.84000, so q^2 = 1 - 0.84000 = 0.16000."
  static void AnswerText(TextRow& row, const PhenotypeFrequency& answer, std::string_view figure,
                         std::string_view population_before, std::string_view population_after) {
    const std::string population = IntToText(answer.population);
    if (answer.dominant_given) {
      if (answer.counted) {
        // The answer's count and frequency are the recessive phenotype's even when the dominant
        // one was given, so the given figure is worked back: 1000 - 160 = 840.
        row.Add(IntToText(answer.population - answer.count)).Add(" of ").Add(population);
        row.Add(", so ").Add(figure).Add(IntToText(answer.count)).Add(" of ").Add(population);
      } else {
        const std::string dominant = FrequencyText(1 - answer.frequency);
        row.Add(dominant).Add(", so ").Add(figure).Add("1 - ").Add(dominant);
      }
      row.Add(" = ");
    } else if (answer.counted) {
      row.Add(IntToText(answer.count)).Add(" of ").Add(population).Add(", ").Add(figure);
    } else {
      row.Add(figure);
    }
    row.Add(FrequencyText(answer.frequency));
    // A counted answer has named its population already; one of 0 stands for none given and adds
    // no words.
    if (!answer.counted && answer.population > 0) {
      row.Add(population_before).Add(population).Add(population_after);
    }
    row.Add(".");
  }

  // "Recessive phenotype b/b: " or, given the dominant one, "Dominant phenotype B/B, B/b: ".
  TextRow& AnswerLabel(const PhenotypeFrequency& answer, std::string_view recessive,
                       std::string_view dominant, const std::string& recessive_genotype,
                       const std::string& dominant_genotype, const std::string& heterozygote) {
    TextRow& row = text_.AddRow();
    if (!answer.dominant_given) return row.Add(recessive).AddUser(recessive_genotype).Add(": ");
    row.Add(dominant).AddUser(dominant_genotype);
    if (!heterozygote.empty()) row.Add(", ").AddUser(heterozygote);
    return row.Add(": ");
  }

  void Affected() {
    const PhenotypeFrequency& affected = report_.affected;
    if (!x_linked_) {
      TextRow& row = AnswerLabel(affected, "Recessive phenotype ", "Dominant phenotype ", pairs_[3],
                                 pairs_[1], pairs_[2]);
      AnswerText(row, affected, "q^2 = ", ", in a population of ", "");
      return;
    }
    TextRow& males =
        AnswerLabel(affected, "Affected males ", "Unaffected males ", males_[2], males_[1], "");
    AnswerText(males, affected, "q = ", ", among ", " males");
    if (report_.affected_females) {
      const PhenotypeFrequency& females_answer = *report_.affected_females;
      TextRow& females = AnswerLabel(females_answer, "Affected females ", "Unaffected females ",
                                     pairs_[3], pairs_[1], pairs_[2]);
      // Not called q^2: q comes from the males, and Equilibrium() sets this observed frequency
      // beside the q^2 expected from them.
      AnswerText(females, females_answer, "a frequency of ", ", among ", " females");
    }
  }

  void AlleleFrequencies() {
    TextRow& row = text_.AddRow().Add("Allele frequencies: ").AddUser(report_.dominant);
    row.Add(": p = ").Add(FrequencyText(figures_.p)).Add(", ").AddUser(report_.recessive);
    row.Add(": q = ").Add(FrequencyText(figures_.q));
    const std::string_view source = x_linked_ ? " (the affected males)." : " (square root of q^2).";
    // The digits of a rare allele leave no room for where q comes from.
    row.Add(row.Cells() + static_cast<int>(source.size()) <= kTextCells ? source : ".");
  }

  bool HasExpectedCounts() const {
    if (!x_linked_) return figures_.expected.has_value();
    // The two sexes' expected counts come from separate fields, so either one alone brings up the
    // column's heading. Rows of the sex without counts then leave their cell blank.
    return figures_.expected_affected_males.has_value() ||
           (report_.female_comparison && report_.female_comparison->expected_counts);
  }

  void TableRow(std::string_view label, const std::string& genotype, double frequency,
                std::optional<double> expected) {
    TextRow& row = text_.AddRow().Add("  ").Add(label).AddUser(genotype);
    row.AddEndingAt(FrequencyText(frequency), kFrequencyEnd);
    row.AddEndingAt(OneInText(frequency), kOneInEnd);
    if (expected) row.AddEndingAt(FormatFixed(*expected, 2, 0), kExpectedEnd);
  }

  static std::optional<double> Part(const std::optional<TwoAlleleGenotypes>& counts,
                                    double TwoAlleleGenotypes::*genotype) {
    // Missing counts stay missing for each genotype, so that TableRow() writes no figure rather
    // than a zero.
    if (!counts) return std::nullopt;
    return (*counts).*genotype;
  }

  void Table() {
    // An X-linked table holds both sexes, so its heading names neither. For an autosomal trait
    // EquilibriumHeading() ignores the sex, and the argument only fills its place.
    TextRow& heading =
        text_.AddRow().Add(x_linked_ ? "Equilibrium frequencies:"
                                     : EquilibriumHeading(Inheritance::kAutosomal, Sex::kFemale));
    heading.AddEndingAt("Frequency", kFrequencyEnd);
    heading.AddEndingAt("1 in", kOneInEnd);
    if (HasExpectedCounts()) heading.AddEndingAt("Expected", kExpectedEnd);

    const TwoAlleleGenotypes& f = figures_.frequencies;
    std::optional<TwoAlleleGenotypes> expected = figures_.expected;
    if (x_linked_) {
      // For an X-linked trait the genotype rows are the females' alone, so their expected counts
      // come from the comparison of females, if there is one.
      expected =
          report_.female_comparison ? report_.female_comparison->expected_counts : std::nullopt;
    }
    // These labels and the males' below are all nine characters wide, which keeps the genotype
    // names in one column.
    const char* first = x_linked_ ? "Females  " : "Genotype ";
    const char* next = x_linked_ ? "         " : "Genotype ";
    TableRow(first, pairs_[1], f.dominant_homozygote,
             Part(expected, &TwoAlleleGenotypes::dominant_homozygote));
    TableRow(next, pairs_[2], f.heterozygote, Part(expected, &TwoAlleleGenotypes::heterozygote));
    TableRow(next, pairs_[3], f.recessive_homozygote,
             Part(expected, &TwoAlleleGenotypes::recessive_homozygote));
    if (x_linked_) {
      // A male has a single copy of the gene, so his genotype frequencies are p and q themselves.
      // The males' two rows add up to 1 on their own, as the females' three do.
      TableRow("Males    ", males_[1], figures_.p, figures_.expected_unaffected_males);
      TableRow("         ", males_[2], figures_.q, figures_.expected_affected_males);
    }
  }

  void Carriers() {
    TextRow& row = text_.AddRow().Add(x_linked_ ? "Carrier females " : "Carriers ");
    row.AddUser(pairs_[2]).Add(": 2pq = ").Add(FrequencyText(figures_.frequencies.heterozygote));
    // The share has no value when nobody is without the trait (q = 1); the other branch says so in
    // words.
    if (figures_.carriers_among_unaffected) {
      const std::string among = FrequencyText(*figures_.carriers_among_unaffected);
      const std::string_view whom = x_linked_ ? " of all females, " : " of everyone, ";
      const std::string_view rest =
          x_linked_ ? " of the unaffected." : " of those without the trait.";
      // The digits of a rare allele leave no room for whom 2pq counts.
      const bool fits =
          row.Cells() + static_cast<int>(whom.size() + among.size() + rest.size()) <= kTextCells;
      row.Add(fits ? whom : "; ").Add(among).Add(rest);
    } else {
      row.Add(x_linked_ ? "; every female shows the trait." : "; everyone shows the trait.");
    }
    if (figures_.rare_allele_shortcut) {
      TextRow& shortcut = text_.AddRow()
                              .Add("Rare allele: the shortcut 2q = ")
                              .Add(FrequencyText(*figures_.rare_allele_shortcut));
      // 2q is never below 2pq, since p is at most 1, so the shortcut can only err upwards.
      if (figures_.shortcut_excess <= kShortcutCloseWithin) {
        shortcut.Add(" is close to 2pq = ").Add(FrequencyText(figures_.frequencies.heterozygote));
        shortcut.Add(".");
      } else {
        shortcut.Add(" overstates 2pq = ").Add(FrequencyText(figures_.frequencies.heterozygote));
        // The excess is a fraction: 0.25 shows as 25%.
        shortcut.Add(" by ").Add(IntToText(RoundHalfEven(100 * figures_.shortcut_excess)));
        shortcut.Add("%.");
      }
    }
    if (x_linked_ && figures_.males_to_females) {
      TextRow& ratio = text_.AddRow();
      // The ratio is q / q^2 = 1 / q, so it is 1 only when q is 1; q = 0.08 gives "12.5 times as
      // often".
      if (*figures_.males_to_females == 1) {
        ratio.Add("The trait shows as often in males as in females (q = q^2 = 1).");
      } else {
        ratio.Add("The trait shows ").Add(RatioText(*figures_.males_to_females));
        ratio.Add(" times as often in males (q) as in females (q^2).");
      }
    }
  }

  // What the figures rest on, and the one test that the data may allow.
  void Equilibrium() {
    // Here q is the square root of the observed recessive frequency, so q^2 gives that frequency
    // back whatever the population's state: nothing is left over to test against.
    if (!x_linked_) {
      Paragraph(
          "These figures assume that the population is in Hardy-Weinberg equilibrium: "
          "phenotype frequencies alone cannot test it.");
      return;
    }
    // The males' frequency is q itself, which leaves nothing to compare it with until the females
    // are known.
    if (!report_.female_comparison) {
      Paragraph(
          "These figures assume that the population is in Hardy-Weinberg equilibrium: the "
          "males alone cannot test it, a count of the affected females can.");
      return;
    }
    const FemaleComparison& females = *report_.female_comparison;
    text_.AddRow()
        .Add("Affected females: ")
        .Add(FrequencyText(females.observed))
        .Add(" observed, q^2 = ")
        .Add(FrequencyText(females.expected))
        .Add(" expected.");
    // Without a test result the females' frequency is still compared above, and the text asks for
    // a count instead of giving a p.
    if (report_.female_test) {
      Paragraph(
          "Exact binomial test, q taken as known: " + PValueText(report_.female_test->p_value) +
          ", the one test of the equilibrium that these data allow; the other figures "
          "assume it.");
    } else {
      Paragraph(
          "Given as a count (such as 2 of 300), they could be tested exactly: the one test of "
          "the equilibrium that these data allow; the other figures assume it.");
    }
  }

  const bool compact_;
  const PhenotypeReport& report_;
  const RecessiveFigures& figures_;
  const bool x_linked_;
  TGenotypes males_;  // A/-, a/- for an X-linked trait
  TGenotypes pairs_;  // A/A, A/a, a/a
  ScreenText text_;
};

}  // namespace

// Gives three significant digits, but keeps every whole digit: 12.53 has two whole digits and so
// one decimal, "12.5", while 1234 shows in full. The logarithm needs a ratio above 0.
std::string RatioText(double ratio) {
  if (ratio >= kPowerOfTenFrom) return PowerOfTenText(std::log10(ratio));
  const int whole_digits = std::max(1, static_cast<int>(std::floor(std::log10(ratio))) + 1);
  int decimals = std::max(0, 3 - whole_digits);
  std::string text = FormatFixed(ratio, decimals, 0);
  // 9.996 rounds up to 10.00, a digit too many for the next decade.
  if (decimals > 0 && ParseReal(text).value >= std::pow(10.0, whole_digits)) {
    // 9.996 has one whole digit and two decimals, so it first becomes "10.00"; formatting the
    // value again with one decimal gives "10.0". The original value is used, not the rounded text,
    // so nothing is rounded twice.
    text = FormatFixed(ratio, decimals - 1, 0);
  }
  return WithoutTrailingZeros(text);
}

std::string OneInText(double frequency) {
  // Written as a negation so that NaN gets the dash too, along with zero and negative values.
  if (!(frequency > 0)) return "-";
  // From the logarithm, so that 1 / frequency never overflows.
  const double log_n = -std::log10(frequency);
  // A frequency of 1e-12 has the logarithm 12, past the limit of 10, and becomes a power of ten;
  // 0.0064 goes on as 1 / 0.0064 = 156.25 and shows as "156".
  if (log_n >= std::log10(kPowerOfTenFrom)) return PowerOfTenText(log_n);
  return RatioText(1 / frequency);
}

ScreenText PhenotypeText(const PhenotypeReport& report) {
  ScreenText text = Layout(report, false).Compose();
  // The row count depends on which optional parts the report brings, so it is known only after
  // composing. The compact layout drops just one empty row, so it makes up for a screen one row
  // over the limit and no more.
  if (static_cast<int>(text.rows().size()) <= kPhenotypeTextRows) return text;
  return Layout(report, true).Compose();
}
