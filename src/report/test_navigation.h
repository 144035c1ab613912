// How the test screen leads to the screens behind it and back, as a pure function from the
// list of those screens, the page shown and one key to the next page. Under --test the test
// screen is the hub:
//
//   ENTER      the Punnett squares, as without the extra screens
//   a letter   the first page of the extra screen of that key (W the working, D the diagram;
//              report/test_screens.h lists them): a screen of no pages has no key
//
// Behind the test screen every extra screen is a run of pages, each fitting 80 x 24 with the
// prompt on the last row:
//
//   ENTER      the next page; from the last page on to the Punnett squares
//   B          the page before; from the first page back to the test screen
//   T          the test screen
//   1 to 9     that page of the screen shown (an extra screen of several views, such as one
//              diagram for each allele, lets the key choose the view)
//   a letter   the first page of that extra screen, from any page
//
// Letters count in either case; every other key is ignored and the screen waits. In a
// transcript (standard input not a terminal) each key is one byte, as at the final prompt:
// "w" then a line end shows the first page of the working and then the second.
// The prompt that names the keys is composed here too, from the same list, so that what it
// says and what the keys do cannot part.
#ifndef HW_REPORT_TEST_NAVIGATION_H_
#define HW_REPORT_TEST_NAVIGATION_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/screen_text.h"

// The pages of one extra screen, and how each is made: all at once, with the test screen, or
// each when it is first shown (a page that costs milliseconds, which the test screen need not
// wait for), and then kept.
class ScreenPages {
 public:
  ScreenPages() = default;
  static ScreenPages AtOnce(std::vector<ScreenText> pages);
  // `count` pages, page n made by make(n) the first time it is asked for.
  static ScreenPages WhenFirstShown(int count, std::function<ScreenText(int page)> make);

  int Count() const { return static_cast<int>(pages_.size()); }
  // Page `page`, 1 to Count().
  const ScreenText& Page(int page);

 private:
  std::vector<std::optional<ScreenText>> pages_;
  std::function<ScreenText(int page)> make_;
};

// One screen behind the test screen: its key, what the prompt calls it ("W for the working"),
// and its pages.
struct ExtraScreen {
  uint8_t key = 0;        // an upper-case letter other than B and T
  std::string_view name;  // "the working"
  ScreenPages pages;
};

inline constexpr uint8_t kBackKey = 'B';
inline constexpr uint8_t kTestKey = 'T';

// A page of a screen: `screen` is the extra screen's key, or kTestKey for the test screen
// (which has one page).
struct TestView {
  uint8_t screen = kTestKey;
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

// The step that `key` (a key's code; 13 is ENTER) makes from `shown` among `screens`.
TestStep NextTestView(std::span<const ExtraScreen> screens, TestView shown, uint8_t key);

// The prompt of `shown`: "Hit ENTER to draw the Punnett Square, W for the working" on the test
// screen (without the keys of screens that have no pages, it is the Punnett prompt as it
// stands without them; where that would pass 79 cells, "Hit ENTER for the Punnett Square;
// W working, D diagram, G generations"), "Hit ENTER for page 2, B for the test screen" on an extra
// page. `squares` is the plural of an X-linked trait's two squares; `hub` names the screen that B
// and T lead back to ("the report" of a phenotype analysis).
inline constexpr char kTestScreenName[] = "the test screen";
std::string TestPrompt(std::span<const ExtraScreen> screens, TestView shown, bool squares,
                       std::string_view hub = kTestScreenName);

#endif  // HW_REPORT_TEST_NAVIGATION_H_
