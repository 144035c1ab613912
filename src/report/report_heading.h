// The heading shared by the equilibrium tables and the Punnett squares.
#ifndef HW_REPORT_REPORT_HEADING_H_
#define HW_REPORT_REPORT_HEADING_H_

#include <string_view>

// "Equilibrium frequencies (males):" or "(females):" for an X-linked trait, else the
// autosomal heading (spelled as the program has always shown it).
std::string_view EquilibriumHeading(char linkage, char sex);

#endif  // HW_REPORT_REPORT_HEADING_H_
