// The main loop: one analysis after another on the single Study, from the introduction to the
// Punnett squares, until an analysis ends with ESC.
#ifndef HW_DRIVER_ANALYSIS_H_
#define HW_DRIVER_ANALYSIS_H_

#include "driver/study.h"

// One analysis; the key that ends it is left in study.LastKey.
void RunAnalysis(Study& study);

// Runs analyses until one ends with ESC.
void RunProgram();

#endif  // HW_DRIVER_ANALYSIS_H_
