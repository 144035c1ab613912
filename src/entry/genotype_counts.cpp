/*
 * Reads a list of genotype values from the console and repeats the whole attempt until its sum is
 * accepted and the user confirms it. EnterGenotypeCounts only words the title and picks the unit;
 * the loop in EnterValuesUnderTitle does the asking, for it and for callers with a title of their
 * own. All but the last value are typed, and the last follows from their sum. The unit of a
 * GenotypeEntries selects the array that Set and Value use, so it has to be set first.
 */
#include "entry/genotype_counts.h"

#include <string>
#include <string_view>

#include "entry/ask.h"
#include "text/string_ops.h"

namespace {

constexpr char kCountsTitle[] = "Genotype counts in the studied population:";
constexpr char kConfirmPrompt[] = "Are these numbers correct (y/n) ? ";
constexpr char kReinputPrompt[] = "Hit ENTER for data re-input... ";
constexpr char kEntryRefusedMessage[] = "  Please, type a number of 0 or more.";

// Every attempt redraws the screen from this row down; the rows above hold the banner and the
// population size.
constexpr int32_t kFirstRow = 6;
constexpr int32_t kLastRow = 45;

void ShowSumError(Screen& screen, std::string_view message) {
  screen.LineEnd();
  screen.Write(message);
  screen.LineEnd();
  screen.LineEnd();
  screen.Write(kReinputPrompt);
  screen.WaitForEnter();
}

}  // namespace

double GenotypeEntries::Value(int position) const {
  return unit == EntryUnit::kCount ? static_cast<double>(counts[position]) : percentages[position];
}

TLongFrequencies GenotypeEntries::Values() const {
  TLongFrequencies values;
  for (int i = 1; i <= MaxGenotypes; ++i) values[i] = Value(i);
  return values;
}

void GenotypeEntries::Set(int position, double value) {
  if (unit == EntryUnit::kCount) {
    // The cast drops a fraction (12.7 would be stored as 12), so with kCount the caller has to
    // pass a whole value.
    counts[position] = static_cast<int64_t>(value);
  } else {
    percentages[position] = value;
  }
}

void EnterGenotypeCounts(Screen& screen, const TGenotypes& observed_genotypes,
                         int32_t observed_count, char linkage, GenotypeEntries& genotype_counts,
                         int32_t population_size, bool percent_mode) {
  std::string title = kCountsTitle;
  // Both replacements can apply, giving "Male genotype percentages in the studied population:".
  if (linkage == 'X') title = ReplaceFirst(title, "Genotype", "Male genotype");
  if (percent_mode) title = ReplaceFirst(title, "counts", "percentages");
  genotype_counts =
      EnterValuesUnderTitle(screen, title, observed_genotypes, observed_count, population_size,
                            percent_mode ? EntryUnit::kPercentage : EntryUnit::kCount);
}

GenotypeEntries EnterValuesUnderTitle(Screen& screen, std::string_view title,
                                      const TGenotypes& genotypes, int32_t genotype_count,
                                      int32_t population_size, EntryUnit unit, ValueKind kind) {
  for (;;) {
    ClearRows(screen, kFirstRow, kLastRow);
    screen.Write(title);
    screen.LineEnd();
    screen.LineEnd();

    GenotypeEntries entries;
    entries.unit = unit;
    double sum = 0;
    // With a single genotype nothing is asked: the sum stays 0 and the value is wholly deduced.
    for (int i = 1; i < genotype_count; ++i) {
      const double value =
          Ask(screen, "  " + genotypes[i] + " ? ", [unit, kind](std::string_view answer) {
            Decision<double> decision = DecideGenotypeEntry(answer, unit);
            // Replaces only the text of a refusal; an accepted value passes through unchanged.
            if (!decision.value && kind.says_why) decision.message = kEntryRefusedMessage;
            return decision;
          });
      entries.Set(i, value);
      sum += value;
    }

    const Decision<DeducedValue> last = DeduceLastValue(sum, population_size, unit);
    if (!last.value) {
      ShowSumError(screen, ReplaceFirst(last.message, "genotype", kind.noun));
      // Starts over with new entries and a sum of 0, so nothing typed in the refused attempt
      // carries over.
      continue;
    }
    entries.Set(genotype_count, last.value->value);
    screen.Write("  " + genotypes[genotype_count] + " = " + last.value->text);
    screen.LineEnd();
    screen.LineEnd();

    const YesNo confirmed = Ask(screen, kConfirmPrompt, [](std::string_view answer) {
      return DecideYesNo(answer, YesNo::kYes);
    });
    if (confirmed == YesNo::kYes) return entries;
  }
}
