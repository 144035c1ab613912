/*
 * Maps one key to a step and words the prompt to match; no state is kept, so the caller remembers
 * the page.
 */
#include "report/evolution_navigation.h"

namespace {

constexpr uint8_t kEnter = 13;

}  // namespace

EvolutionStep NextEvolutionPage(int pages, int shown, uint8_t key) {
  if (key == kEnter) {
    // Pages run from 0: with 3 pages, ENTER on page 2 finds 3 >= 3 and leaves.
    if (shown + 1 >= pages) return {EvolutionMove::kPunnett, shown};
    return {EvolutionMove::kShow, shown + 1};
  }
  // On page 0 the key falls through to kStay.
  if ((key == kPageBackKey || key == kPageBackKey + ('a' - 'A')) && shown > 0) {
    return {EvolutionMove::kShow, shown - 1};
  }
  return {EvolutionMove::kStay, shown};
}

std::string EvolutionPrompt(const std::vector<std::string>& names, int shown, bool squares) {
  const auto at = static_cast<std::size_t>(shown);
  std::string prompt = at + 1 < names.size() ? "Hit ENTER for " + names[at + 1]
                                             : std::string("Hit ENTER to draw the Punnett Square") +
                                                   (squares ? "s" : "");
  if (shown > 0) prompt += ", B for " + names[at - 1];
  return prompt;
}
