// The keys of the test screen and of the screens behind it, as a table of screens, keys and
// steps; and the prompts that name them.
#include "report/test_navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ENTER is compared as a carriage return, 13, not as a newline, 10.
constexpr uint8_t kEnter = 13;
constexpr TestView kTest{TestScreen::kTest, 1};
TestView Working(int page) { return {TestScreen::kWorking, page}; }
TestView Diagram(int page) { return {TestScreen::kDiagram, page}; }
TestStep Show(TestView view) { return {TestMove::kShow, view}; }
TestStep Stay(TestView view) { return {TestMove::kStay, view}; }
// The view handed over is the screen on which ENTER was hit: in the table below, ENTER on working
// page 3 of 3 gives Punnett(Working(3)), not a view to go to.
TestStep Punnett(TestView view) { return {TestMove::kPunnett, view}; }

TEST(TestNavigationTest, KeysFromEachScreen) {
  // The first number counts the pages of the working, the second those of the diagram: here three
  // pages and no diagram, below two pages and one.
  const TestScreens three_pages{3, 0};
  const TestScreens with_diagram{2, 1};
  // One row is one key press: what exists, what is shown, the key, and the step it must give. A
  // digit beyond the last page, page 0 and the digit of the page already shown all stay.
  const struct {
    TestScreens screens;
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
      {three_pages, kTest, '2', Stay(kTest)},
      {three_pages, kTest, 27, Stay(kTest)},  // ESC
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
      {with_diagram, Working(2), 'd', Show(Diagram(1))},
      {with_diagram, Diagram(1), kEnter, Punnett(Diagram(1))},
      {with_diagram, Diagram(1), 'b', Show(kTest)},
      {with_diagram, Diagram(1), 'W', Show(Working(1))},
  };
  for (const auto& c : cases) {
    // The key and the screen are cast to int so that a failure prints numbers; a uint8_t would be
    // streamed as a raw character.
    EXPECT_EQ(NextTestView(c.screens, c.shown, c.key), c.step)
        << "key " << static_cast<int>(c.key) << " on screen " << static_cast<int>(c.shown.screen)
        << " page " << c.shown.page;
  }
}

TEST(TestNavigationTest, PromptsNameTheKeysThatWork) {
  // The last argument chooses "Square" or "Squares". With no working and no diagram, neither W nor
  // D may be offered.
  EXPECT_EQ(TestPrompt({0, 0}, kTest, false), "Hit ENTER to draw the Punnett Square");
  EXPECT_EQ(TestPrompt({3, 0}, kTest, false),
            "Hit ENTER to draw the Punnett Square, W for the working");
  EXPECT_EQ(TestPrompt({3, 1}, kTest, true),
            "Hit ENTER to draw the Punnett Squares, W for the working, D for the diagram");
  // On page 1, B already leads to the test screen, so T is left out; from page 2 on the two keys
  // lead to different places and both are named.
  EXPECT_EQ(TestPrompt({3, 0}, Working(1), false), "Hit ENTER for page 2, B for the test screen");
  EXPECT_EQ(TestPrompt({3, 0}, Working(2), false),
            "Hit ENTER for page 3, B for page 1, T for the test screen");
  EXPECT_EQ(TestPrompt({3, 0}, Working(3), true),
            "Hit ENTER to draw the Punnett Squares, B for page 2, T for the test screen");
  // A single page is first and last at once: ENTER draws, and B leaves.
  EXPECT_EQ(TestPrompt({1, 0}, Working(1), false),
            "Hit ENTER to draw the Punnett Square, B for the test screen");
  // The longest prompt keeps to 79 cells.
  for (int page = 1; page <= 9; ++page) {
    EXPECT_LE(TestPrompt({9, 9}, Working(page), true).size(), 79u);
  }
}

}  // namespace
