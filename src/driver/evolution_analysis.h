// The analysis of --evolve: the study and the starting population as the count dialogue asks
// them (an X-linked trait's males, then its females), the forces, then the run's screens and
// the Punnett squares of its last generation.
#ifndef HW_DRIVER_EVOLUTION_ANALYSIS_H_
#define HW_DRIVER_EVOLUTION_ANALYSIS_H_

#include "console/screen.h"
#include "driver/study.h"
#include "report/chart_style.h"

// One analysis on `screen`, its plot drawn in `style`; the key that ends it is left in
// study.LastKey.
void RunEvolutionAnalysis(Screen& screen, Study& study, ChartStyle style);

#endif  // HW_DRIVER_EVOLUTION_ANALYSIS_H_
