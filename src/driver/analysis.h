// The main loop: one analysis after another on the single Study, from the introduction to the
// Punnett squares, until an analysis ends with ESC.
#ifndef HW_DRIVER_ANALYSIS_H_
#define HW_DRIVER_ANALYSIS_H_

#include "console/console.h"
#include "console/screen.h"
#include "driver/options.h"
#include "driver/study.h"
#include "report/heterozygote_chart.h"

// One analysis on `screen`; the key that ends it is left in study.LastKey. With the test option
// the report is followed by the test screen and the pages behind it, whose chart is drawn in
// `style`.
void RunAnalysis(Screen& screen, Study& study, const ProgramOptions& options,
                 ChartStyle style = ChartStyle::kBraille);

// Runs analyses on `console` until one ends with ESC: phenotype analyses with
// options.phenotype, else analyses of genotype counts. The end of the input, or a console that
// fails, ends it early with SessionEnd.
void RunProgram(Console& console, const ProgramOptions& options);

#endif  // HW_DRIVER_ANALYSIS_H_
