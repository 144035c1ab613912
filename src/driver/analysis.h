// The main loop: one analysis after another on the single Study, from the introduction to the
// Punnett squares, until an analysis ends with ESC.
#ifndef HW_DRIVER_ANALYSIS_H_
#define HW_DRIVER_ANALYSIS_H_

#include "driver/options.h"
#include "driver/study.h"

// One analysis; the key that ends it is left in study.LastKey. With the test option the report
// is followed by the test screen.
void RunAnalysis(Study& study, const ProgramOptions& options);

// Runs analyses until one ends with ESC.
void RunProgram(const ProgramOptions& options);

#endif  // HW_DRIVER_ANALYSIS_H_
