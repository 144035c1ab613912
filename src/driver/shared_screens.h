// The screens that both analyses share, the one of genotype counts and the one from a
// phenotype: the introduction before, the report's Punnett prompt, and the Punnett squares with
// the final key after.
#ifndef HW_DRIVER_SHARED_SCREENS_H_
#define HW_DRIVER_SHARED_SCREENS_H_

#include <span>

#include "console/screen.h"
#include "driver/study.h"

// The program's title above `lines` of introduction and an empty row.
void ShowIntroduction(Screen& screen, std::span<const char* const> lines);

// The report's prompt, "Hit ENTER to draw the Punnett Square" ("Squares" for an X-linked
// trait), without a line end.
void WritePunnettPrompt(Screen& screen, const Study& study);

// The gametes of the study's genotypes, the Punnett screen of them and its final prompt, and
// the key there, into study.LastKey (an extended key's second code is taken and dropped).
void ShowPunnettSquaresToTheEnd(Screen& screen, Study& study);

#endif  // HW_DRIVER_SHARED_SCREENS_H_
