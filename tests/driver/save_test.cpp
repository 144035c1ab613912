// Whole sessions saved as they run (--save), in-process: on a terminal, with answers edited as
// they are typed, the file holds the transcript that a piped run of the same keys writes, one
// screen under each separator, the test screen and the female sample's screen included; the
// terminal gets what it gets without the file; sessions collect in one file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/save_file.h"
#include "console/transcript_console.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "driver/whole_program.h"
#include "support/saved_session.h"
#include "support/scripted_console.h"
#include "support/temp_folder.h"

namespace hwtest {
namespace {

// Two analyses under the test option, in bursts of typing; a lone ESC, which clears an answer,
// ends its burst. The first: a species name with a slip rubbed out, a trait retyped after ESC,
// counts above the population refused and given again, then "r" at the end. The second: an
// X-linked trait with its female sample, which has a screen of its own, then ESC.
const std::vector<std::string> kTwoTestedAnalyses = {
    "Mus musculuss\x7f\rtail\x1b",
    "coat\r\r2\rn\rA\ra\r100\r80\r30\r\r36\r48\ry\r\r\rr",
    "\r\r\r2\ry\rA\rB\r100\r30\ry\r200\r40\r80\ry\r\r\r\x1b",
};
// Introduction, entry, report, test and Punnett screens twice, and the female sample.
constexpr int kScreensOfTwoTestedAnalyses = 11;

std::string Joined(const std::vector<std::string>& bursts) {
  std::string all;
  for (const std::string& burst : bursts) all += burst;
  return all;
}

// The whole program under the test option on `console` (a scripted terminal given `bursts`),
// saved to `save` as main() saves it.
void RunSaved(ScriptedConsole& console, const std::vector<std::string>& bursts,
              const SaveFile& save, const DialogueSession::Program& program = WholeProgram(true)) {
  for (const std::string& burst : bursts) console.Type(burst);
  TranscriptConsole saving(console, save.fd, save.has_text);
  try {
    program(saving);
    saving.Flush();
  } catch (const SessionEnd& end) {
    saving.WriteTranscript();
    ADD_FAILURE() << "the session ended early: " << end.message;
  }
  EXPECT_EQ(saving.failure(), 0);
}

TEST(SaveTest, TheFileIsThePipedTranscriptUnderSeparators) {
  const ScriptedRun piped = RunScripted(WholeProgram(true), Joined(kTwoTestedAnalyses), kPipes);
  ASSERT_FALSE(piped.end.has_value()) << piped.end->message << "\n" << piped.out;

  for (const ConsoleKind& kind : {kColourTerminal, kPipes}) {
    SCOPED_TRACE(kind.input_is_terminal ? "terminal" : "pipes");
    TempFolder folder;
    const std::string path = folder.Path("session.txt");
    const SaveFile save = OpenSaveFile(path);
    ASSERT_GE(save.fd, 0) << save.error;
    ScriptedConsole console(kind);
    RunSaved(console, kTwoTestedAnalyses, save);
    close(save.fd);

    const SavedSession saved = SplitSaved(ReadFile(path));
    EXPECT_EQ(saved.dialogue, piped.out);
    EXPECT_EQ(saved.screens, ScreensUpTo(kScreensOfTwoTestedAnalyses));

    // What the console shows is what it shows without the file.
    ScriptedConsole alone(kind);
    for (const std::string& burst : kTwoTestedAnalyses) alone.Type(burst);
    WholeProgram(true)(alone);
    EXPECT_EQ(console.output(), alone.output());
  }
}

// The phenotype analyses' screens are saved as the others: a recessive trait of first cousins
// (introduction, entry, report, the children of related parents behind F, Punnett square), then
// blood groups (introduction, entry, report, the working behind W, Punnett square).
TEST(SaveTest, PhenotypeScreensAreSaved) {
  const DialogueSession::Program phenotype = [](Console& console) {
    ProgramOptions options;
    options.phenotype = true;
    RunProgram(console, options);
  };
  const std::vector<std::string> bursts = {"\r\r\r\rn\rA\ra\r1 in 2500\r1/16\rf\rr",
                                           "\r\r\r3\r2\rA\rB\rO\r521\r186\r38\r13\ry\r\rw\r\x1b"};
  const ScriptedRun piped = RunScripted(phenotype, Joined(bursts), kPipes);
  ASSERT_FALSE(piped.end.has_value()) << piped.end->message << "\n" << piped.out;
  TempFolder folder;
  const std::string path = folder.Path("session.txt");
  const SaveFile save = OpenSaveFile(path);
  ASSERT_GE(save.fd, 0) << save.error;
  ScriptedConsole console;
  RunSaved(console, bursts, save, phenotype);
  close(save.fd);
  const SavedSession saved = SplitSaved(ReadFile(path));
  EXPECT_EQ(saved.dialogue, piped.out);
  EXPECT_EQ(saved.screens, ScreensUpTo(10));
  EXPECT_NE(saved.dialogue.find("0.000400 under random mating: 4.06 times as often."),
            std::string::npos)
      << saved.dialogue;
  EXPECT_NE(saved.dialogue.find("Chi-square 0.4059, 1 degree of freedom, p = 0.5240"),
            std::string::npos)
      << saved.dialogue;
  EXPECT_NE(saved.dialogue.find("  Settled in 12 rounds"), std::string::npos) << saved.dialogue;
}

// A second session appends to the first one's file: the first stays as it was, and the second
// starts after a line end, under the separator of a new session.
TEST(SaveTest, SessionsCollectInOneFile) {
  TempFolder folder;
  const std::string path = folder.Path("session.txt");
  const std::vector<std::string> short_session = {"\r\r\r1\r\rA\r\r\r\r\r\x1b"};
  std::string first;
  for (int session = 1; session <= 2; ++session) {
    SCOPED_TRACE(session);
    const SaveFile save = OpenSaveFile(path);
    ASSERT_GE(save.fd, 0) << save.error;
    EXPECT_EQ(save.has_text, session == 2);
    ScriptedConsole console;
    RunSaved(console, short_session, save);
    close(save.fd);
    if (session == 1) first = ReadFile(path);
  }
  const std::string both = ReadFile(path);
  ASSERT_TRUE(both.starts_with(first)) << both;
  const std::string second = both.substr(first.size());
  ASSERT_TRUE(second.starts_with("\n======== hardy-weinberg, screen 1 =")) << second;
  EXPECT_EQ(second.substr(1), first);
  EXPECT_EQ(SplitSaved(first).screens, ScreensUpTo(5));
}

}  // namespace
}  // namespace hwtest
