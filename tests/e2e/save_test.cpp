// A session saved with --save on a real terminal: a whole analysis under --test leaves in the
// file the transcript that a piped run of the same answers writes, while the terminal shows
// what it shows without the option; Ctrl+C and the termination signals keep every screen shown
// up to then; a name that cannot be saved to ends the program before the terminal is touched; a
// full disk is said once at the end. The transcript's form is checked in-process (tests/console,
// tests/driver).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dialogue_harness.h"
#include "e2e/pty_harness.h"
#include "support/saved_session.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

// The MN blood groups of 1000 people.
const Analysis kBloodGroups = {.species = "Homo sapiens",
                               .trait = "MN blood group",
                               .alleles = {"M", "N"},
                               .population = "1000",
                               .counts = {"298", "489"},
                               .test = true};
// The same answers as lines for a pipe, up to the confirmation.
constexpr char kBloodGroupLines[] =
    "Homo sapiens\nMN blood group\n\n2\n\nM\nN\n1000\n298\n489\ny\n";

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// Runs the whole analysis with `arguments` and ESC at the end; the session's output.
std::optional<std::string> RunBloodGroups(const std::vector<std::string>& arguments,
                                          ExitStatus expected) {
  PtySession session(kProgram, {.arguments = arguments});
  EXPECT_TRUE(session.started());
  if (!session.started()) return std::nullopt;
  testing::AssertionResult ran = EnterAnalysis(session, kBloodGroups);
  if (ran) ran = ShowTest(session, false);
  if (ran) ran = DrawSquares(session);
  EXPECT_TRUE(ran);
  if (!ran) return std::nullopt;
  session.Type("\x1b");
  const std::optional<ExitStatus> status = session.WaitForExit();
  EXPECT_EQ(status, expected);
  return session.Output();
}

TEST(SaveTest, AWholeTestAnalysisSavesThePipedTranscript) {
  hwtest::TempFolder folder;
  const std::string path = folder.Path("session.txt");
  const std::optional<std::string> saving =
      RunBloodGroups({"--test", "--save", path}, ExitStatus::Code(0));
  ASSERT_TRUE(saving.has_value());
  const PipeRun piped = RunWithPipes(kProgram, std::string(kBloodGroupLines) + "\n\n\x1b", {},
                                     kDefaultDeadline, PipeMode::kBlocking, {"--test"});
  ASSERT_EQ(piped.status, ExitStatus::Code(0)) << piped.err;

  const hwtest::SavedSession saved = hwtest::SplitSaved(hwtest::ReadFile(path));
  EXPECT_EQ(saved.dialogue, piped.out);
  EXPECT_EQ(saved.screens, hwtest::ScreensUpTo(5));
  // The session opens with the program's version, its date and its options.
  ASSERT_EQ(saved.headers.size(), 1u);
  EXPECT_TRUE(saved.headers[0].ends_with(", options: --test --save " + path)) << saved.headers[0];
  EXPECT_NE(saved.dialogue.find(
                "  Exact test        p = 0.6557: chance of M/N counts no more likely than 489\n"),
            std::string::npos)
      << saved.dialogue;

  // The terminal gets the same bytes as without the option.
  const std::optional<std::string> plain = RunBloodGroups({"--test"}, ExitStatus::Code(0));
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(*saving == *plain) << "the terminal's output differs with --save";
}

