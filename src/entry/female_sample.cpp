#include "entry/female_sample.h"

#include <string>

#include "entry/population_size.h"
#include "text/number_text.h"

namespace {

constexpr char kPrompt[] = "Female population size (ENTER = no females) ? ";
// The question stands below the banner, and the counts begin two rows lower.
constexpr int32_t kPromptRow = 4;
constexpr int32_t kCountsRow = 6;
constexpr char kCountsTitle[] = "Female genotype counts in the studied population:";

}  // namespace

std::optional<int32_t> EnterFemalePopulationSize(Screen& screen) {
  const PopulationAnswer answer = AskPopulationSize(screen, kPrompt, kSmallestTestedSample);
  if (answer.enter_alone) return std::nullopt;
  // Refused answers went on below the question, where the counts clear their band from its
  // first row; the rows above it keep the accepted answer alone, on the question's own row.
  ClearRows(screen, kPromptRow, kCountsRow - 1);
  screen.RewriteRow(kPromptRow, kPrompt + IntToText(answer.size));
  return answer.size;
}

void EnterFemaleGenotypeCounts(Screen& screen, const TGenotypes& pair_genotypes, int32_t pair_count,
                               GenotypeEntries& female_counts, int32_t female_population) {
  // The unit is fixed to whole counts, so an entry of 12.5 is stored as 12, rounded half to even.
  female_counts = EnterValuesUnderTitle(screen, kCountsTitle, pair_genotypes, pair_count,
                                        female_population, EntryUnit::kCount);
}
