#include "entry/clear_rows.h"

#include "console/screen.h"

void ClearRows(int32_t first, int32_t last) {
  // A row below the window is no move at all, so the blanking stops at the window's last row.
  for (int32_t row = first; row <= last; ++row) {
    MoveCursor(1, row);
    ClearToLineEnd();
  }
  MoveCursor(1, first);
}
