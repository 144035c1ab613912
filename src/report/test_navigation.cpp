#include "report/test_navigation.h"

#include <string>

#include "text/number_text.h"

namespace {

constexpr uint8_t kEnter = 13;

uint8_t Upper(uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

std::string PunnettText(bool squares) {
  return std::string("Hit ENTER to draw the Punnett Square") + (squares ? "s" : "");
}

std::string PageName(int page) { return "page " + IntToText(page); }

}  // namespace

int TestScreens::PagesOf(TestScreen screen) const {
  switch (screen) {
    case TestScreen::kTest:
      return 1;
    case TestScreen::kWorking:
      return working_pages;
    case TestScreen::kDiagram:
      return diagram_pages;
  }
  return 0;
}

TestStep NextTestView(const TestScreens& screens, TestView shown, uint8_t key) {
  const TestStep stay{TestMove::kStay, shown};
  auto show = [](TestScreen screen, int page) { return TestStep{TestMove::kShow, {screen, page}}; };
  key = Upper(key);
  if (key == kWorkingKey || key == kDiagramKey) {
    const TestScreen screen = key == kWorkingKey ? TestScreen::kWorking : TestScreen::kDiagram;
    return screens.PagesOf(screen) > 0 ? show(screen, 1) : stay;
  }
  if (shown.screen == TestScreen::kTest) {
    return key == kEnter ? TestStep{TestMove::kPunnett, shown} : stay;
  }
  const int pages = screens.PagesOf(shown.screen);
  switch (key) {
    case kEnter:
      if (shown.page < pages) return show(shown.screen, shown.page + 1);
      return {TestMove::kPunnett, shown};
    case kBackKey:
      if (shown.page > 1) return show(shown.screen, shown.page - 1);
      return show(TestScreen::kTest, 1);
    case kTestKey:
      return show(TestScreen::kTest, 1);
    default:
      break;
  }
  if (key >= '1' && key <= '9' && key - '0' <= pages && key - '0' != shown.page) {
    return show(shown.screen, key - '0');
  }
  return stay;
}

std::string TestPrompt(const TestScreens& screens, TestView shown, bool squares) {
  if (shown.screen == TestScreen::kTest) {
    std::string prompt = PunnettText(squares);
    if (screens.working_pages > 0) prompt += ", W for the working";
    if (screens.diagram_pages > 0) prompt += ", D for the diagram";
    return prompt;
  }
  const int pages = screens.PagesOf(shown.screen);
  std::string prompt =
      shown.page < pages ? "Hit ENTER for " + PageName(shown.page + 1) : PunnettText(squares);
  if (shown.page == 1) return prompt + ", B for the test screen";
  return prompt + ", B for " + PageName(shown.page - 1) + ", T for the test screen";
}
