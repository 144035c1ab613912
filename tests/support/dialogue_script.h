// What the dialogue tests know about the program's dialogue: the texts it writes and the
// colours it writes them in, waiting for a prompt and answering it, typing a whole analysis,
// and reading a whole screen back. The same steps drive the program in-process (DialogueSession)
// and on a pseudo-terminal (the pty harness of tests/e2e): `Session` is either.
#ifndef HW_TESTS_SUPPORT_DIALOGUE_SCRIPT_H_
#define HW_TESTS_SUPPORT_DIALOGUE_SCRIPT_H_

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/session_types.h"

namespace hwtest {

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

inline std::string AllelePrompt(int number) { return "  Allele " + std::to_string(number) + " ? "; }

inline std::string GenotypePrompt(std::string_view genotype) {
  return "  " + std::string(genotype) + " ? ";
}

// The report's prompt: one square to draw, or two for an X-linked trait.
inline std::string PunnettPrompt(bool x_linked) {
  return std::string(kPunnettPrompt) + (x_linked ? "s" : "");
}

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

// The palette indices of the colours the program sets: ESC[93m and ESC[37m.
inline constexpr int kBrightYellow = 11;
inline constexpr int kLightGrey = 7;

// `text` as a row shows it: without trailing blanks.
inline std::string TrimRight(std::string_view text) {
  std::string trimmed(text);
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  return trimmed;
}

// Whether the answer at the linkage prompt makes the trait X-linked.
inline bool IsXLinked(std::string_view linkage) { return linkage == "y" || linkage == "Y"; }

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

  std::string AlleleCountAnswer() const {
    return allele_count.empty() ? std::to_string(alleles.size()) : allele_count;
  }
  bool x_linked() const { return IsXLinked(linkage); }
};

// The pair genotypes of `alleles` in the program's order: A/A, A/a, a/a.
inline std::vector<std::string> PairGenotypes(const std::vector<std::string>& alleles) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < alleles.size(); ++i) {
    for (std::size_t j = i; j < alleles.size(); ++j) names.push_back(alleles[i] + "/" + alleles[j]);
  }
  return names;
}

// The genotypes whose counts are asked, in the order they are asked: the pairs of an
// autosomal trait, or the males ("A/-") of an X-linked one.
inline std::vector<std::string> CountedGenotypes(const Analysis& analysis) {
  if (!analysis.x_linked()) return PairGenotypes(analysis.alleles);
  std::vector<std::string> names;
  for (const std::string& allele : analysis.alleles) names.push_back(allele + "/-");
  return names;
}

// The report of two alleles A and a at 0.6 and 0.4 (as 36 A/A and 48 A/a of 100 give them)
// under `head`: the heading, its underline, an empty row and, in count mode, the population.
inline std::vector<std::string> TypicalReport(std::vector<std::string> head) {
  head.insert(head.end(), {
                              "Allele frequencies: A: 0.60000, a: 0.40000.",
                              "",
                              "Equilibrium freqencies:",
                              "",
                              "  Genotype A/A  0.36000",
                              "  Genotype A/a  0.48000",
                              "  Genotype a/a  0.16000",
                              "",
                              "",
                              kPunnettPrompt,
                          });
  return head;
}

// The typical analysis of two alleles, its report under the default heading and its square.
inline const Analysis kTypical = {
    .alleles = {"A", "a"}, .population = "100", .counts = {"36", "48"}};

inline const std::vector<std::string> kTypicalReport = TypicalReport({
    "Sample species, sample trait.",
    "=============================",
    "",
    "Studied population size = 100.",
    "",
});

// The Punnett screen of alleles A and a under the default heading, with the frequencies of A/A,
// of A/a (in two cells) and of a/a.
inline std::vector<std::string> TwoAlleleSquare(const std::string& first, const std::string& mixed,
                                                const std::string& second) {
  return {
      "Sample species, sample trait.",
      "=============================",
      "",
      "Equilibrium freqencies:",
      "",
      "  -----------------------------",
      "  |   |     A     |     a     |",
      "  -----------------------------",
      "  | A |    A/A    |    A/a    |",
      "  |   |  " + first + "  |  " + mixed + "  |",
      "  -----------------------------",
      "  | a |    A/a    |    a/a    |",
      "  |   |  " + mixed + "  |  " + second + "  |",
      "  -----------------------------",
      "",
      "",
      "Hit ESC to exit, any other key to restart...",
  };
}

