// How the test screen leads to the screens behind it and back, as a pure function from the
// screen shown and one key to the next screen. Under --test the test screen is the hub:
//
//   ENTER      the Punnett squares, as without the extra screens
//   W          the working: the test worked out with the sample's own numbers, in pages
//   D          the de Finetti diagram (reserved: its key is taken and shown only once the
//              diagram's pages are given, TestScreens::diagram_pages > 0)
//
// Behind the test screen every extra screen is a run of pages, each fitting 80 x 24 with the
// prompt on the last row:
//
//   ENTER      the next page; from the last page on to the Punnett squares
//   B          the page before; from the first page back to the test screen
//   T          the test screen
//   1 to 9     that page of the screen shown (an extra screen of several views, such as one
//              diagram for each allele, lets the key choose the view)
//   W, D       the first page of that screen, from any page
//
// Letters count in either case; every other key is ignored and the screen waits. In a
// transcript (standard input not a terminal) each key is one byte, as at the final prompt:
// "w" then a line end shows the first page of the working and then the second.
// The prompt that names the keys is composed here too, so that what it says and what the keys
// do cannot part.
#ifndef HW_REPORT_TEST_NAVIGATION_H_
#define HW_REPORT_TEST_NAVIGATION_H_

#include <cstdint>
#include <string>

enum class TestScreen { kTest, kWorking, kDiagram };

// The pages that each screen behind the test screen has for the present analysis; a screen of
// no pages has no key.
struct TestScreens {
  int working_pages = 0;
  int diagram_pages = 0;

  int PagesOf(TestScreen screen) const;
};

// A page of a screen (the test screen has one page).
struct TestView {
  TestScreen screen = TestScreen::kTest;
  int page = 1;
  bool operator==(const TestView&) const = default;
};

enum class TestMove {
  kStay,     // the key means nothing here: the screen waits for another
  kShow,     // show `view`
  kPunnett,  // leave for the Punnett squares
};

struct TestStep {
  TestMove move = TestMove::kStay;
  TestView view;
  bool operator==(const TestStep&) const = default;
};

inline constexpr uint8_t kWorkingKey = 'W';
inline constexpr uint8_t kDiagramKey = 'D';
inline constexpr uint8_t kBackKey = 'B';
inline constexpr uint8_t kTestKey = 'T';

// The step that `key` (a code from Screen::ReadKeyCode; 13 is ENTER) makes from `shown`.
TestStep NextTestView(const TestScreens& screens, TestView shown, uint8_t key);

// The prompt of `shown`: "Hit ENTER to draw the Punnett Square, W for the working" on the test
// screen (without the keys of screens that have no pages, it is the Punnett prompt as it
// stands without them), "Hit ENTER for page 2, B for the test screen" on an extra page.
// `squares` is the plural of an X-linked trait's two squares.
std::string TestPrompt(const TestScreens& screens, TestView shown, bool squares);

#endif  // HW_REPORT_TEST_NAVIGATION_H_
