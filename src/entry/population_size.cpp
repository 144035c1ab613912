#include "entry/population_size.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"

namespace {

constexpr char kPrompt[] = "Population size (ENTER = 100%) ? ";
constexpr int32_t kSmallestPopulation = 100;

}  // namespace

void EnterPopulationSize(int32_t& population_size, bool& percent_mode) {
  for (;;) {
    WriteAscii(kPrompt);
    const std::string_view answer = ReadLine();
    if (answer.empty()) {
      population_size = 100;
      percent_mode = true;
      return;
    }
    ParsedInteger size = ParseInteger(answer);
    if (size.error_position == 0 && size.value >= kSmallestPopulation) {
      population_size = size.value;
      percent_mode = false;
      return;
    }
  }
}
