// The program on pipes, as a script drives it: one answer a line, one byte at the final prompt,
// and the dialogue written back as plain text; run in-process on a scripted console that is no
// terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/whole_program.h"
#include "support/dialogue_script.h"
#include "support/scripted_console.h"

namespace hwtest {
namespace {

// The typical analysis up to the report prompt, with a species and a trait of its own.
constexpr char kTypicalAnswers[] = "Drosophila\neye colour\n\n2\nn\nA\na\n100\n36\n48\ny\n";

// Each piece comes after the one before it; a failure names the first piece missing and shows
// what follows the last one found.
testing::AssertionResult ContainsInOrder(const std::string& out,
                                         const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    std::size_t found = out.find(piece, from);
    if (found == std::string::npos) {
      return testing::AssertionFailure() << "missing, after offset " << from << ":\n"
                                         << piece << "\nthe output from there:\n"
                                         << out.substr(from);
    }
    from = found + piece.size();
  }
  return testing::AssertionSuccess();
}

TEST(TranscriptTest, TwoAnalysesReadLikeTheDialogue) {
  // The typical analysis, ENTER at the report, "r" to restart; then an X-linked trait in
  // percentages with every default, and ESC.
  const std::string input =
      std::string(kTypicalAnswers) + "\n" + "r" + "\n\n\n2\ny\nA\nB\n\n30\n\n" + "\n" + "\x1b";
  const ScriptedRun run = RunScripted(WholeProgram(), input);

  EXPECT_FALSE(run.end.has_value()) << run.end->message << "\n" << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;

  EXPECT_TRUE(ContainsInOrder(
      run.out, {
                   "The Hardy-Weinberg Law.\n=======================\n\n",
                   "from these numbers.\n\n",
                   "Species name           ? Drosophila\n",
                   "Trait name             ? eye colour\n",
                   "Study details          ? \n",
                   "Number of alleles      ? 2\n",
                   "Sex-linked trait (y/n) ? n\n",
                   "  Allele 1 ? A\n",
                   "  Allele 2 ? a\n",
                   "The Hardy-Weinberg Law.\n",
                   "Population size (ENTER = 100%) ? 100\n",
                   "Genotype counts in the studied population:\n\n"
                   "  A/A ? 36\n"
                   "  A/a ? 48\n"
                   "  a/a = 16\n\n"
                   "Are these numbers correct (y/n) ? y\n",
                   "Drosophila, eye colour.\n"
                   "=======================\n\n"
                   "Studied population size = 100.\n\n"
                   "Allele frequencies: A: 0.60000, a: 0.40000.\n\n"
                   "Equilibrium freqencies:\n\n"
                   "  Genotype A/A  0.36000\n"
                   "  Genotype A/a  0.48000\n"
                   "  Genotype a/a  0.16000\n\n\n"
                   "Hit ENTER to draw the Punnett Square\n",
                   "Drosophila, eye colour.\n"
                   "=======================\n\n"
                   "Equilibrium freqencies:\n\n"
                   "  -----------------------------\n"
                   "  |   |     A     |     a     |\n"
                   "  -----------------------------\n"
                   "  | A |    A/A    |    A/a    |\n"
                   "  |   |  0.36000  |  0.24000  |\n"
                   "  -----------------------------\n"
                   "  | a |    A/a    |    a/a    |\n"
                   "  |   |  0.24000  |  0.16000  |\n"
                   "  -----------------------------\n\n\n",
                   kFinalPrompt,
                   // The restart: a new introduction and questions that start from empty answers.
                   "The Hardy-Weinberg Law.\n=======================\n\n",
                   "Species name           ? \n",
                   "Trait name             ? \n",
                   "Study details          ? \n",
                   "Number of alleles      ? 2\n",
                   "Sex-linked trait (y/n) ? y\n",
                   "  Allele 1 ? A\n",
                   "  Allele 2 ? B\n",
                   "Population size (ENTER = 100%) ? \n",
                   "Male genotype percentages in the studied population:\n\n"
                   "  A/- ? 30\n"
                   "  B/- = 70\n\n"
                   "Are these numbers correct (y/n) ? \n",
                   "Sample species, sample trait.\n"
                   "=============================\n\n"
                   "Allele frequencies: A: 0.30000, B: 0.70000.\n\n"
                   "Equilibrium frequencies (females):\n\n"
                   "  Genotype A/A  0.09000\n"
                   "  Genotype A/B  0.42000\n"
                   "  Genotype B/B  0.49000\n\n"
                   "Equilibrium frequencies (males):\n\n"
                   "  Genotype A/-  0.30000\n"
                   "  Genotype B/-  0.70000\n\n\n"
                   "Hit ENTER to draw the Punnett Squares\n",
                   "Sample species, sample trait.\n"
                   "=============================\n\n"
                   "Equilibrium frequencies (females):\n\n"
                   "  -----------------------------\n"
                   "  |   |     A     |     B     |\n"
                   "  -----------------------------\n"
                   "  | A |    A/A    |    A/B    |\n"
                   "  |   |  0.09000  |  0.21000  |\n"
                   "  -----------------------------\n"
                   "  | B |    A/B    |    B/B    |\n"
                   "  |   |  0.21000  |  0.49000  |\n"
                   "  -----------------------------\n\n"
                   "Equilibrium frequencies (males):\n\n"
                   "  -----------------------------\n"
                   "  |   |     A     |     B     |\n"
                   "  -----------------------------\n"
                   "  | - |    A/-    |    B/-    |\n"
                   "  |   |  0.30000  |  0.70000  |\n"
                   "  -----------------------------\n\n\n",
                   kFinalPrompt,
               }));

  // The second final prompt is the last thing written, at most closed by a line end.
  const std::size_t last_prompt = run.out.rfind(kFinalPrompt);
  ASSERT_NE(last_prompt, std::string::npos);
  const std::string rest = run.out.substr(last_prompt + std::string_view(kFinalPrompt).size());
  EXPECT_TRUE(rest.empty() || rest == "\n") << "after the last prompt: \"" << rest << "\"";
}

// Input that runs out before ESC ends the program wherever it waits, with one line on stderr;
// the output stops at the prompt that got no answer.
struct EarlyEndCase {
  std::string name;
  std::string input;
  std::string last_prompt;
};

class EarlyEndTest : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEndTest, EndsWithStatusOne) {
  const ScriptedRun run = RunScripted(WholeProgram(), GetParam().input);
  ASSERT_TRUE(run.end.has_value()) << "the program ended by itself:\n" << run.out;
  EXPECT_EQ(run.end->status, 1);
  EXPECT_EQ("hardy-weinberg: " + run.end->message + "\n", kEndOfInput);
  const std::string& prompt = GetParam().last_prompt;
  EXPECT_TRUE(run.out.ends_with(prompt))
      << "expected the output to end with \"" << prompt << "\":\n"
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    TranscriptTest, EarlyEndTest,
    testing::Values(EarlyEndCase{"NoInput", "", kSpeciesPrompt},
                    EarlyEndCase{"AfterTheSpecies", "Drosophila\n", kTraitPrompt},
                    EarlyEndCase{"AtTheReport", kTypicalAnswers, kPunnettPrompt},
                    EarlyEndCase{"AtTheFinalPrompt", std::string(kTypicalAnswers) + "\n",
                                 kFinalPrompt}),
    [](const testing::TestParamInfo<EarlyEndCase>& param_info) { return param_info.param.name; });

