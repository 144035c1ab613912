#include "driver/heading.h"

#include <algorithm>
#include <string>

#include "console/screen.h"

namespace {

constexpr int kTitleColour = 14;  // yellow
constexpr int kTextColour = 7;    // light grey
// The underline is written from this in pieces, so that no title needs a string of its own.
constexpr std::string_view kRule =
    "================================================================";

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
  for (std::size_t left = static_cast<std::size_t>(cells); left > 0;) {
    const std::size_t piece = std::min(left, kRule.size());
    WriteAscii(kRule.substr(0, piece));
    left -= piece;
  }
  WriteLineEnd();
  WriteLineEnd();
  SetTextColour(kTextColour);
}

void ComposeHeading(Study& study) {
  study.Heading = study.SpeciesName + ", " + study.TraitName;
  if (!study.StudyDetails.empty()) study.Heading += " (" + study.StudyDetails + ")";
  study.Heading += ".";
}
