#include "driver/heading.h"

#include <string>

#include "console/screen.h"

namespace {

constexpr int kTitleColour = 14;  // yellow
constexpr int kTextColour = 7;    // light grey

}  // namespace

void ShowTitle(std::string_view title) {
  ClearScreen();
  SetTextColour(kTitleColour);
  // The underline spans the cells the title took, which bytes do not tell: a character may take
  // several bytes, two cells (a wide character) or none (a combining mark).
  const int start = CursorOffset();
  Write(title);
  const int cells = CursorOffset() - start;
  WriteLineEnd();
  Write(std::string(static_cast<std::size_t>(cells), '='));
  WriteLineEnd();
  WriteLineEnd();
  SetTextColour(kTextColour);
}

void ComposeHeading(Study& study) {
  study.Heading = study.SpeciesName + ", " + study.TraitName;
  if (!study.StudyDetails.empty()) study.Heading += " (" + study.StudyDetails + ")";
  study.Heading += ".";
}
