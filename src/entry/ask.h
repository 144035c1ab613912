// The loop of every question: the prompt, the answer typed on its line, and the same prompt on
// the next line for as long as the question's rule (answer_rules.h) refuses the answer. A line
// that the rule gives, a refusal's reason or a notice, stands below the answer.
#ifndef HW_ENTRY_ASK_H_
#define HW_ENTRY_ASK_H_

#include <string_view>
#include <utility>

#include "console/screen.h"

// Asks until `decide` (a function from the answer to a Decision) takes the answer; returns the
// value taken.
template <typename Decide>
auto Ask(Screen& screen, std::string_view prompt, Decide decide) {
  for (;;) {
    screen.Write(prompt);
    auto decision = decide(screen.ReadLine());
    if (!decision.message.empty()) {
      screen.Write(decision.message);
      screen.LineEnd();
    }
    if (decision.value) return *std::move(decision.value);
  }
}

// A question that takes every answer: the answer as typed, valid until the screen reads again.
inline std::string_view AskLine(Screen& screen, std::string_view prompt) {
  screen.Write(prompt);
  return screen.ReadLine();
}

#endif  // HW_ENTRY_ASK_H_
