/*
 * Puts the population question through Ask and splits the answer into a size and a percentage flag
 * for the caller.
 */
#include "entry/population_size.h"

#include "entry/ask.h"

namespace {

constexpr char kPrompt[] = "Population size (ENTER = 100%) ? ";
constexpr int32_t kPercentagesOf = 100;

}  // namespace

PopulationAnswer AskPopulationSize(Screen& screen, std::string_view prompt, int32_t smallest) {
  return Ask(screen, prompt, [smallest](std::string_view answer) {
    return DecidePopulationSize(answer, smallest);
  });
}

void EnterPopulationSize(Screen& screen, int32_t& population_size, bool& percent_mode) {
  EnterPopulationSize(screen, population_size, percent_mode, kSmallestPopulation);
}

void EnterPopulationSize(Screen& screen, int32_t& population_size, bool& percent_mode,
                         int32_t smallest) {
  const PopulationAnswer answer = AskPopulationSize(screen, kPrompt, smallest);
  percent_mode = answer.enter_alone;
  // With ENTER alone the size becomes 100, so that a genotype entered as 25 and divided by it
  // gives 0.25.
  population_size = answer.enter_alone ? kPercentagesOf : answer.size;
}
