// Blanks a band of screen rows before a screen is drawn again in place.
#ifndef HW_ENTRY_CLEAR_ROWS_H_
#define HW_ENTRY_CLEAR_ROWS_H_

#include <cstdint>

// Blanks rows first..last (rows outside the window are passed over), then puts the cursor at
// column 1 of row `first`.
void ClearRows(int32_t first, int32_t last);

#endif  // HW_ENTRY_CLEAR_ROWS_H_
