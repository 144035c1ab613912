// The female sample of an X-linked trait on a scripted console: what the screen keeps of the
// answers to its size.
#include "entry/female_sample.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entry/pair_genotypes.h"
#include "support/scripted_console.h"
#include "support/virtual_terminal.h"

namespace {

constexpr char kPrompt[] = "Female population size (ENTER = no females) ? ";

// The size and the counts below the banner, as the dialogue asks them; the output as it came.
std::string EnterSample(hwtest::ConsoleKind kind, const std::string& typed) {
  hwtest::ScriptedConsole console(kind);
  Screen screen(console);
  screen.Write("The Hardy-Weinberg Law.");
  screen.LineEnd();
  screen.Write("=======================");
  screen.LineEnd();
  screen.LineEnd();
  console.Type(typed + "20\n20\ny\n");
  const std::optional<int32_t> size = EnterFemalePopulationSize(screen);
  EXPECT_EQ(size, 48);
  GenotypeEntries counts;
  EnterFemaleGenotypeCounts(screen, TwoAllelePairs("A", "B"), 3, counts, *size);
  EXPECT_EQ(counts.counts[3], 8);
  return console.output();
}

// On a terminal the question's row shows the size taken, whatever was refused before it: no
// refused answer stays above the counts as if it had been taken.
TEST(FemaleSampleTest, TheTerminalShowsTheAcceptedSize) {
  for (const std::string refused : {"", "abc\n-3\n", "0\n-3\nx\n1.5\n4 8\n-0\n99999999999\n"}) {
    SCOPED_TRACE(refused);
    hwtest::VirtualTerminal terminal(80, 24);
    terminal.Feed(EnterSample(hwtest::TerminalOf(24), refused + "48\n"));
    EXPECT_EQ(terminal.Row(4), std::string(kPrompt) + "48") << terminal.Dump();
    EXPECT_EQ(terminal.Row(5), "") << terminal.Dump();
    EXPECT_EQ(terminal.Row(6), "Female genotype counts in the studied population:")
        << terminal.Dump();
    EXPECT_EQ(terminal.Row(10), "  B/B = 8") << terminal.Dump();
    for (int row = 7; row <= terminal.rows(); ++row) {
      EXPECT_EQ(terminal.Row(row).find(kPrompt), std::string::npos) << terminal.Dump();
    }
  }
}

// Output without cursor moves, a transcript or a dumb terminal, keeps every answer in the order
// typed, and the accepted one once.
TEST(FemaleSampleTest, OutputWithoutCursorMovesKeepsEveryAnswer) {
  const std::string output = EnterSample(hwtest::kPipes, "abc\n-3\n48\n");
  EXPECT_EQ(output.substr(0, output.find("Female genotype")),
            "The Hardy-Weinberg Law.\n=======================\n\n" + std::string(kPrompt) +
                "abc\n" + kPrompt + "-3\n" + kPrompt + "48\n");
}

}  // namespace
