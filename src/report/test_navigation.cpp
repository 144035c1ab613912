/*
 * Turns a key into the next page to show and composes the prompt that names the keys working
 * there. NextTestView and TestPrompt keep no state of their own: the caller passes in the screens
 * and the current view, and carries over the view of a kShow step. Both go by the screens' page
 * counts, so a screen without pages is neither offered nor reached. ScreenPages holds the pages
 * and fills an empty one when it is asked for.
 */
#include "report/test_navigation.h"

#include <cassert>
#include <string>
#include <utility>

#include "text/number_text.h"

namespace {

constexpr uint8_t kEnter = 13;

uint8_t Upper(uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

std::string PunnettText(bool squares) {
  return std::string("Hit ENTER to draw the Punnett Square") + (squares ? "s" : "");
}

std::string PageName(int page) { return "page " + IntToText(page); }

// The cells of a row that a prompt may take, the cursor waiting in the 80th.
constexpr std::size_t kLongestPrompt = 79;

// The extra screen of `key` that has pages; nothing when there is none.
const ExtraScreen* ScreenOfKey(std::span<const ExtraScreen> screens, uint8_t key) {
  for (const ExtraScreen& screen : screens) {
    if (screen.key == key) return screen.pages.Count() > 0 ? &screen : nullptr;
  }
  return nullptr;
}

// The test screen is not in the list, so its single page is answered first; an unlisted key has 0
// pages.
int PagesOf(std::span<const ExtraScreen> screens, uint8_t key) {
  if (key == kTestKey) return 1;
  const ExtraScreen* screen = ScreenOfKey(screens, key);
  return screen ? screen->pages.Count() : 0;
}

}  // namespace

ScreenPages ScreenPages::AtOnce(std::vector<ScreenText> pages) {
  ScreenPages made;
  for (ScreenText& page : pages) made.pages_.emplace_back(std::move(page));
  return made;
}

// `make` runs later, from Page, so whatever it refers to must outlive the pages; `count` must not
// be negative.
ScreenPages ScreenPages::WhenFirstShown(int count, std::function<ScreenText(int page)> make) {
  ScreenPages made;
  // Empty slots let Count() answer before a page is made.
  made.pages_.resize(static_cast<std::size_t>(count));
  made.make_ = std::move(make);
  return made;
}

const ScreenText& ScreenPages::Page(int page) {
  assert(page >= 1 && page <= Count());
  std::optional<ScreenText>& kept = pages_[static_cast<std::size_t>(page - 1)];
  if (!kept) kept = make_(page);
  return *kept;
}

TestStep NextTestView(std::span<const ExtraScreen> screens, TestView shown, uint8_t key) {
  const TestStep stay{TestMove::kStay, shown};
  auto show = [](uint8_t screen, int page) { return TestStep{TestMove::kShow, {screen, page}}; };
  key = Upper(key);
  // Letters come first because they work from every page; B and T fall through, as their effect
  // depends on the view.
  if (key != kBackKey && key != kTestKey && key >= 'A' && key <= 'Z') {
    return ScreenOfKey(screens, key) ? show(key, 1) : stay;
  }
  if (shown.screen == kTestKey) {
    return key == kEnter ? TestStep{TestMove::kPunnett, shown} : stay;
  }
  const int pages = PagesOf(screens, shown.screen);
  switch (key) {
    case kEnter:
      if (shown.page < pages) return show(shown.screen, shown.page + 1);
      return {TestMove::kPunnett, shown};
    case kBackKey:
      if (shown.page > 1) return show(shown.screen, shown.page - 1);
      return show(kTestKey, 1);
    case kTestKey:
      return show(kTestKey, 1);
    default:
      break;
  }
  // On page 2 of 3, '3' moves, while '2' (already shown) and '4' (past the end) stay.
  if (key >= '1' && key <= '9' && key - '0' <= pages && key - '0' != shown.page) {
    return show(shown.screen, key - '0');
  }
  return stay;
}

std::string TestPrompt(std::span<const ExtraScreen> screens, TestView shown, bool squares,
                       std::string_view hub) {
  if (shown.screen == kTestKey) {
    std::string prompt = PunnettText(squares);
    // Where the keys in full would take the prompt past the 79 cells of a row, each is named
    // in a word: "Hit ENTER for the Punnett Square; W working, D diagram, G generations".
    std::string brief = std::string("Hit ENTER for the Punnett Square") + (squares ? "s" : "");
    // Both forms grow in one pass, as the length is known only at the end: W and D give 74 cells
    // in full, but G makes 97, so the brief form of 69 is used.
    const char* brief_separator = "; ";
    for (const ExtraScreen& screen : screens) {
      if (screen.pages.Count() == 0) continue;
      prompt += ", ";
      prompt += static_cast<char>(screen.key);
      prompt += " for ";
      prompt += screen.name;
      std::string_view word = screen.name;
      if (word.starts_with("the ")) word.remove_prefix(4);
      brief += brief_separator;
      brief += static_cast<char>(screen.key);
      brief += ' ';
      brief += word;
      brief_separator = ", ";
    }
    return prompt.size() <= kLongestPrompt ? prompt : brief;
  }
  const int pages = PagesOf(screens, shown.screen);
  std::string prompt =
      shown.page < pages ? "Hit ENTER for " + PageName(shown.page + 1) : PunnettText(squares);
  // On page 1 B already leads to the hub, so T is not named.
  if (shown.page == 1) return prompt + ", B for " + std::string(hub);
  return prompt + ", B for " + PageName(shown.page - 1) + ", T for " + std::string(hub);
}
