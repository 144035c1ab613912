// What the end-to-end tests of hardy-weinberg know about its dialogue: the texts it writes and
// the colours it writes them in, waiting for a prompt and answering it, typing a whole analysis,
// and reading a whole screen back.
#ifndef HW_TESTS_E2E_DIALOGUE_HARNESS_H_
#define HW_TESTS_E2E_DIALOGUE_HARNESS_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_harness.h"

namespace e2e {

inline constexpr char kProgram[] = HW_PROGRAM_PATH;

inline constexpr char kSpeciesPrompt[] = "Species name           ? ";
inline constexpr char kTraitPrompt[] = "Trait name             ? ";
inline constexpr char kDetailsPrompt[] = "Study details          ? ";
inline constexpr char kAllelesPrompt[] = "Number of alleles      ? ";
inline constexpr char kLinkagePrompt[] = "Sex-linked trait (y/n) ? ";
inline constexpr char kPopulationPrompt[] = "Population size (ENTER = 100%) ? ";
inline constexpr char kConfirmPrompt[] = "Are these numbers correct (y/n) ? ";
inline constexpr char kReinputPrompt[] = "Hit ENTER for data re-input... ";
inline constexpr char kPunnettPrompt[] = "Hit ENTER to draw the Punnett Square";
inline constexpr char kFinalPrompt[] = "Hit ESC to exit, any other key to restart... ";
// With the test option: the report's prompt, and the female sample of an X-linked trait.
inline constexpr char kTestPrompt[] = "Hit ENTER to test the equilibrium";
inline constexpr char kFemalePopulationPrompt[] = "Female population size (ENTER = no females) ? ";
inline constexpr char kFemaleCountsTitle[] = "Female genotype counts in the studied population:";

inline constexpr char kTooLong[] = "  Please, use 1-character allele symbols!";
inline constexpr char kReserved[] = "  Please, do not use / or - as allele symbols!";
inline constexpr char kCountsTitle[] = "Genotype counts in the studied population:";
inline constexpr char kPercentagesTitle[] = "Genotype percentages in the studied population:";
inline constexpr char kMaleCountsTitle[] = "Male genotype counts in the studied population:";
inline constexpr char kMalePercentagesTitle[] =
    "Male genotype percentages in the studied population:";
inline constexpr char kEndOfInput[] = "hardy-weinberg: end of input\n";

std::string AllelePrompt(int number);
std::string GenotypePrompt(std::string_view genotype);
// The report's prompt: one square to draw, or two for an X-linked trait.
std::string PunnettPrompt(bool x_linked);

inline constexpr char kProgramTitle[] = "The Hardy-Weinberg Law.";
inline constexpr char kProgramUnderline[] = "=======================";
// The rows above the first question of every analysis.
inline const std::vector<std::string> kIntroduction = {
    kProgramTitle,
    kProgramUnderline,
    "",
    "Calculating the Hardy-Weinberg equilibrium frequencies for a given trait,",
    "based on the count of the different genotypes observed in a given population.",
    "For autosomal traits, the program asks for the number of each genotype, for",
    "X-linked traits, it asks for the male genotypes, the female ones being deduced",
    "from these numbers.",
    "",
};

// libvterm's palette indices for the colours the program sets: ESC[93m and ESC[37m.
inline constexpr int kBrightYellow = 11;
inline constexpr int kLightGrey = 7;

// `text` as a row shows it: without trailing blanks.
std::string TrimRight(std::string_view text);

// True once `prompt` is the whole of the cursor's row (on any row, or on `row`) and the cursor
// stands right behind it, trailing blanks included, so that an answer typed now lands on it.
testing::AssertionResult WaitForPrompt(PtySession& session, std::string_view prompt,
                                       std::chrono::milliseconds deadline = kDefaultDeadline);
testing::AssertionResult WaitForPrompt(PtySession& session, int row, std::string_view prompt);

// Waits for `prompt`, then types `answer` and ENTER; types nothing when the prompt never came.
testing::AssertionResult Answer(PtySession& session, std::string_view prompt,
                                std::string_view answer);
testing::AssertionResult Answer(PtySession& session, int row, std::string_view prompt,
                                std::string_view answer);

// The answers of one analysis, each taken at once. Empty species, trait and details take the
// defaults.
struct Analysis {
  std::string species{};
  std::string trait{};
  std::string details{};
  std::string allele_count{};  // empty: the number of `alleles`
  std::string linkage{};
  std::vector<std::string> alleles = {"A", "a"};
  std::string population = "100";     // empty: percentages
  std::vector<std::string> counts{};  // every genotype asked but the last, which is deduced
  std::string confirmation = "y";
  // With the test option (the program started with --test). An X-linked trait in count mode
  // then asks for the female sample: its size (empty: none) and every pair genotype but the
  // last.
  bool test = false;
  std::string female_population{};
  std::vector<std::string> female_counts{};

  std::string AlleleCountAnswer() const;
  bool x_linked() const;
};

// Whether the answer at the linkage prompt makes the trait X-linked.
bool IsXLinked(std::string_view linkage);

// Types `analysis` from the first question and waits for the report's prompt (the test prompt
// under the test option); stops at the first prompt that does not come.
testing::AssertionResult EnterAnalysis(PtySession& session, const Analysis& analysis);

// Goes on from the report's prompt and waits for the final prompt of the Punnett screen.
testing::AssertionResult DrawSquares(PtySession& session);

// Under the test option: goes on from the report's prompt and waits for the test screen's
// Punnett prompt. Random tables take seconds in a sanitized build: the wait allows for them.
inline constexpr std::chrono::milliseconds kTestScreenDeadline{60000};
testing::AssertionResult ShowTest(PtySession& session, bool x_linked);

// The pair genotypes of `alleles` in the program's order: A/A, A/a, a/a.
std::vector<std::string> PairGenotypes(const std::vector<std::string>& alleles);

// The report of two alleles A and a at 0.6 and 0.4 (as 36 A/A and 48 A/a of 100 give them)
// under `head`: the heading, its underline, an empty row and, in count mode, the population.
std::vector<std::string> TypicalReport(std::vector<std::string> head);

// Every row of the window reads as `lines` leave it once written from its top (the last rows
// of them when they scrolled it, blank rows below them); a failure names the rows that differ.
testing::AssertionResult ShowsScreen(const PtySession& session,
                                     const std::vector<std::string>& lines);

}  // namespace e2e

#endif  // HW_TESTS_E2E_DIALOGUE_HARNESS_H_
