// The size of the studied population, or ENTER alone to enter the genotypes as percentages.
#ifndef HW_ENTRY_POPULATION_SIZE_H_
#define HW_ENTRY_POPULATION_SIZE_H_

#include <cstdint>

// Asks until the answer is empty (percentage mode, size 100) or a whole number of 100 or more.
void EnterPopulationSize(int32_t& population_size, bool& percent_mode);

#endif  // HW_ENTRY_POPULATION_SIZE_H_