inline const std::vector<std::string> kTypicalSquare =
    TwoAlleleSquare("0.36000", "0.24000", "0.16000");

// The banner fills rows 1 to `banner_rows` (more than two when a long heading wraps): every
// character there is yellow, and the first row below the empty line is light grey.
template <typename Session>
void ExpectBannerColours(const Session& session, int banner_rows) {
  for (int row = 1; row <= banner_rows; ++row) {
    for (int column = 1; column <= static_cast<int>(session.Row(row).size()); ++column) {
      if (session.Cell(column, row).empty()) continue;
      EXPECT_EQ(session.ForegroundColour(column, row), kBrightYellow)
          << "column " << column << ", row " << row << "\n"
          << session.Dump();
    }
  }
  EXPECT_EQ(session.ForegroundColour(1, banner_rows + 2), kLightGrey) << session.Dump();
}

// The prompt waits on `row` with the cursor behind it.
template <typename Session>
bool PromptWaits(const Session& session, int row, std::string_view prompt) {
  return session.Cursor() == Position{static_cast<int>(prompt.size()) + 1, row} &&
         session.Row(row) == TrimRight(prompt);
}

// True once `prompt` is the whole of the cursor's row (on any row, or on `row`) and the cursor
// stands right behind it, trailing blanks included, so that an answer typed now lands on it.
template <typename Session>
testing::AssertionResult WaitForPrompt(Session& session, std::string_view prompt,
                                       std::chrono::milliseconds deadline = kDefaultDeadline) {
  return session.WaitUntil([&] { return PromptWaits(session, session.Cursor().row, prompt); },
                           "the prompt \"" + std::string(prompt) + "\" with the cursor behind it",
                           deadline);
}

template <typename Session>
testing::AssertionResult WaitForPrompt(Session& session, int row, std::string_view prompt) {
  return session.WaitUntil([&] { return PromptWaits(session, row, prompt); },
                           "\"" + std::string(prompt) + "\" alone on row " + std::to_string(row) +
                               " with the cursor behind it");
}

// Waits for `prompt`, then types `answer` and ENTER; types nothing when the prompt never came.
template <typename Session>
testing::AssertionResult Answer(Session& session, std::string_view prompt,
                                std::string_view answer) {
  testing::AssertionResult ready = WaitForPrompt(session, prompt);
  if (ready) session.Type(std::string(answer) + "\r");
  return ready;
}

template <typename Session>
testing::AssertionResult Answer(Session& session, int row, std::string_view prompt,
                                std::string_view answer) {
  testing::AssertionResult ready = WaitForPrompt(session, row, prompt);
  if (ready) session.Type(std::string(answer) + "\r");
  return ready;
}

