// The keys of the test screen and of the screens behind it, as a table of lists of screens,
// keys and steps; the prompts that name them; and pages made at once or when first shown.
#include "report/test_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kEnter = 13;
constexpr TestView kTest{kTestKey, 1};
TestView Working(int page) { return {'W', page}; }
TestView Diagram(int page) { return {'D', page}; }
TestStep Show(TestView view) { return {TestMove::kShow, view}; }
TestStep Stay(TestView view) { return {TestMove::kStay, view}; }
TestStep Punnett(TestView view) { return {TestMove::kPunnett, view}; }

ScreenPages Blank(int count) { return ScreenPages::AtOnce(std::vector<ScreenText>(count)); }

// A working of `working` pages and a diagram of `diagram`, in the prompt's order.
std::vector<ExtraScreen> Screens(int working, int diagram) {
  std::vector<ExtraScreen> screens;
  screens.push_back({'W', "the working", Blank(working)});
  screens.push_back({'D', "the diagram", Blank(diagram)});
  return screens;
}

TEST(TestNavigationTest, KeysFromEachScreen) {
  const std::vector<ExtraScreen> three_pages = Screens(3, 0);
  const std::vector<ExtraScreen> with_diagram = Screens(2, 1);
  const struct {
    const std::vector<ExtraScreen>& screens;
    TestView shown;
    uint8_t key;
    TestStep step;
  } cases[] = {
      {three_pages, kTest, kEnter, Punnett(kTest)},
      {three_pages, kTest, 'w', Show(Working(1))},
      {three_pages, kTest, 'W', Show(Working(1))},
      {three_pages, kTest, 'd', Stay(kTest)},  // no diagram: its key is not taken
      {with_diagram, kTest, 'D', Show(Diagram(1))},
      {three_pages, kTest, 'b', Stay(kTest)},
      {three_pages, kTest, 't', Stay(kTest)},
      {three_pages, kTest, 'q', Stay(kTest)},  // a letter of no screen
      {three_pages, kTest, '2', Stay(kTest)},
      {three_pages, kTest, 27, Stay(kTest)},  // ESC
      {three_pages, kTest, 0, Stay(kTest)},   // a key without a character
      {three_pages, kTest, ' ', Stay(kTest)},
      {three_pages, Working(1), kEnter, Show(Working(2))},
      {three_pages, Working(2), kEnter, Show(Working(3))},
      {three_pages, Working(3), kEnter, Punnett(Working(3))},
      {three_pages, Working(3), 'b', Show(Working(2))},
      {three_pages, Working(1), 'B', Show(kTest)},
      {three_pages, Working(3), 't', Show(kTest)},
      {three_pages, Working(1), '3', Show(Working(3))},
      {three_pages, Working(3), '1', Show(Working(1))},
      {three_pages, Working(2), '2', Stay(Working(2))},
      {three_pages, Working(2), '4', Stay(Working(2))},
      {three_pages, Working(2), '0', Stay(Working(2))},
      {three_pages, Working(2), 'w', Show(Working(1))},
      {three_pages, Working(2), 'x', Stay(Working(2))},
      {three_pages, Working(2), 'd', Stay(Working(2))},
      {with_diagram, Working(2), 'd', Show(Diagram(1))},
      {with_diagram, Diagram(1), kEnter, Punnett(Diagram(1))},
      {with_diagram, Diagram(1), 'b', Show(kTest)},
      {with_diagram, Diagram(1), 'W', Show(Working(1))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextTestView(c.screens, c.shown, c.key), c.step)
        << "key " << static_cast<int>(c.key) << " on screen " << c.shown.screen << " page "
        << c.shown.page;
  }
}

TEST(TestNavigationTest, PromptsNameTheKeysThatWork) {
  EXPECT_EQ(TestPrompt(Screens(0, 0), kTest, false), "Hit ENTER to draw the Punnett Square");
  EXPECT_EQ(TestPrompt(Screens(3, 0), kTest, false),
            "Hit ENTER to draw the Punnett Square, W for the working");
  EXPECT_EQ(TestPrompt(Screens(0, 1), kTest, false),
            "Hit ENTER to draw the Punnett Square, D for the diagram");
  EXPECT_EQ(TestPrompt(Screens(3, 1), kTest, true),
            "Hit ENTER to draw the Punnett Squares, W for the working, D for the diagram");
  EXPECT_EQ(TestPrompt(Screens(3, 0), Working(1), false),
            "Hit ENTER for page 2, B for the test screen");
  EXPECT_EQ(TestPrompt(Screens(3, 0), Working(2), false),
            "Hit ENTER for page 3, B for page 1, T for the test screen");
  EXPECT_EQ(TestPrompt(Screens(3, 0), Working(3), true),
            "Hit ENTER to draw the Punnett Squares, B for page 2, T for the test screen");
  EXPECT_EQ(TestPrompt(Screens(1, 0), Working(1), false),
            "Hit ENTER to draw the Punnett Square, B for the test screen");
  // A phenotype report as the hub.
  EXPECT_EQ(TestPrompt(Screens(3, 0), Working(2), false, "the report"),
            "Hit ENTER for page 3, B for page 1, T for the report");
  // The longest prompt keeps to 79 cells.
  for (int page = 1; page <= 9; ++page) {
    EXPECT_LE(TestPrompt(Screens(9, 9), Working(page), true).size(), 79u);
  }
}

// A screen added to the list gets its key and its place in the prompt, and nothing else moves.
TEST(TestNavigationTest, AScreenAddedToTheListHasItsKeyAndItsPrompt) {
  std::vector<ExtraScreen> screens = Screens(2, 1);
  screens.push_back({'G', "the generations", Blank(2)});
  // In full the prompt would take 93 cells: each key is named in a word.
  EXPECT_EQ(TestPrompt(screens, kTest, false),
            "Hit ENTER for the Punnett Square; W working, D diagram, G generations");
  EXPECT_EQ(TestPrompt(Screens(0, 1), kTest, false),
            "Hit ENTER to draw the Punnett Square, D for the diagram");
  EXPECT_EQ(NextTestView(screens, kTest, 'g'), Show({'G', 1}));
  EXPECT_EQ(NextTestView(screens, {'G', 1}, kEnter), Show({'G', 2}));
  EXPECT_EQ(NextTestView(screens, {'G', 2}, kEnter), Punnett({'G', 2}));
  EXPECT_EQ(NextTestView(screens, {'G', 2}, 'd'), Show(Diagram(1)));
  EXPECT_EQ(NextTestView(screens, Working(1), kEnter), Show(Working(2)));
}

// A page made when first shown is made once, on the first ask, and kept.
TEST(TestNavigationTest, APageMadeWhenFirstShownIsMadeOnce) {
  std::vector<int> made;
  ScreenPages pages = ScreenPages::WhenFirstShown(3, [&made](int page) {
    made.push_back(page);
    ScreenText text;
    text.AddRow().Add("page " + std::to_string(page));
    return text;
  });
  EXPECT_EQ(pages.Count(), 3);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(pages.Page(2).rows()[0].pieces()[0].text, "page 2");
  pages.Page(2);
  pages.Page(3);
  EXPECT_EQ(made, (std::vector<int>{2, 3}));
}

}  // namespace
