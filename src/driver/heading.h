// The report heading of a study, built from its description.
#ifndef HW_DRIVER_HEADING_H_
#define HW_DRIVER_HEADING_H_

#include "driver/study.h"

// "Species, trait." or "Species, trait (details)." into study.Heading.
void ComposeHeading(Study& study);

#endif  // HW_DRIVER_HEADING_H_
