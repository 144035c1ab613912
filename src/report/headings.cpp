#include "report/headings.h"

#include <string>
#include <string_view>

namespace {

constexpr int kTitleColour = 14;  // yellow
constexpr int kTextColour = 7;    // light grey

}  // namespace

void ShowTitle(Screen& screen, std::string_view title) {
  screen.ClearScreen();
  screen.SetTextColour(kTitleColour);
  // The underline spans the cells the title took, which bytes do not tell: a character may take
  // several bytes, two cells (a wide character) or none (a combining mark), and a tab takes the
  // cells up to its stop.
  const int start = screen.CursorOffset();
  screen.Write(title);
  const int cells = screen.CursorOffset() - start;
  screen.LineEnd();
  screen.Write(std::string(static_cast<std::size_t>(cells), '='));
  screen.LineEnd();
  screen.LineEnd();
  screen.SetTextColour(kTextColour);
}

std::string ReportHeading(std::string_view species, std::string_view trait,
                          std::string_view details) {
  std::string heading = std::string(species) + ", " + std::string(trait);
  if (!details.empty()) heading += " (" + std::string(details) + ")";
  heading += ".";
  return heading;
}

Sex SexOf(char sex) { return sex == 'M' ? Sex::kMale : Sex::kFemale; }

std::string_view EquilibriumHeading(Inheritance inheritance, Sex sex) {
  if (inheritance != Inheritance::kXLinked) return "Equilibrium freqencies:";
  return sex == Sex::kMale ? "Equilibrium frequencies (males):"
                           : "Equilibrium frequencies (females):";
}