// Sessions collect in one file: what it held stays as it was, each session below it on a line
// of its own, under the separator that starts a session.
TEST(SaveTest, SessionsAppendToWhatTheFileHeld) {
  hwtest::TempFolder folder;
  const std::string path = folder.Path("session.txt");
  hwtest::WriteFile(path, "My notes, no line end");
  const std::string input = "\n\n\n1\n\nA\n\n\n\n\x1b";
  std::string outputs;
  for (int run = 0; run < 2; ++run) {
    const PipeRun piped =
        RunWithPipes(kProgram, input, {}, kDefaultDeadline, PipeMode::kBlocking, {"--save", path});
    ASSERT_EQ(piped.status, ExitStatus::Code(0)) << piped.err;
    outputs += "\n" + piped.out;
  }
  const std::string saved = hwtest::ReadFile(path);
  ASSERT_TRUE(saved.starts_with("My notes, no line end\nSaved by hardy-weinberg ")) << saved;
  const hwtest::SavedSession split = hwtest::SplitSaved(saved);
  EXPECT_EQ(split.dialogue, "My notes, no line end" + outputs);
  EXPECT_EQ(split.headers.size(), 2u);
  EXPECT_EQ(split.screens, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
}

// A session cut short keeps every screen shown: the introduction and the entry screen up to the
// prompt that waits, as a piped run of the same answers that ends there writes them. The
// answer begun at that prompt was never finished, and is no answer to keep.
TEST(SaveTest, ASessionCutShortKeepsEveryScreenShown) {
  const PipeRun piped =
      RunWithPipes(kProgram, "Homo sapiens\nMN blood group\n\n2\n\nM\nN\n1000\n29");
  ASSERT_EQ(piped.status, ExitStatus::Code(1));
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    hwtest::TempFolder folder;
    const std::string path = folder.Path("session.txt");
    PtySession session(kProgram, {.arguments = {"--save", path}});
    ASSERT_TRUE(session.started());
    for (const auto& [prompt, answer] :
         std::vector<std::pair<std::string, std::string>>{{kSpeciesPrompt, "Homo sapiens"},
                                                          {kTraitPrompt, "MN blood group"},
                                                          {kDetailsPrompt, ""},
                                                          {kAllelesPrompt, "2"},
                                                          {kLinkagePrompt, ""},
                                                          {AllelePrompt(1), "M"},
                                                          {AllelePrompt(2), "N"},
                                                          {kPopulationPrompt, "1000"}}) {
      ASSERT_TRUE(Answer(session, prompt, answer));
    }
    ASSERT_TRUE(WaitForPrompt(session, GenotypePrompt("M/M")));
    session.Type("29");
    ASSERT_TRUE(session.WaitForText(GenotypePrompt("M/M") + "29"));
    if (signal_number == SIGINT) {
      session.Type("\x03");
    } else {
      ASSERT_EQ(kill(session.pid(), signal_number), 0);
    }
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(signal_number));
    const hwtest::SavedSession saved = hwtest::SplitSaved(hwtest::ReadFile(path));
    EXPECT_EQ(saved.dialogue, piped.out);
    EXPECT_EQ(saved.screens, hwtest::ScreensUpTo(2));
  }
}

// A name that cannot be saved to is refused with status 2 and one message, before anything
// shows: no screen cleared, no colour set, the terminal's settings as they were.
struct RefusedNameCase {
  std::string name;
  std::vector<std::string> arguments;  // an "@" stands for the test's folder
  std::string message;
};

class SaveRefusalTest : public testing::TestWithParam<RefusedNameCase> {};

TEST_P(SaveRefusalTest, LeavesTheTerminalAlone) {
  hwtest::TempFolder folder;
  ASSERT_EQ(mkdir(folder.Path("folder").c_str(), 0700), 0);
  PtyOptions options;
  auto in_folder = [&folder](std::string text) {
    if (const std::size_t at = text.find('@'); at != std::string::npos) {
      text.replace(at, 1, folder.path());
    }
    return text;
  };
  for (const std::string& argument : GetParam().arguments) {
    options.arguments.push_back(in_folder(argument));
  }
  const std::string message = in_folder(GetParam().message);
  PtySession session(kProgram, options);
  ASSERT_TRUE(session.started());
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(2));
  std::string shown = message;
  for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 2)) {
    shown.replace(at, 1, "\r\n");
  }
  EXPECT_EQ(session.Output(), shown);
  std::optional<termios> after = session.CurrentSettings();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(SameTerminalSettings(session.SettingsBeforeStart(), *after));
}

INSTANTIATE_TEST_SUITE_P(
    SaveTest, SaveRefusalTest,
    testing::Values(
        RefusedNameCase{"MissingFolder",
                        {"--test", "--save", "@/missing/session.txt"},
                        "hardy-weinberg: cannot save to '@/missing/session.txt': No such file or "
                        "directory\n"},
        RefusedNameCase{"AFolder",
                        {"--save=@/folder"},
                        "hardy-weinberg: cannot save to '@/folder': Is a directory\n"},
        RefusedNameCase{"NoName",
                        {"--save"},
                        "hardy-weinberg: option '--save' needs a file name\n"
                        "Try 'hardy-weinberg --help'.\n"}),
    [](const testing::TestParamInfo<RefusedNameCase>& param_info) {
      return param_info.param.name;
    });

// A link that another user put where the user saves is refused before it is followed.
TEST(SaveTest, AnotherUsersLinkIsRefusedBeforeTheTerminalIsTouched) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  hwtest::TempFolder folder;
  const std::string target = folder.Path("start-up-file");
  const std::string link = folder.Path("session.txt");
  hwtest::WriteFile(target, "kept\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  PtySession session(kProgram, {.arguments = {"--save", link}});
  ASSERT_TRUE(session.started());
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(2));
  EXPECT_EQ(session.Output(), "hardy-weinberg: cannot save to '" + link +
                                  "': a symbolic link that belongs to another user\r\n");
  EXPECT_EQ(hwtest::ReadFile(target), "kept\n");
}

