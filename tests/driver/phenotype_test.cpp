// The phenotype analysis (--phenotype) in whole dialogues run in-process: every screen of an
// autosomal and of an X-linked trait on an 80 x 25 window, from the introduction to ESC, a
// restart, and the same dialogue in a transcript.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"
#include "support/scripted_console.h"

namespace hwtest {
namespace {

// Plays the phenotype dialogue in-process: a DialogueSession runs the program on a window, and a
// test types answers and compares rows, cells, colours and the cursor with what must be on show.
// The two-allele window tests enter the study through DescribeStudy, then answer the entry screen,
// read the report and draw the squares from it. The tests of three and five alleles answer the
// first screen themselves, as its questions differ. The last test feeds one string of input
// through RunScripted and searches the text that comes out, where no rows exist.
DialogueSession::Program PhenotypeProgram() {
  return [](Console& console) {
    ProgramOptions options;
    options.phenotype = true;
    RunProgram(console, options);
  };
}

// The prompts keep the trailing blank after the question mark. A waiting question is therefore
// expected as TrimRight(prompt) in a list of rows, and an answered one as the prompt plus its
// answer.
constexpr char kPhenotypeAllelesPrompt[] = "Alleles (ENTER = 2)    ? ";
constexpr char kDominantPrompt[] = "  Dominant allele  ? ";
constexpr char kRecessivePrompt[] = "  Recessive allele ? ";
constexpr char kPopulationPrompt[] = "Population size (ENTER = none)      ? ";
// The genotypes in this prompt and in the two for affected males and females follow from the
// symbols B and b that DescribeStudy enters. With other symbols the text differs, as in the
// transcript below, which asks for a/a.
constexpr char kRecessivePhenotypePrompt[] = "Recessive phenotype b/b             ? ";
constexpr char kMalesPrompt[] = "Males counted (ENTER = none)        ? ";
constexpr char kAffectedMalesPrompt[] = "Affected males b/-                  ? ";
constexpr char kAffectedFemalesPrompt[] = "Affected females b/b (ENTER = none) ? ";
constexpr char kInbreedingPrompt[] = "Inbreeding F (ENTER = none)         ? ";
// These rows belong to the autosomal entry screen. With title, underline and blank above and a
// blank below they fill rows 1 to 7, which puts the population question on row 8.
const std::vector<std::string> kAutosomalHintRows = {
    "How often the recessive phenotype shows: a count (90 of 1000, or the population",
    "size, then 90), a fraction (0.09), a percentage (9%) or a rate (1 in 2500).",
    "For the dominant phenotype instead, add dominant: 84% dominant, 840 dominant.",
};
// Stands directly above the inbreeding question, after a blank row: with the phenotype answered on
// row 9, the hint takes rows 11 and 12 and the question row 13. The X-linked dialogue goes to its
// report without this question.
const std::vector<std::string> kInbreedingHintRows = {
    "If the parents are related: the inbreeding coefficient F of their children,",
    "first cousins 1/16, second cousins 1/64, uncle and niece 1/8.",
};

// Nine rows, so the species question waits on row 10. A row added or removed here moves the row
// numbers of every first-screen question in these tests.
const std::vector<std::string> kIntroductionRows = {
    kProgramTitle,
    kProgramUnderline,
    "",
    "Calculating the Hardy-Weinberg equilibrium frequencies from how often the",
    "phenotypes of a trait show in a given population: a recessive trait of two",
    "alleles (for X-linked traits, from the affected males), or a dominance series",
    "or an ABO-like system of 3 to 5 alleles, the allele frequencies, genotypes and",
    "carriers being deduced from these numbers.",
    "",
};

// Every row of the window is at most 79 cells wide and the screen's first row is its banner:
// nothing wrapped and nothing scrolled away.
testing::AssertionResult KeepsToTheWindow(const DialogueSession& session,
                                          const std::string& title) {
  // One line too many at the bottom scrolls the window and pushes the title off row 1, so this
  // single comparison shows that the whole screen fitted.
  if (session.Row(1) != title) {
    return testing::AssertionFailure() << "row 1 is no longer the title\n" << session.Dump();
  }
  for (int row = 1; row <= session.rows(); ++row) {
    // Cell takes the column first, then the row. Text that runs past the edge has to pass through
    // column 80, so checking that column finds wrapped rows as well as full ones.
    if (!session.Cell(80, row).empty()) {
      return testing::AssertionFailure() << "row " << row << " reaches column 80\n"
                                         << session.Dump();
    }
  }
  return testing::AssertionSuccess();
}

// The study questions without the number of alleles, the two symbols below them.
void DescribeStudy(DialogueSession& session, const std::string& trait, const std::string& linkage) {
  // The numbers are the window rows on which the prompts are expected. An ASSERT that fails here
  // returns from this helper only, which is also why it returns void; the calling test goes on
  // with its next step.
  ASSERT_TRUE(Answer(session, 10, kSpeciesPrompt, ""));
  ASSERT_TRUE(Answer(session, 11, kTraitPrompt, trait));
  ASSERT_TRUE(Answer(session, 12, kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(session, 13, kPhenotypeAllelesPrompt, ""));
  ASSERT_TRUE(Answer(session, 14, kLinkagePrompt, linkage));
  // Waits without answering, so that the screen can be compared while the question is still open.
  // Rows 15 to 17 are a blank, the heading of the alleles and another blank.
  ASSERT_TRUE(WaitForPrompt(session, 18, kDominantPrompt));
  std::vector<std::string> rows = kIntroductionRows;
  // Nine rows below the nine of the introduction, ending on row 18 with the open question. The
  // linkage row is trimmed as a whole because the answer may be empty, and the blank of the prompt
  // would then be left at its end.
  rows.insert(rows.end(), {"Species name           ?", "Trait name             ? " + trait,
                           "Study details          ?", TrimRight(kPhenotypeAllelesPrompt),
                           TrimRight("Sex-linked trait (y/n) ? " + linkage), "", "Alleles:", "",
                           TrimRight(kDominantPrompt)});
  EXPECT_TRUE(ShowsScreen(session, rows));
  EXPECT_TRUE(KeepsToTheWindow(session, kProgramTitle));
  ASSERT_TRUE(Answer(session, 18, kDominantPrompt, "B"));
  ASSERT_TRUE(Answer(session, 19, kRecessivePrompt, "b"));
}

// Sends the ESC byte alone; the same byte at the head of a longer sequence is another key and
// restarts the program. The status is checked for a value before it is read, since a program that
// has not ended gives none.
void ExpectExitOnEscape(DialogueSession& session) {
  session.Type("\x1b");
  const std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Dump();
  EXPECT_EQ(*status, ExitStatus::Code(0));
}

// 90 black beetles of 1000 (the population first, then the count): q = 0.3, 420 heterozygotes
// expected, 0.46154 carriers among those without the trait.
TEST(PhenotypeAnalysisTest, AutosomalFromTheIntroductionToEscape) {
  DialogueSession session(PhenotypeProgram());
  DescribeStudy(session, "black body", "n");

  // The rows count from the top again because the entry screen replaces the introduction.
  ASSERT_TRUE(Answer(session, 8, kPopulationPrompt, "1000"));
  ASSERT_TRUE(Answer(session, 9, kRecessivePhenotypePrompt, "90"));
  ASSERT_TRUE(WaitForPrompt(session, 13, kInbreedingPrompt));
  // The 13 rows of the entry screen with both answers in place: title block 3, hint 3, blank, two
  // answered questions, blank, hint 2, and the open question last.
  std::vector<std::string> entry = {kProgramTitle, kProgramUnderline, ""};
  entry.insert(entry.end(), kAutosomalHintRows.begin(), kAutosomalHintRows.end());
  entry.insert(entry.end(), {"", "Population size (ENTER = none)      ? 1000",
                             std::string(kRecessivePhenotypePrompt) + "90", ""});
  entry.insert(entry.end(), kInbreedingHintRows.begin(), kInbreedingHintRows.end());
  entry.push_back(TrimRight(kInbreedingPrompt));
  EXPECT_TRUE(ShowsScreen(session, entry));
  // Leaves F empty, so the report that follows ends in the plain Punnett prompt, without the
  // choice of F.
  session.Type("\r");

  // The empty species answer becomes "Sample species" in the heading. The underline is built from
  // the heading's length, its full stop included.
  const std::string heading = "Sample species, black body.";
  ASSERT_TRUE(WaitForPrompt(session, 19, PunnettPrompt(false)));
  // With q = sqrt(0.09) = 0.3 and p = 0.7, B/b is 2 x 0.7 x 0.3 = 0.42, or 1 in 2.38, and the
  // carriers among the unaffected are 0.42 / 0.91 = 0.46154. The Expected column multiplies by the
  // population of 1000; it is there because a population was given.
  EXPECT_TRUE(ShowsScreen(
      session, {
                   heading,
                   std::string(heading.size(), '='),
                   "",
                   "Recessive phenotype b/b: 90 of 1000, q^2 = 0.09000.",
                   "",
                   "Allele frequencies: B: p = 0.70000, b: q = 0.30000 (square root of q^2).",
                   "",
                   "Equilibrium freqencies:    Frequency        1 in        Expected",
                   "  Genotype B/B               0.49000        2.04          490.00",
                   "  Genotype B/b               0.42000        2.38          420.00",
                   "  Genotype b/b               0.09000        11.1           90.00",
                   "",
                   "Carriers B/b: 2pq = 0.42000 of everyone, 0.46154 of those without the trait.",
                   "",
                   "These figures assume that the population is in Hardy-Weinberg equilibrium:",
                   "phenotype frequencies alone cannot test it.",
                   "",
                   "",
                   PunnettPrompt(false),
               }));
  // Columns come first here too: heading and underline are bright yellow, and the first line of
  // the body on row 4 is back to grey.
  EXPECT_EQ(session.ForegroundColour(1, 1), kBrightYellow);
  EXPECT_EQ(session.ForegroundColour(1, 2), kBrightYellow);
  EXPECT_EQ(session.ForegroundColour(1, 4), kLightGrey);

  // The square of random mating from p = 0.7 and q = 0.3.
  ASSERT_TRUE(DrawSquares(session));
  // Each B/b cell holds p x q = 0.21, half of the 0.42 in the report, because the square keeps the
  // two ways to a heterozygote apart. The four cells add up to 1.
  EXPECT_TRUE(ShowsScreen(session, {
                                       heading,
                                       std::string(heading.size(), '='),
                                       "",
                                       "Equilibrium freqencies:",
                                       "",
                                       "  -----------------------------",
                                       "  |   |     B     |     b     |",
                                       "  -----------------------------",
                                       "  | B |    B/B    |    B/b    |",
                                       "  |   |  0.49000  |  0.21000  |",
                                       "  -----------------------------",
                                       "  | b |    B/b    |    b/b    |",
                                       "  |   |  0.21000  |  0.09000  |",
                                       "  -----------------------------",
                                       "",
                                       "",
                                       TrimRight(kFinalPrompt),
                                   }));
  // The cursor waits on the last row of the screen, the 17th, at the end of the final prompt.
  EXPECT_EQ(session.Cursor(), (Position{46, 17}));
  ExpectExitOnEscape(session);
}

// Colour blindness in 1 of 12 men, with 2 of 300 women counted: the women's 0.00694 (1 in
// 144), the carrier women's 0.15278, twelve times as many affected men, and the binomial test
// of the women; the longest phenotype screen, it ends on row 24.
TEST(PhenotypeAnalysisTest, XLinkedFromTheIntroductionToEscape) {
  DialogueSession session(PhenotypeProgram());
  DescribeStudy(session, "colour blindness", "y");

  // The hint for males and females is two rows long, one less than the autosomal one, so the
  // questions begin on row 7. The count of males can stay empty because the rate in the next
  // answer needs no total.
  ASSERT_TRUE(Answer(session, 7, kMalesPrompt, ""));
  ASSERT_TRUE(Answer(session, 8, kAffectedMalesPrompt, "1 in 12"));
  ASSERT_TRUE(WaitForPrompt(session, 9, kAffectedFemalesPrompt));
  EXPECT_TRUE(ShowsScreen(
      session,
      {
          kProgramTitle,
          kProgramUnderline,
          "",
          "How often the trait shows in males, and in females if known: a count (9 of 100,",
          "or the males counted, then 9), a fraction (0.09), a percentage (9%) or 1 in 12.",
          "",
          TrimRight(kMalesPrompt),
          std::string(kAffectedMalesPrompt) + "1 in 12",
          TrimRight(kAffectedFemalesPrompt),
      }));
  // The prompt was already waited for, so the answer is typed directly. It brings its own total of
  // 300, on which the Expected column of the females rests.
  session.Type("2 of 300\r");

  const std::string heading = "Sample species, colour blindness.";
  ASSERT_TRUE(WaitForPrompt(session, 24, PunnettPrompt(true)));
  // From q = 1/12, females are 121/144, 22/144 and 1/144, times 300 giving 252.08, 45.83 and 2.08;
  // males show p and q themselves and no expected numbers, as no males were counted. Carriers
  // among the unaffected are 22/143 = 0.15385, and 2q / 2pq = 12/11 gives the 9%. Two affected is
  // the likeliest count in 300 at 1/144, so the two-sided p is 1.000.
  EXPECT_TRUE(ShowsScreen(
      session, {
                   heading,
                   std::string(heading.size(), '='),
                   "",
                   "Affected males b/-: q = 0.08333.",
                   "Affected females b/b: 2 of 300, a frequency of 0.00667.",
                   "",
                   "Allele frequencies: B: p = 0.91667, b: q = 0.08333 (the affected males).",
                   "Equilibrium frequencies:   Frequency        1 in        Expected",
                   "  Females  B/B               0.84028        1.19          252.08",
                   "           B/b               0.15278        6.55           45.83",
                   "           b/b               0.00694         144            2.08",
                   "  Males    B/-               0.91667        1.09",
                   "           b/-               0.08333          12",
                   "",
                   "Carrier females B/b: 2pq = 0.15278 of all females, 0.15385 of the unaffected.",
                   "Rare allele: the shortcut 2q = 0.16667 overstates 2pq = 0.15278 by 9%.",
                   "The trait shows 12 times as often in males (q) as in females (q^2).",
                   "",
                   "Affected females: 0.00667 observed, q^2 = 0.00694 expected.",
                   "Exact binomial test, q taken as known: p = 1.000, the one test of the",
                   "equilibrium that these data allow; the other figures assume it.",
                   "",
                   "",
                   PunnettPrompt(true),
               }));
  // The report has its own first row, so the heading takes the place of the program title in the
  // check.
  EXPECT_TRUE(KeepsToTheWindow(session, heading));

  // The female square of p = 11/12 and q = 1/12, and the male square of the two alone: 26
  // rows, of which the first scrolls away on 25, as after a count dialogue of two alleles.
  ASSERT_TRUE(DrawSquares(session));
  // All 26 rows are listed although the window has 25, so KeepsToTheWindow cannot follow here: row
  // 1 no longer holds the heading. The male square has a single row, since a son gets no X from
  // his father, and its cells are p and q undivided.
  EXPECT_TRUE(ShowsScreen(session, {
                                       heading,
                                       std::string(heading.size(), '='),
                                       "",
                                       "Equilibrium frequencies (females):",
                                       "",
                                       "  -----------------------------",
                                       "  |   |     B     |     b     |",
                                       "  -----------------------------",
                                       "  | B |    B/B    |    B/b    |",
                                       "  |   |  0.84028  |  0.07639  |",
                                       "  -----------------------------",
                                       "  | b |    B/b    |    b/b    |",
                                       "  |   |  0.07639  |  0.00694  |",
                                       "  -----------------------------",
                                       "",
                                       "Equilibrium frequencies (males):",
                                       "",
                                       "  -----------------------------",
                                       "  |   |     B     |     b     |",
                                       "  -----------------------------",
                                       "  | - |    B/-    |    b/-    |",
                                       "  |   |  0.91667  |  0.08333  |",
                                       "  -----------------------------",
                                       "",
                                       "",
                                       TrimRight(kFinalPrompt),
                                   }));
  ExpectExitOnEscape(session);
}

// "1 in 2500" at the population question answers the phenotype; first cousins' F = 1/16 leads
// from the report to the screen of their children, then to the Punnett square.
TEST(PhenotypeAnalysisTest, FirstCousinsFromARateAtThePopulationQuestion) {
  DialogueSession session(PhenotypeProgram());
  DescribeStudy(session, "cystic fibrosis", "n");
  // A rate already states the frequency, so the separate phenotype question is left out and the
  // inbreeding question moves up from row 13 to row 12.
  ASSERT_TRUE(Answer(session, 8, kPopulationPrompt, "1 in 2500"));
  ASSERT_TRUE(Answer(session, 12, kInbreedingPrompt, "1/16"));
  const std::string heading = "Sample species, cystic fibrosis.";
  // The choice of F is added to the prompt when a coefficient was entered. The same text is
  // awaited again after the return from the children's screen.
  const std::string report_prompt = PunnettPrompt(false) + ", F for inbreeding";
  ASSERT_TRUE(WaitForPrompt(session, report_prompt));
  // Without a population the line gives q^2 alone: 1/2500 = 0.000400, with six decimals so that a
  // small frequency keeps three significant figures.
  EXPECT_EQ(session.Row(4), "Recessive phenotype b/b: q^2 = 0.000400.");
  EXPECT_TRUE(KeepsToTheWindow(session, heading));
  session.Type("f");
  ASSERT_TRUE(WaitForPrompt(session, 16, PunnettPrompt(false) + ", B for the report"));
  // With q = 0.02 and p = 0.98, Fpq = 0.0196 / 16 = 0.001225. Added to q^2 = 0.0004 it gives
  // 0.001625, shown as 0.00163, and 0.001625 / 0.0004 = 4.06 times as often. Heterozygotes shrink
  // by 15/16, from 0.03920 to 0.03675.
  EXPECT_TRUE(ShowsScreen(
      session, {
                   heading,
                   std::string(heading.size(), '='),
                   "",
                   "Children of related parents, F = 1/16 = 0.06250, as for first cousins:",
                   "F is the chance that a child's two copies come from one copy of an ancestor.",
                   "",
                   "  Genotype        Random     With F   Formula",
                   "  B/B            0.96040    0.96163   p^2 + Fpq",
                   "  B/b            0.03920    0.03675   2pq(1 - F)",
                   "  b/b           0.000400    0.00163   q^2 + Fpq",
                   "",
                   "Recessive phenotype b/b: 0.00163 among their children,",
                   "0.000400 under random mating: 4.06 times as often.",
                   "",
                   "",
                   PunnettPrompt(false) + ", B for the report",
               }));
  // B leads back to the report with its prompt unchanged. The square drawn from there is that of
  // random mating, 0.98 x 0.02 = 0.01960, and F does not enter it.
  session.Type("b");
  ASSERT_TRUE(WaitForPrompt(session, report_prompt));
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(10), "  |   |  0.96040  |  0.01960  |");
  ExpectExitOnEscape(session);
}

// Blood groups A 186, B 38, AB 13, O 284 on an 80 x 24 window: the kind said in words, the
// phenotypes asked by name with the last deduced, the report of the three estimates and the
// test, then the square of the three alleles.
TEST(PhenotypeAnalysisTest, BloodGroupsOnTwentyFourRows) {
  DialogueSession session(PhenotypeProgram(), TerminalOf(24));
  ASSERT_TRUE(Answer(session, 10, kSpeciesPrompt, "Homo sapiens"));
  ASSERT_TRUE(Answer(session, 11, kTraitPrompt, "ABO blood groups"));
  ASSERT_TRUE(Answer(session, 12, kDetailsPrompt, ""));
  // With three alleles the next question is the kind of system, in place of the sex linkage that
  // DescribeStudy answers on row 14, so this test cannot use that helper.
  ASSERT_TRUE(Answer(session, 13, kPhenotypeAllelesPrompt, "3"));
  ASSERT_TRUE(Answer(session, 16, "Kind of system (1/2)   ? ", "2"));
  EXPECT_EQ(session.Row(18), "ABO-like: alleles 1 and 2 codominant, both dominant over 3.");
  ASSERT_TRUE(Answer(session, 20, "  Allele 1 ? ", "A"));
  ASSERT_TRUE(Answer(session, 21, "  Allele 2 ? ", "B"));
  ASSERT_TRUE(Answer(session, 22, "  Allele 3 ? ", "O"));
  // 521 is the sum of the four groups. Only three of them are typed, and 521 - 186 - 38 - 13 = 284
  // is left for O, which the dialogue shows instead of asking.
  ASSERT_TRUE(Answer(session, 4, "Population size (ENTER = 100%) ? ", "521"));
  ASSERT_TRUE(Answer(session, 8, "  A (A/A, A/O) ? ", "186"));
  ASSERT_TRUE(Answer(session, 9, "  B (B/B, B/O) ? ", "38"));
  ASSERT_TRUE(Answer(session, 10, "  AB (A/B) ? ", "13"));
  EXPECT_EQ(session.Row(11), "  O (O/O) = 284");
  ASSERT_TRUE(Answer(session, 13, kConfirmPrompt, "y"));
  ASSERT_TRUE(Answer(session, 17, kInbreedingPrompt, ""));
  const std::string heading = "Homo sapiens, ABO blood groups.";
  // The report offers W here and no F, because the inbreeding question was left empty. Its prompt
  // on row 23 leaves one row free in this window.
  ASSERT_TRUE(WaitForPrompt(session, 23, PunnettPrompt(false) + ", W for the working"));
  EXPECT_TRUE(KeepsToTheWindow(session, heading));
  EXPECT_EQ(session.Row(4), "ABO-like: A and B codominant, both dominant over O.");
  // The first estimate is the plain square root, sqrt(284 / 521) = 0.73831, as the working shows;
  // the other two agree at 0.73626.
  EXPECT_EQ(session.Row(9), "  O            0.73831       0.73626         0.73626");
  // The expected number comes from the 0.73626 estimate: its square, 0.54208, times 521 people is
  // about 282.4 against the 284 counted.
  EXPECT_EQ(session.Row(16), "  O                284        282.43   O/O 0.54208");
  // Four phenotypes less one, less the two allele frequencies estimated freely from the data,
  // leave 1 degree of freedom.
  EXPECT_EQ(session.Row(19),
            "Chi-square 0.4059, 1 degree of freedom, p = 0.5240; G 0.3918, p = 0.5314.");
  // The working behind W, within the window too.
  session.Type("w");
  ASSERT_TRUE(WaitForPrompt(session, PunnettPrompt(false) + ", B for the report"));
  EXPECT_TRUE(KeepsToTheWindow(session, heading));
  EXPECT_EQ(session.Row(5), "  r = sqrt(O) = sqrt(0.54511) = 0.73831");
  // The number of rounds is part of the expected text. Other starting values, another update or
  // another tolerance can change it even where the printed frequencies stay the same.
  EXPECT_EQ(session.Row(17), "  Settled in 12 rounds: no frequency changed by 1e-10 in the last.");
  // The squares can be drawn from the working as well, without going back to the report first.
  ASSERT_TRUE(DrawSquares(session));
  EXPECT_EQ(session.Row(7), "  |   |     A     |     B     |     O     |");
  ExpectExitOnEscape(session);
}

// Five alleles keep the first screen to 24 rows: the last symbol's question on row 24.
TEST(PhenotypeAnalysisTest, FiveAllelesKeepToTwentyFourRows) {
  DialogueSession session(PhenotypeProgram(), TerminalOf(24));
  ASSERT_TRUE(Answer(session, 10, kSpeciesPrompt, ""));
  ASSERT_TRUE(Answer(session, 11, kTraitPrompt, ""));
  ASSERT_TRUE(Answer(session, 12, kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(session, 13, kPhenotypeAllelesPrompt, "5"));
  ASSERT_TRUE(Answer(session, 16, "Kind of system (1/2)   ? ", "1"));
  // The symbols C, c, h, m and a go in from the most to the least dominant, on rows 20 to 24. The
  // string literal serves as an array of characters, so m - 1 picks one symbol for each question.
  for (int m = 1; m <= 5; ++m) {
    ASSERT_TRUE(Answer(session, 19 + m, "  Allele " + std::to_string(m) + " ? ",
                       std::string(1, "Cchma"[m - 1])));
  }
  // ENTER takes the population as 100%, so the values after it are percentages. The four typed add
  // up to 84, which leaves 16 for the last phenotype.
  ASSERT_TRUE(Answer(session, 4, "Population size (ENTER = 100%) ? ", ""));
  // The four answers are sent without waiting for their prompts. The confirmation question on row
  // 14 then shows that all of them were taken.
  for (const char* value : {"40", "10", "20", "14"}) session.Type(std::string(value) + "\r");
  ASSERT_TRUE(Answer(session, 14, kConfirmPrompt, "y"));
  ASSERT_TRUE(Answer(session, 18, kInbreedingPrompt, "1/8"));
  ASSERT_TRUE(WaitForPrompt(session, PunnettPrompt(false) + ", F for inbreeding"));
  EXPECT_TRUE(KeepsToTheWindow(session, "Sample species, sample trait."));
  // The series follows the order in which the symbols were entered.
  EXPECT_EQ(session.Row(4),
            "Dominance series: C > c > h > m > a, each dominant over those after it.");
  // A capital here and a small letter in the test of first cousins: the key works in either case.
  session.Type("F");
  ASSERT_TRUE(WaitForPrompt(session, PunnettPrompt(false) + ", B for the report"));
  EXPECT_TRUE(KeepsToTheWindow(session, "Sample species, sample trait."));
  EXPECT_EQ(session.Row(4),
            "Children of related parents, F = 1/8 = 0.12500, as for uncle and niece:");
}

// Any other key at the end starts the next phenotype analysis from empty answers.
TEST(PhenotypeAnalysisTest, AnyOtherKeyStartsTheNextPhenotypeAnalysis) {
  DialogueSession session(PhenotypeProgram());
  // The linkage is left empty, which counts as no: the autosomal population question comes next.
  DescribeStudy(session, "albinism", "");
  // With the population empty the rate is given at the phenotype question itself, so that question
  // keeps its row 9 and the inbreeding question its row 13.
  ASSERT_TRUE(Answer(session, 8, kPopulationPrompt, ""));
  ASSERT_TRUE(Answer(session, 9, kRecessivePhenotypePrompt, "1 in 20000"));
  ASSERT_TRUE(Answer(session, 13, kInbreedingPrompt, ""));
  ASSERT_TRUE(WaitForPrompt(session, PunnettPrompt(false)));
  // 1/20000 is written out with seven decimals, again three significant figures, and not rounded
  // to 0.00005 or to zero.
  EXPECT_EQ(session.Row(4), "Recessive phenotype b/b: q^2 = 0.0000500.");
  ASSERT_TRUE(DrawSquares(session));
  // The sequence begins with the same byte as ESC but must be read as one key. Taken byte by byte
  // it would end the program, or leave "[A" as the start of the next species name.
  session.Type("\x1b[A");  // a cursor key
  ASSERT_TRUE(WaitForPrompt(session, 10, kSpeciesPrompt));
  std::vector<std::string> rows = kIntroductionRows;
  // The species question has to stand empty: neither the rest of the key's sequence nor an answer
  // of the last analysis may appear behind it.
  rows.push_back(TrimRight(kSpeciesPrompt));
  EXPECT_TRUE(ShowsScreen(session, rows));
}

// A whole phenotype analysis on pipes reads like the dialogue, refusals included, and carries
// no escape sequence.
TEST(PhenotypeAnalysisTest, TranscriptOfAnAutosomalAndAnXLinkedAnalysis) {
  // Each line answers one question, and an empty line takes its default. The "r" at the final
  // prompt has no newline after it, because a single key is read there: the four newlines that
  // follow belong to species, trait, details and alleles of the second analysis. The closing ESC
  // ends the program.
  const std::string input =
      "Homo sapiens\ncystic fibrosis\n\n\nn\nA\na\n\n1 in 0\n1 in 2500\n\n\nr"
      "\n\n\n\ny\nB\nb\n\n8%\n\n\n\x1b";
  const ScriptedRun run = RunScripted(PhenotypeProgram(), input);
  EXPECT_FALSE(run.end.has_value()) << run.end->message << "\n" << run.out;
  // The input itself ends in an ESC byte, so this also shows that the key is not echoed into the
  // transcript.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  const std::string expected_start =
      "The Hardy-Weinberg Law.\n=======================\n\n"
      "Calculating the Hardy-Weinberg equilibrium frequencies from how often the\n";
  EXPECT_TRUE(run.out.starts_with(expected_start)) << run.out;
  // On pipes nothing is cleared, so each screen follows directly on the last line of the one
  // before. The refused "1 in 0" stays in the text with its message and the question asked again.
  // No population was given, hence no Expected column. At q = 0.02 the shortcut 2q exceeds 2pq by
  // only 2% and is called close, where q = 1/12 was reported as 9% over.
  const std::string cystic_fibrosis =
      "Species name           ? Homo sapiens\n"
      "Trait name             ? cystic fibrosis\n"
      "Study details          ? \n"
      "Alleles (ENTER = 2)    ? \n"
      "Sex-linked trait (y/n) ? n\n"
      "\n"
      "Alleles:\n"
      "\n"
      "  Dominant allele  ? A\n"
      "  Recessive allele ? a\n"
      "The Hardy-Weinberg Law.\n=======================\n\n"
      "How often the recessive phenotype shows: a count (90 of 1000, or the population\n"
      "size, then 90), a fraction (0.09), a percentage (9%) or a rate (1 in 2500).\n"
      "For the dominant phenotype instead, add dominant: 84% dominant, 840 dominant.\n"
      "\n"
      "Population size (ENTER = none)      ? \n"
      "Recessive phenotype a/a             ? 1 in 0\n"
      "  Please, give a number above 0 after in, as in 1 in 2500.\n"
      "Recessive phenotype a/a             ? 1 in 2500\n"
      "\n"
      "If the parents are related: the inbreeding coefficient F of their children,\n"
      "first cousins 1/16, second cousins 1/64, uncle and niece 1/8.\n"
      "Inbreeding F (ENTER = none)         ? \n"
      "Homo sapiens, cystic fibrosis.\n"
      "==============================\n"
      "\n"
      "Recessive phenotype a/a: q^2 = 0.000400.\n"
      "\n"
      "Allele frequencies: A: p = 0.98000, a: q = 0.02000 (square root of q^2).\n"
      "\n"
      "Equilibrium freqencies:    Frequency        1 in\n"
      "  Genotype A/A               0.96040        1.04\n"
      "  Genotype A/a               0.03920        25.5\n"
      "  Genotype a/a              0.000400        2500\n"
      "\n"
      "Carriers A/a: 2pq = 0.03920 of everyone, 0.03922 of those without the trait.\n"
      "Rare allele: the shortcut 2q = 0.04000 is close to 2pq = 0.03920.\n"
      "\n"
      "These figures assume that the population is in Hardy-Weinberg equilibrium:\n"
      "phenotype frequencies alone cannot test it.\n"
      "\n"
      "\n"
      "Hit ENTER to draw the Punnett Square\n"
      "Homo sapiens, cystic fibrosis.\n"
      "==============================\n"
      "\n"
      "Equilibrium freqencies:\n";
  EXPECT_NE(run.out.find(cystic_fibrosis), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  |   |  0.96040  |  0.01960  |\n"), std::string::npos);

  // The restart, then 8% of men with no female figure: nothing to test, and what would be.
  const std::string colour_blindness =
      "Sex-linked trait (y/n) ? y\n"
      "\n"
      "Alleles:\n"
      "\n"
      "  Dominant allele  ? B\n"
      "  Recessive allele ? b\n"
      "The Hardy-Weinberg Law.\n=======================\n\n"
      "How often the trait shows in males, and in females if known: a count (9 of 100,\n"
      "or the males counted, then 9), a fraction (0.09), a percentage (9%) or 1 in 12.\n"
      "\n"
      "Males counted (ENTER = none)        ? \n"
      "Affected males b/-                  ? 8%\n"
      "Affected females b/b (ENTER = none) ? \n"
      "Sample species, sample trait.\n"
      "=============================\n"
      "\n"
      "Affected males b/-: q = 0.08000.\n"
      "\n"
      "Allele frequencies: B: p = 0.92000, b: q = 0.08000 (the affected males).\n";
  // The key that restarts ends the line of the final prompt, so the next title begins a line of
  // its own.
  EXPECT_NE(run.out.find(kFinalPrompt + std::string("\nThe Hardy-Weinberg Law.\n")),
            std::string::npos);
  // The species and trait entered before the restart are gone: the second heading shows the sample
  // names again.
  EXPECT_NE(run.out.find(colour_blindness), std::string::npos) << run.out;
  // For q = 0.08, q^2 = 0.0064 is 1 in 156, and the ratio q / q^2 = 1 / 0.08 gives the 12.5 of the
  // next check.
  EXPECT_NE(run.out.find("           b/b               0.00640         156\n"), std::string::npos);
  EXPECT_NE(run.out.find("The trait shows 12.5 times as often in males (q) as in females (q^2).\n"),
            std::string::npos);
  // The prompt speaks of squares in the plural for an X-linked trait, which has one for females
  // and one for males.
  EXPECT_NE(run.out.find("males alone cannot test it, a count of the affected females can.\n"
                         "\n\nHit ENTER to draw the Punnett Squares\n"),
            std::string::npos);
  // After ESC the output ends with the newline that closes the prompt's line, and nothing may
  // follow it.
  EXPECT_TRUE(run.out.ends_with(kFinalPrompt + std::string("\n"))) << run.out;
}

}  // namespace
}  // namespace hwtest
