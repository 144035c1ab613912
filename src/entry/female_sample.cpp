#include "entry/female_sample.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "entry/genotype_counts.h"

namespace {

constexpr char kPrompt[] = "Female population size (ENTER = no females) ? ";
constexpr char kCountsTitle[] = "Female genotype counts in the studied population:";
constexpr int32_t kSmallestPopulation = 100;

}  // namespace

std::optional<int32_t> EnterFemalePopulationSize() {
  for (;;) {
    WriteAscii(kPrompt);
    const std::string_view answer = ReadLine();
    if (answer.empty()) return std::nullopt;
    ParsedInteger size = ParseInteger(answer);
    if (size.error_position == 0 && size.value >= kSmallestPopulation) return size.value;
  }
}

void EnterFemaleGenotypeCounts(const TGenotypes& pair_genotypes, int32_t pair_count,
                               TLongFrequencies& female_counts, int32_t female_population) {
  EnterCountsUnderTitle(kCountsTitle, pair_genotypes, pair_count, female_counts, female_population,
                        /*percent_mode=*/false);
}
