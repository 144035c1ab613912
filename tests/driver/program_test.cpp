// The program as a whole in-process: the end of an analysis (ESC ends, any other key restarts),
// where a key ends its line on a terminal that cannot clear, and unsafe answers in a transcript.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/whole_program.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"
#include "support/scripted_console.h"

namespace hwtest {
namespace {

// The introduction as the first question waits below it.
const std::vector<std::string> kFirstScreen = [] {
  std::vector<std::string> rows = kIntroduction;
  rows.push_back(TrimRight(kSpeciesPrompt));
  return rows;
}();

// The shortest whole analysis: defaults, one allele, percentages, up to the final prompt.
void RunShortAnalysis(DialogueSession& session) {
  ASSERT_TRUE(EnterAnalysis(session, {.alleles = {"A"}, .population = "", .confirmation = ""}));
  ASSERT_TRUE(DrawSquares(session));
}

// Any key but ESC starts the next analysis on a cleared screen; a key without a character
// sends two codes, and the second must not leak into the next analysis as a typed answer.
TEST(ProgramLoopTest, OtherKeysRestartOnAClearedScreen) {
  struct Restart {
    const char* name;
    const char* bytes;
  };
  const Restart restarts[] = {{"F1", "\x1bOP"},
                              {"Up", "\x1b[A"},
                              {"Linux F1", "\x1b[[A"},
                              {"letter", "x"},
                              {"ENTER", "\r"}};
  DialogueSession session(WholeProgram());
  ASSERT_TRUE(WaitForPrompt(session, kSpeciesPrompt));
  for (const Restart& restart : restarts) {
    SCOPED_TRACE(restart.name);
    RunShortAnalysis(session);
    session.Type(restart.bytes);
    ASSERT_TRUE(WaitForPrompt(session, kSpeciesPrompt));
    for (int row = 1; row <= static_cast<int>(kFirstScreen.size()); ++row) {
      EXPECT_EQ(session.Row(row), kFirstScreen[row - 1]) << "row " << row;
    }
    for (int row = 11; row <= session.rows(); ++row) EXPECT_EQ(session.Row(row), "");
    EXPECT_EQ(session.Cursor(), (Position{26, 10}));
  }
}

// On a terminal that cannot clear (TERM=dumb) a key that leads to another screen of the test
// option ends its line, so that the next title begins a row of its own; in the plain dialogue
// the next introduction follows the final prompt as it always has.
TEST(ProgramLoopTest, OnADumbTerminalTheOptionsKeysEndTheirLine) {
  constexpr ConsoleKind kDumbTerminal{true, true, false, false, {80, 25}};
  const std::string analysis = "\r\r\r2\rn\rM\rN\r1000\r298\r489\ry\r\r";
  const ScriptedRun tested =
      RunScripted(WholeProgram(/*test=*/true), analysis + "wt\rx", kDumbTerminal);
  const std::string title = "Sample species, sample trait.\n=============================\n\n";
  for (const std::string& key_then_title : {
           "W working, D diagram, G generations\n" + title + "The working, page 1 of",
           "B for the test screen\n" + title,
           "G generations\n" + title + "Equilibrium",
           std::string("restart... \nThe Hardy-Weinberg Law."),
       }) {
    EXPECT_NE(tested.out.find(key_then_title), std::string::npos) << key_then_title;
  }
  const ScriptedRun plain = RunScripted(WholeProgram(), analysis + "x", kDumbTerminal);
  EXPECT_NE(plain.out.find("restart... The Hardy-Weinberg Law."), std::string::npos);
}

// Piped answers are written back in the same safe form as typed ones, and the transcript
// carries no byte of them that could act on a terminal or break UTF-8.
TEST(ProgramInputTest, TheTranscriptShowsUnsafeAnswersSafely) {
  const std::string kReplacement = "\xef\xbf\xbd";
  const std::string input =
      "Mus\xc2\x9b"
      "2J\nf\xed\xa0\x80r\n\n1\nn\n\xff\n\n\n\n\x1b";
  const ScriptedRun run = RunScripted(WholeProgram(), input);
  EXPECT_FALSE(run.end.has_value()) << run.end->message;
  const std::string heading = "Mus<U+009B>2J, f" + kReplacement + kReplacement + kReplacement +
                              "r.\n" + std::string(21, '=') + "\n";
  EXPECT_NE(run.out.find("Species name           ? Mus<U+009B>2J\n"), std::string::npos);
  EXPECT_NE(run.out.find("  Allele 1 ? " + kReplacement + "\n"), std::string::npos);
  EXPECT_NE(run.out.find(heading), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Allele frequencies: " + kReplacement + ": 1.00000."), std::string::npos);
  for (std::string_view unsafe : {"\x9b", "\xed\xa0", "\xff", "\x1b"}) {
    EXPECT_EQ(run.out.find(unsafe), std::string::npos);
  }
}

}  // namespace
}  // namespace hwtest
