// ReplaceFirst, and WrapAtBlanks on lines at, below and beyond the width.
#include "text/string_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks two text functions against tables of inputs and exact results. Each ReplaceCase row
// becomes a parameterized test of its own, while the WrapAtBlanks rows share one test and a loop.
struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* expected;
};

class ReplaceFirstTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFirstTest, ReplacesTheFirstOccurrenceOnly) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceFirst(c.text, c.pattern, c.replacement), c.expected);
}

// Replacement is leftmost and happens once: "aaa" with "aa" to "b" gives "ba", and the "cc" put in
// for "c" is not searched again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFirstTest,
    testing::Values(
        // The titles of the genotype entry screen.
        ReplaceCase{"Genotype counts in the studied population:", "Genotype", "Male genotype",
                    "Male genotype counts in the studied population:"},
        ReplaceCase{"Male genotype counts in the studied population:", "counts", "percentages",
                    "Male genotype percentages in the studied population:"},
        ReplaceCase{"a-b-a", "a", "x", "x-b-a"}, ReplaceCase{"a-b-a", "-a", "", "a-b"},
        ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"abc", "abc", "", ""},
        ReplaceCase{"abc", "c", "cc", "abcc"},
        // Case-sensitive; a missing or longer pattern leaves the text.
        ReplaceCase{"Counts", "counts", "x", "Counts"}, ReplaceCase{"ab", "abc", "x", "ab"},
        ReplaceCase{"", "a", "x", ""},
        // An empty pattern counts as absent.
        ReplaceCase{"abc", "", "x", "abc"}));

}  // namespace

namespace {

TEST(WrapAtBlanksTest, BreaksEachLineAtTheLastBlankThatFits) {
  const struct {
    std::string text;
    // Counts the characters before the line feed; a line of exactly this length stays whole. At 8,
    // "five six" fits, but "four five" needs 9 and breaks.
    std::size_t width;
    // The blank at a break becomes the line feed. A word longer than the width is kept whole, and
    // non-empty text gains a final line feed if it lacks one.
    std::string wrapped;
  } cases[] = {
      {"", 10, ""},
      {"short line\n", 10, "short line\n"},
      {"no line end", 20, "no line end\n"},
      {"one two three four\n", 9, "one two\nthree\nfour\n"},
      {"one two three\nfour five six\n", 8, "one two\nthree\nfour\nfive six\n"},
      {"averyveryverylongword and more\n", 8, "averyveryverylongword\nand more\n"},
      {"exactly8 x\n", 8, "exactly8\nx\n"},
  };
  // EXPECT_EQ lets later rows run after a failure, so the input is printed to tell them apart.
  for (const auto& c : cases) EXPECT_EQ(WrapAtBlanks(c.text, c.width), c.wrapped) << c.text;
}

}  // namespace