// A script written on another system may end its lines with CRLF or a lone CR: the dialogue
// reads the same.
struct LineEndCase {
  std::string name;
  std::string line_end;
};

class LineEndTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, EveryLineEndGivesTheSameTranscript) {
  auto with_line_end = [](std::string answers, const std::string& line_end) {
    std::string out;
    for (char c : answers) {
      if (c == '\n') {
        out += line_end;
      } else {
        out += c;
      }
    }
    return out;
  };
  const std::string answers = std::string(kTypicalAnswers) + "\n";
  const ScriptedRun plain = RunScripted(WholeProgram(), answers + "\x1b");
  const ScriptedRun run =
      RunScripted(WholeProgram(), with_line_end(answers, GetParam().line_end) + "\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message << "\n" << run.out;
  EXPECT_TRUE(ContainsInOrder(run.out, {"  a/a = 16\n", kFinalPrompt})) << run.out;
  EXPECT_EQ(run.out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(TranscriptTest, LineEndTest,
                         testing::Values(LineEndCase{"LineFeed", "\n"},
                                         LineEndCase{"CarriageReturnLineFeed", "\r\n"},
                                         LineEndCase{"CarriageReturn", "\r"}),
                         [](const testing::TestParamInfo<LineEndCase>& param_info) {
                           return param_info.param.name;
                         });

// Percentages that pass the sum check a hair above 100 leave nothing for the last genotype:
// no screen may show a negative share or a negative zero.
TEST(TranscriptTest, PercentagesJustAboveAHundredLeaveZero) {
  const ScriptedRun run =
      RunScripted(WholeProgram(), "\n\n\n2\n\nA\na\n\n100.000000001\n0\ny\n\n\x1b");
  EXPECT_FALSE(run.end.has_value()) << run.end->message << "\n" << run.out;
  EXPECT_TRUE(ContainsInOrder(run.out, {"  a/a = 0\n", "a: 0.00000.", "  Genotype a/a  0.00000",
                                        "|  0.00000  |", kFinalPrompt}))
      << run.out;
  EXPECT_EQ(run.out.find("-0"), std::string::npos) << run.out;
}

// A console that can no longer be written ends the session wherever the dialogue stands: the
// failure rises out of the whole program, to be reported where the session began.
TEST(TranscriptTest, AFailedWriteEndsTheSessionFromWithinAStage) {
  ScriptedConsole console(kPipes);
  console.OnWait([&console] {
    console.FailWrites();
    console.Type("Mus\n");  // its echo is the first write that fails
    return true;
  });
  try {
    WholeProgram()(console);
    ADD_FAILURE() << "the program ended by itself";
  } catch (const SessionEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.message.starts_with("cannot write to the output")) << end.message;
  }
  EXPECT_TRUE(console.output().ends_with(kSpeciesPrompt)) << console.output();
}

}  // namespace
}  // namespace hwtest
