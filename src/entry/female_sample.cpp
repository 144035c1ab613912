/*
 * Asks for the size of a female sample and then for its genotype counts; the second dialogue needs
 * the size that the first returned, to deduce the last count.
 */
#include "entry/female_sample.h"

#include "entry/population_size.h"

namespace {

constexpr char kPrompt[] = "Female population size (ENTER = no females) ? ";
constexpr char kCountsTitle[] = "Female genotype counts in the studied population:";

}  // namespace

std::optional<int32_t> EnterFemalePopulationSize(Screen& screen) {
  const PopulationAnswer answer = AskPopulationSize(screen, kPrompt, kSmallestTestedSample);
  if (answer.enter_alone) return std::nullopt;
  return answer.size;
}

void EnterFemaleGenotypeCounts(Screen& screen, const TGenotypes& pair_genotypes, int32_t pair_count,
                               GenotypeEntries& female_counts, int32_t female_population) {
  // The unit is fixed to whole counts, so an entry of 12.5 is stored as 12, rounded half to even.
  female_counts = EnterValuesUnderTitle(screen, kCountsTitle, pair_genotypes, pair_count,
                                        female_population, EntryUnit::kCount);
}
