// The headings of the program's screens, in one place: the title banner that opens every
// screen, the report heading made from the study's description, and the heading of the
// equilibrium tables and the Punnett squares.
#ifndef HW_REPORT_HEADINGS_H_
#define HW_REPORT_HEADINGS_H_

#include <string>
#include <string_view>

#include "console/screen.h"
#include "genetics/inheritance.h"

// The banner of the introduction and the entry screens.
inline constexpr char kProgramTitle[] = "The Hardy-Weinberg Law.";

// Clears the screen and writes the title and its underline in yellow, then an empty line; what
// follows is light grey. The underline has one "=" for every cell the title takes.
void ShowTitle(Screen& screen, std::string_view title);

// "Species, trait." or "Species, trait (details)." when there are details.
std::string ReportHeading(std::string_view species, std::string_view trait,
                          std::string_view details);

// The sex a table or a square is for (an autosomal trait's are for both sexes, counted as
// female).
enum class Sex { kFemale, kMale };

// The flag of the program's interfaces: only 'M' is male (InheritanceOf reads the linkage's).
Sex SexOf(char sex);

// "Equilibrium frequencies (males):" or "(females):" for an X-linked trait, else the
// autosomal heading (spelled as the program has always shown it).
std::string_view EquilibriumHeading(Inheritance inheritance, Sex sex);

#endif  // HW_REPORT_HEADINGS_H_