// Types `analysis` from the first question and waits for the report's prompt (the test prompt
// under the test option); stops at the first prompt that does not come.
template <typename Session>
testing::AssertionResult EnterAnalysis(Session& session, const Analysis& analysis) {
  if (!session.started()) return testing::AssertionFailure() << "the program did not start";
  const std::vector<std::string> genotypes = CountedGenotypes(analysis);
  if (analysis.counts.size() + 1 != genotypes.size()) {
    return testing::AssertionFailure() << "the analysis needs a count for every one of "
                                       << genotypes.size() << " genotypes but the last";
  }
  std::vector<std::pair<std::string, std::string>> answers = {
      {kSpeciesPrompt, analysis.species}, {kTraitPrompt, analysis.trait},
      {kDetailsPrompt, analysis.details}, {kAllelesPrompt, analysis.AlleleCountAnswer()},
      {kLinkagePrompt, analysis.linkage},
  };
  for (std::size_t i = 0; i < analysis.alleles.size(); ++i) {
    answers.emplace_back(AllelePrompt(static_cast<int>(i) + 1), analysis.alleles[i]);
  }
  answers.emplace_back(kPopulationPrompt, analysis.population);
  for (std::size_t i = 0; i < analysis.counts.size(); ++i) {
    answers.emplace_back(GenotypePrompt(genotypes[i]), analysis.counts[i]);
  }
  answers.emplace_back(kConfirmPrompt, analysis.confirmation);
  if (analysis.test && analysis.x_linked() && !analysis.population.empty()) {
    answers.emplace_back(kFemalePopulationPrompt, analysis.female_population);
    if (!analysis.female_population.empty()) {
      const std::vector<std::string> pairs = PairGenotypes(analysis.alleles);
      if (analysis.female_counts.size() + 1 != pairs.size()) {
        return testing::AssertionFailure() << "the female sample needs a count for every one of "
                                           << pairs.size() << " genotypes but the last";
      }
      for (std::size_t i = 0; i < analysis.female_counts.size(); ++i) {
        answers.emplace_back(GenotypePrompt(pairs[i]), analysis.female_counts[i]);
      }
      answers.emplace_back(kConfirmPrompt, "y");
    }
  }
  for (const auto& [prompt, answer] : answers) {
    testing::AssertionResult answered = Answer(session, prompt, answer);
    if (!answered) return answered;
  }
  if (analysis.test) return WaitForPrompt(session, kTestPrompt);
  return WaitForPrompt(session, PunnettPrompt(analysis.x_linked()));
}

// Goes on from the report's prompt and waits for the final prompt of the Punnett screen.
template <typename Session>
testing::AssertionResult DrawSquares(Session& session) {
  session.Type("\r");
  return WaitForPrompt(session, kFinalPrompt);
}

// The test screen's prompt: the Punnett prompt, the key of the working where the counts were
// tested, and the key of the diagram (a sentence where there is none).
// With the generations' key as well (every sample but the males of an X-linked trait alone),
// the three keys in full would pass 79 cells, and each is named in a word.
inline std::string TestScreenPrompt(bool x_linked, bool working = true, bool generations = true) {
  if (working && generations) {
    return std::string("Hit ENTER for the Punnett Square") + (x_linked ? "s" : "") +
           "; W working, D diagram, G generations";
  }
  return PunnettPrompt(x_linked) + (working ? ", W for the working" : "") + ", D for the diagram" +
         (generations ? ", G for the generations" : "");
}

// Under the test option: goes on from the report's prompt and waits for the test screen's
// prompt. Random tables take seconds in a sanitized build: the wait allows for them.
inline constexpr std::chrono::milliseconds kTestScreenDeadline{60000};
template <typename Session>
testing::AssertionResult ShowTest(Session& session, bool x_linked, bool working = true,
                                  bool generations = true) {
  session.Type("\r");
  return WaitForPrompt(session, TestScreenPrompt(x_linked, working, generations),
                       kTestScreenDeadline);
}

// Every row of the window reads as `lines` leave it once written from its top (the last rows
// of them when they scrolled it, blank rows below them); a failure names the rows that differ.
template <typename Session>
testing::AssertionResult ShowsScreen(const Session& session,
                                     const std::vector<std::string>& lines) {
  const auto height = static_cast<std::ptrdiff_t>(session.rows());
  std::vector<std::string> expected = lines;
  if (std::ssize(expected) > height) expected.erase(expected.begin(), expected.end() - height);
  expected.resize(static_cast<std::size_t>(height));
  std::string differences;
  for (int row = 1; row <= session.rows(); ++row) {
    const std::string& wanted = expected[static_cast<std::size_t>(row - 1)];
    if (session.Row(row) != wanted) {
      differences += "row " + std::to_string(row) + " reads \"" + session.Row(row) +
                     "\", expected \"" + wanted + "\"\n";
    }
  }
  if (differences.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the screen differs:\n" << differences << session.Dump();
}

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_DIALOGUE_SCRIPT_H_
