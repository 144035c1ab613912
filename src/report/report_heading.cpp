/*
 * Linkage decides first; `sex` counts only for 'X', where anything but 'M' gives the female
 * heading.
 */
#include "report/report_heading.h"

#include <string_view>

std::string_view EquilibriumHeading(char linkage, char sex) {
  if (linkage != 'X') {
    return "Equilibrium freqencies:";
  }
  return sex == 'M' ? "Equilibrium frequencies (males):" : "Equilibrium frequencies (females):";
}
