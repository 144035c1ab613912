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
  Write(title);
  WriteLineEnd();
  Write(std::string(title.size(), '='));
  WriteLineEnd();
  WriteLineEnd();
  SetTextColour(kTextColour);
}

void ComposeHeading(Study& study) {
  study.Heading = study.SpeciesName + ", " + study.TraitName;
  if (!study.StudyDetails.empty()) study.Heading += " (" + study.StudyDetails + ")";
  study.Heading += ".";
}
