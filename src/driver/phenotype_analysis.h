// One analysis from the phenotype: the study questions, the dominant and the recessive allele,
// how often the recessive phenotype shows, then the screen of what that tells under the
// equilibrium and the Punnett squares of random mating from p and q.
#ifndef HW_DRIVER_PHENOTYPE_ANALYSIS_H_
#define HW_DRIVER_PHENOTYPE_ANALYSIS_H_

#include <optional>
#include <vector>

#include "console/screen.h"
#include "driver/study.h"
#include "genetics/dominance.h"
#include "report/test_navigation.h"
#include "text/screen_text.h"

// One analysis on `screen`, on the fields of `study` that the Punnett screen reads (two
// alleles, the genotype and gamete lists, p and q as the allele frequencies); the key that
// ends it is left in study.LastKey.
void RunPhenotypeAnalysis(Screen& screen, Study& study);

// A phenotype report: `report` under the study's heading, with the screens behind it by their
// keys (report/test_navigation.h): `screens`, and with `inbreeding` the children of related
// parents from study.AlleleFreq (F); without any, the Punnett prompt alone. Then the Punnett
// squares to the final key.
void ShowReportThenSquares(Screen& screen, Study& study, const ScreenText& report,
                           std::vector<ExtraScreen> screens, const PhenotypeSystem& system,
                           std::optional<double> inbreeding);

#endif  // HW_DRIVER_PHENOTYPE_ANALYSIS_H_
