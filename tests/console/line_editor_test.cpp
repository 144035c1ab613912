// The line editor without a screen: keys in, the line's bytes and the echo out, on an echo that
// records what it is asked to show and erase and answers with the cells a screen would report.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr char kBackspace = 8;
constexpr char kEscape = 27;
constexpr char kCtrlZ = 26;
const std::string kAcute = "\xcc\x81";     // U+0301, a combining mark
const std::string kWide = "\xe4\xb8\xad";  // U+4E2D, two cells

// Records the echo as "a|b|-1|c" (a piece shown, or the cells erased, negative) and answers
// each piece with its cells: none for a mark alone, else one, unless the table says otherwise.
class RecordedEcho final : public LineEcho {
 public:
  explicit RecordedEcho(std::map<std::string, int> cells = {}) : cells_(std::move(cells)) {
    cells_.emplace(kAcute, 0);
  }
  int Show(std::string_view piece) override {
    Add(std::string(piece));
    const auto found = cells_.find(std::string(piece));
    return found == cells_.end() ? 1 : found->second;
  }
  void Erase(int cells) override { Add(std::to_string(-cells)); }
  const std::string& record() const { return record_; }

 private:
  void Add(const std::string& item) { record_ += (record_.empty() ? "" : "|") + item; }
  std::map<std::string, int> cells_;
  std::string record_;
};

std::string Typed(LineEditor& editor, std::string_view keys, LineEcho& echo) {
  for (char key : keys) editor.Key(static_cast<uint8_t>(key), echo);
  return std::string(editor.Line());
}

TEST(LineEditorTest, KeysGiveTheLineAndItsEcho) {
  const struct {
    const char* name;
    std::string keys;
    std::string line;
    std::string echo;
  } cases[] = {
      {"rubout", std::string("ab") + kBackspace + "c", "ac", "a|b|-1|c"},
      {"rubout of nothing", std::string(1, kBackspace) + "a", "a", "a"},
      {"escape clears the line", std::string("abc") + kEscape + "d", "d", "a|b|c|-3|d"},
      {"ctrl+z and a key without a character do nothing", std::string("a") + kCtrlZ + '\0', "a",
       "a"},
      // A mark joins the character before it, and a rubout takes both.
      {"mark joins", "e" + kAcute + kBackspace, "", "e|" + kAcute + "|-1"},
      // With nothing to join it stands on a blank of its own; a tab takes no marks.
      {"lone mark", kAcute, kAcute, " " + kAcute},
      {"mark after a tab", "\t" + kAcute + kBackspace, "\t", "\t| " + kAcute + "|-1"},
      // Bytes that begin no whole character stand alone, each a character of the line.
      {"cut short", "a\xe2\x82Z", "a\xe2\x82Z", "a|\xe2|\x82|Z"},
      {"cut short then rubout", std::string("a\xe2\x82") + kBackspace, "a\xe2", "a|\xe2|\x82|-1"},
      {"lone continuation byte", "\x9b", "\x9b", "\x9b"},
  };
  for (const auto& c : cases) {
    LineEditor editor;
    RecordedEcho echo;
    EXPECT_EQ(Typed(editor, c.keys, echo), c.line) << c.name;
    EXPECT_EQ(echo.record(), c.echo) << c.name;
    EXPECT_FALSE(editor.Finished()) << c.name;
  }
}

// A rubout erases the cells the screen said the character took: a wide character that did not
// fit the row's last cell took three.
TEST(LineEditorTest, ErasesTheCellsTheEchoTook) {
  LineEditor editor;
  RecordedEcho echo({{kWide, 3}});
  Typed(editor, "a" + kWide + kWide, echo);
  editor.Key(kBackspace, echo);
  editor.Key(kEscape, echo);
  EXPECT_EQ(echo.record(), "a|" + kWide + "|" + kWide + "|-3|-4");
  EXPECT_EQ(editor.Line(), "");
}

TEST(LineEditorTest, EnterFinishesTheLineAndReleasesHeldBytes) {
  LineEditor editor;
  RecordedEcho echo;
  EXPECT_EQ(Typed(editor, "a\xe2\x82\rb", echo), "a\xe2\x82");
  EXPECT_TRUE(editor.Finished());
  EXPECT_EQ(echo.record(), "a|\xe2|\x82");  // nothing after ENTER
}

TEST(LineEditorTest, HoldsAtMostTheLongestLine) {
  LineEditor editor;
  RecordedEcho echo;
  const std::string line = Typed(editor, std::string(kMaxLineBytes + 6, 'x'), echo);
  EXPECT_EQ(line, std::string(kMaxLineBytes, 'x'));
  EXPECT_EQ(echo.record().size(), 2u * kMaxLineBytes - 1);  // no echo past the end
  // A character of two bytes does not fit the last byte left.
  LineEditor nearly_full;
  RecordedEcho its_echo;
  EXPECT_EQ(Typed(nearly_full, std::string(kMaxLineBytes - 1, 'x') + "\xc3\xa9", its_echo),
            std::string(kMaxLineBytes - 1, 'x'));
}

}  // namespace