// A FIFO with a reader that reads nothing until the test reads it.
class StalledFifo {
 public:
  StalledFifo() : path_(folder_.Path("fifo")) {
    if (mkfifo(path_.c_str(), 0600) == 0) {
      reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
  }
  ~StalledFifo() {
    if (reader_ >= 0) close(reader_);
  }
  const std::string& path() const { return path_; }
  int reader() const { return reader_; }

 private:
  hwtest::TempFolder folder_;
  std::string path_;
  int reader_ = -1;
};

// A FIFO whose reader stopped reading never holds up the dialogue: a hundred analyses, many
// times what the FIFO holds, run to their end; what could not be written is said at the end,
// with status 1, and the FIFO holds the session from its start.
TEST(SaveTest, AReaderThatStopsReadingNeverStallsTheDialogue) {
  const StalledFifo fifo;
  ASSERT_GE(fifo.reader(), 0);
  const std::string& path = fifo.path();
  std::string input;
  for (int analysis = 1; analysis <= 100; ++analysis) {
    input += std::string(kBloodGroupLines) + (analysis < 100 ? "\n\n " : "\n\n\x1b");
  }
  const PipeRun piped = RunWithPipes(kProgram, input, {}, std::chrono::seconds(20),
                                     PipeMode::kBlocking, {"--test", "--save", path});
  EXPECT_EQ(piped.status, ExitStatus::Code(1));
  EXPECT_NE(piped.out.find("Hit ESC to exit"), std::string::npos);
  const std::string said =
      "hardy-weinberg: cannot save to '" + path + "': its reader stopped reading, and the last ";
  EXPECT_TRUE(piped.err.starts_with(said)) << piped.err;
  EXPECT_TRUE(piped.err.ends_with(" bytes of the session are not in it\n")) << piped.err;
  EXPECT_EQ(CountOf(piped.err, "\n"), 1);
  std::string saved(4096, '\0');
  const ssize_t got = read(fifo.reader(), saved.data(), saved.size());
  ASSERT_GT(got, 0);
  EXPECT_TRUE(saved.starts_with("Saved by hardy-weinberg ")) << saved;
}

// A signal that ends a session whose FIFO reader stopped reading says that the end of the
// session is not in the FIFO. The working's pages, turned back and forth, hold more than the
// FIFO takes.
TEST(SaveTest, ASignalSaysWhatTheStalledReaderDidNotGet) {
  const StalledFifo fifo;
  ASSERT_GE(fifo.reader(), 0);
  const std::string& path = fifo.path();
  PtySession session(kProgram, {.arguments = {"--test", "--save", path}});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(EnterAnalysis(session, kBloodGroups));
  ASSERT_TRUE(ShowTest(session, false));
  std::string keys;
  for (int turn = 0; turn < 60; ++turn) keys += "wb";
  session.Type(keys + "\r");
  ASSERT_TRUE(WaitForPrompt(session, kFinalPrompt));
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(SIGTERM));
  EXPECT_TRUE(session.Output().ends_with("hardy-weinberg: cannot save to '" + path +
                                         "': its reader stopped reading, and the end of the "
                                         "session is not in it\r\n"))
      << session.Output().substr(session.Output().size() - 300);
}

// A full disk never shows during the dialogue: the screens are those of a session without the
// option, and the failure is said once when the program ends, by ESC (status 1) or by Ctrl+C.
TEST(SaveTest, AFullDiskIsSaidOnceAtTheEnd) {
  const std::string failure =
      "hardy-weinberg: cannot save to '/dev/full': No space left on device\r\n";
  const std::optional<std::string> plain = RunBloodGroups({"--test"}, ExitStatus::Code(0));
  ASSERT_TRUE(plain.has_value());
  const std::optional<std::string> full =
      RunBloodGroups({"--test", "--save", "/dev/full"}, ExitStatus::Code(1));
  ASSERT_TRUE(full.has_value());
  // The plain run ends with its attributes reset; the failure follows on a line of its own.
  EXPECT_TRUE(*full == *plain + "\r\n" + failure) << *full;
  EXPECT_EQ(CountOf(*full, "cannot save"), 1);

  PtySession session(kProgram, {.arguments = {"--save", "/dev/full"}});
  ASSERT_TRUE(Answer(session, kSpeciesPrompt, "Homo sapiens"));
  ASSERT_TRUE(WaitForPrompt(session, kTraitPrompt));
  session.Type("\x03");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(SIGINT));
  EXPECT_TRUE(session.Output().ends_with(failure)) << session.Output();
  EXPECT_EQ(CountOf(session.Output(), "cannot save"), 1);
}

}  // namespace
}  // namespace e2e
