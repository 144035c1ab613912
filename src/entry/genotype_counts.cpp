#include "entry/genotype_counts.h"

#include <cassert>
#include <cfenv>
#include <cmath>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/line_builder.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "console/string_ops.h"
#include "entry/clear_rows.h"

namespace {

constexpr char kCountsTitle[] = "Genotype counts in the studied population:";
constexpr char kConfirmPrompt[] = "Are these numbers correct (y/n) ? ";
constexpr char kReinputPrompt[] = "Hit ENTER for data re-input... ";
constexpr char kRoundedNotice[] = "  value rounded to ";

constexpr int32_t kFirstRow = 6;
constexpr int32_t kLastRow = 45;

// Above 2^53 not every whole number is a double, and a sum of 14 such entries must still fit
// the 64-bit rounding.
constexpr double kLargestEntry = 9007199254740992.0;

// Percentages are binary fractions: entries that add up to 100 on paper may miss it by a hair.
constexpr double kPercentTolerance = 1e-9;

double AsWhole(double value) { return static_cast<double>(RoundHalfEven(value)); }

bool IsWhole(double value) { return value == AsWhole(value); }

// Asks for genotype `name` until the answer is a number the screen can work with: finite, not
// negative and not beyond kLargestEntry. Negative zero becomes plain 0.
double AskGenotype(const std::string& name) {
  for (;;) {
    LineBuilder prompt;
    prompt.Append("  ").AppendUserText(name).Append(" ? ").Write();
    ParsedReal entry = ParseReal(ReadLine());
    if (entry.error_position != 0 || !std::isfinite(entry.value)) continue;
    if (entry.value < 0 || entry.value > kLargestEntry) continue;
    return entry.value == 0 ? 0.0 : entry.value;
  }
}

void ShowSumError(double sum, int32_t population_size, bool percent_mode) {
  std::string message = "Invalid data: Sum of genotype counts (" + IntToText(RoundHalfEven(sum)) +
                        ") > " + IntToText(population_size) + "!";
  if (percent_mode) message = ReplaceFirst(message, "counts", "percentages");
  WriteLineEnd();
  LineBuilder().Append(message).WriteLine();
  WriteLineEnd();
  WriteAscii(kReinputPrompt);
  WaitForEnter();
}

// "Y" or "N", asked until one of them (ENTER alone means yes).
bool Confirmed() {
  for (;;) {
    WriteAscii(kConfirmPrompt);
    const std::string_view answer = ReadLine();
    if (answer.empty()) return true;
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
  }
}

}  // namespace

int64_t RoundHalfEven(double value) {
  assert(std::isfinite(value) && std::fabs(value) < 9.2e18);
  // The default rounding mode of the floating-point environment rounds halves to even.
  assert(std::fegetround() == FE_TONEAREST);
  return static_cast<int64_t>(std::nearbyint(value));
}

void EnterGenotypeCounts(const TGenotypes& observed_genotypes, int32_t observed_count, char linkage,
                         TLongFrequencies& genotype_counts, int32_t population_size,
                         bool percent_mode) {
  std::string title = kCountsTitle;
  if (linkage == 'X') title = ReplaceFirst(title, "Genotype", "Male genotype");
  if (percent_mode) title = ReplaceFirst(title, "counts", "percentages");
  EnterCountsUnderTitle(title, observed_genotypes, observed_count, genotype_counts, population_size,
                        percent_mode);
}

void EnterCountsUnderTitle(std::string_view title, const TGenotypes& genotypes,
                           int32_t genotype_count, TLongFrequencies& genotype_counts,
                           int32_t population_size, bool percent_mode) {
  const double population = static_cast<double>(population_size);

  for (;;) {
    ClearRows(kFirstRow, kLastRow);
    LineBuilder line;
    line.Append(title).WriteLine();
    WriteLineEnd();

    double sum = 0;
    for (int i = 1; i < genotype_count; ++i) {
      double value = AskGenotype(genotypes[i]);
      if (!percent_mode && !IsWhole(value)) {
        value = AsWhole(value);
        line.Append(kRoundedNotice).Append(FormatFixed(value, 0, 0)).WriteLine();
      }
      genotype_counts[i] = value;
      sum += value;
    }

    double allowed = percent_mode ? population + kPercentTolerance : population;
    if (sum > allowed) {
      ShowSumError(sum, population_size, percent_mode);
      continue;
    }

    double last = population - sum;
    // The tolerance lets a percentage sum pass a hair above 100: the last share is then 0,
    // never a negative one (which would show as "-0.00" and feed negative frequencies).
    if (last < 0) last = 0;
    if (percent_mode && std::fabs(last - AsWhole(last)) < kPercentTolerance) last = AsWhole(last);
    const bool fraction_shown = percent_mode && !IsWhole(last);
    if (!fraction_shown) last = AsWhole(last);
    genotype_counts[genotype_count] = last;
    line.Append("  ").AppendUserText(genotypes[genotype_count]).Append(" = ");
    line.Append(FormatFixed(last, fraction_shown ? 2 : 0, 0)).WriteLine();
    WriteLineEnd();

    if (Confirmed()) return;
  }
}
