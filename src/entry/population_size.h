// The size of the studied population, or ENTER alone to enter the genotypes as percentages;
// and the question of the same rule that the female sample asks.
#ifndef HW_ENTRY_POPULATION_SIZE_H_
#define HW_ENTRY_POPULATION_SIZE_H_

#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "entry/answer_rules.h"

// Asks `prompt` on the current line until the answer is ENTER alone or a whole number of
// `smallest` or more.
PopulationAnswer AskPopulationSize(Screen& screen, std::string_view prompt, int32_t smallest);

// Asks until the answer is empty (percentage mode, size 100) or a whole number of 100 or more.
void EnterPopulationSize(Screen& screen, int32_t& population_size, bool& percent_mode);

// The same question with its own smallest size: kSmallestTestedSample when the counts are
// tested.
void EnterPopulationSize(Screen& screen, int32_t& population_size, bool& percent_mode,
                         int32_t smallest);

#endif  // HW_ENTRY_POPULATION_SIZE_H_
