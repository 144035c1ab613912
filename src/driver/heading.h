// The title banner that opens every screen, and the report heading built from the study's
// description.
#ifndef HW_DRIVER_HEADING_H_
#define HW_DRIVER_HEADING_H_

#include <string_view>

#include "driver/study.h"

// Clears the screen and writes the title and its underline in yellow, then an empty line; what
// follows is light grey. The underline has one "=" for every cell the title takes.
void ShowTitle(std::string_view title);

// "Species, trait." or "Species, trait (details)." into study.Heading.
void ComposeHeading(Study& study);

#endif  // HW_DRIVER_HEADING_H_
