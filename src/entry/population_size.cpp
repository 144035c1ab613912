#include "entry/population_size.h"

#include "entry/ask.h"

namespace {

constexpr char kPrompt[] = "Population size (ENTER = 100%) ? ";
constexpr int32_t kPercentagesOf = 100;

}  // namespace

PopulationAnswer AskPopulationSize(Screen& screen, std::string_view prompt) {
  return Ask(screen, prompt, DecidePopulationSize);
}

void EnterPopulationSize(Screen& screen, int32_t& population_size, bool& percent_mode) {
  const PopulationAnswer answer = AskPopulationSize(screen, kPrompt);
  percent_mode = answer.enter_alone;
  population_size = answer.enter_alone ? kPercentagesOf : answer.size;
}
