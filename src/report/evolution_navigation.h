// How the screens of a run of generations follow one another, as a pure function from the page
// shown and one key to the next: ENTER the next page (from the last on to the Punnett squares),
// B the page before; letters in either case, every other key ignored. The prompt that names the
// keys is composed here too, so that what it says and what the keys do cannot part.
#ifndef HW_REPORT_EVOLUTION_NAVIGATION_H_
#define HW_REPORT_EVOLUTION_NAVIGATION_H_

#include <cstdint>
#include <string>
#include <vector>

enum class EvolutionMove {
  kStay,     // the key means nothing here
  kShow,     // show `page`
  kPunnett,  // leave for the Punnett squares
};

struct EvolutionStep {
  EvolutionMove move = EvolutionMove::kStay;
  int page = 0;  // from 0
  bool operator==(const EvolutionStep&) const = default;
};

inline constexpr uint8_t kPageBackKey = 'B';

// The step that `key` (a code from Screen::ReadKeyCode; 13 is ENTER) makes from page `shown` of
// `pages`.
EvolutionStep NextEvolutionPage(int pages, int shown, uint8_t key);

// "Hit ENTER for the plot, B for page 2 of the table": the names of the pages (from 0) say where
// each key leads; from the last page, "Hit ENTER to draw the Punnett Square" ("Squares" when
// `squares`).
std::string EvolutionPrompt(const std::vector<std::string>& names, int shown, bool squares);

#endif  // HW_REPORT_EVOLUTION_NAVIGATION_H_
