/*
 * Plays the typed side of the program's dialogue on a pseudo-terminal and compares the screen it
 * leaves. EnterAnalysis turns an Analysis into a list of prompts and answers, types each answer
 * once its prompt is on the screen, and stops where the test or the squares are offered. ShowTest
 * and DrawSquares then press ENTER without looking first, so they must be called in that order,
 * ShowTest only if the analysis asked for the test. Failures come back as assertion results, which
 * the caller has to check before the next step.
 */
#include "e2e/dialogue_harness.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace e2e {
namespace {

// The prompt waits on `row` with the cursor behind it.
bool PromptWaits(const PtySession& session, int row, std::string_view prompt) {
  // Columns count from 1: "  Allele 1 ? " has 13 characters, so the cursor must be in column 14.
  // The row is compared without the prompt's trailing blank, and an answer already typed behind
  // the prompt makes it differ.
  return session.Cursor() == Position{static_cast<int>(prompt.size()) + 1, row} &&
         session.Row(row) == TrimRight(prompt);
}

// The caller's wait has finished by the time `ready` arrives here. A failed wait types nothing and
// passes its message on.
testing::AssertionResult TypeOnceReady(PtySession& session, testing::AssertionResult ready,
                                       std::string_view answer) {
  if (ready) session.Type(std::string(answer) + "\r");
  return ready;
}

// The genotypes whose counts are asked, in the order they are asked: the pairs of an
// autosomal trait, or the males ("A/-") of an X-linked one.
std::vector<std::string> CountedGenotypes(const Analysis& analysis) {
  if (!analysis.x_linked()) return PairGenotypes(analysis.alleles);
  std::vector<std::string> names;
  const std::vector<std::string>& alleles = analysis.alleles;
  for (std::size_t i = 0; i < alleles.size(); ++i) {
    names.push_back(alleles[i] + "/-");
  }
  return names;
}

}  // namespace

std::string AllelePrompt(int number) { return "  Allele " + std::to_string(number) + " ? "; }

std::string GenotypePrompt(std::string_view genotype) {
  return "  " + std::string(genotype) + " ? ";
}

// The "s" is appended at the very end, so kPunnettPrompt has to end in the word "Square".
std::string PunnettPrompt(bool x_linked) {
  return std::string(kPunnettPrompt) + (x_linked ? "s" : "");
}

std::string TrimRight(std::string_view text) {
  std::string trimmed(text);
  // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so
  // everything is erased.
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  return trimmed;
}

testing::AssertionResult WaitForPrompt(PtySession& session, std::string_view prompt,
                                       std::chrono::milliseconds deadline) {
  // The cursor's row is read again at each check, so the prompt may appear on any row, also after
  // the window scrolls.
  return session.WaitUntil([&] { return PromptWaits(session, session.Cursor().row, prompt); },
                           "the prompt \"" + std::string(prompt) + "\" with the cursor behind it",
                           deadline);
}

testing::AssertionResult WaitForPrompt(PtySession& session, int row, std::string_view prompt) {
  return session.WaitUntil([&] { return PromptWaits(session, row, prompt); },
                           "\"" + std::string(prompt) + "\" alone on row " + std::to_string(row) +
                               " with the cursor behind it");
}

testing::AssertionResult Answer(PtySession& session, std::string_view prompt,
                                std::string_view answer) {
  return TypeOnceReady(session, WaitForPrompt(session, prompt), answer);
}

testing::AssertionResult Answer(PtySession& session, int row, std::string_view prompt,
                                std::string_view answer) {
  return TypeOnceReady(session, WaitForPrompt(session, row, prompt), answer);
}

// An explicit allele_count replaces the real number, so a test can type a count that does not
// match its alleles.
std::string Analysis::AlleleCountAnswer() const {
  return allele_count.empty() ? std::to_string(alleles.size()) : allele_count;
}

bool Analysis::x_linked() const { return IsXLinked(linkage); }

// Any other answer, the empty one included, counts as autosomal.
bool IsXLinked(std::string_view linkage) { return linkage == "y" || linkage == "Y"; }

testing::AssertionResult EnterAnalysis(PtySession& session, const Analysis& analysis) {
  if (!session.started()) return testing::AssertionFailure() << "the program did not start";
  const std::vector<std::string> genotypes = CountedGenotypes(analysis);
  // The last genotype is never asked: alleles A and a give three pairs but two counts, or two male
  // genotypes and one count. Adding 1 on the left avoids an unsigned wrap below zero when there
  // are no alleles.
  if (analysis.counts.size() + 1 != genotypes.size()) {
    return testing::AssertionFailure() << "the analysis needs a count for every one of "
                                       << genotypes.size() << " genotypes but the last";
  }
  // The order here must be the order in which the program asks, since each answer waits for its
  // own prompt and a misplaced one fails at the deadline.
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
  // The female sample is asked for only when the males were given as counts, not percentages. An
  // empty female population is answered with ENTER alone, and no counts follow it.
  if (analysis.test && analysis.x_linked() && !analysis.population.empty()) {
    answers.emplace_back(kFemalePopulationPrompt, analysis.female_population);
    if (!analysis.female_population.empty()) {
      // Females carry two alleles, so their genotypes are pairs even though the males above were
      // counted by single alleles.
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
  // The first prompt that does not appear ends the dialogue, and its message names the step that
  // failed.
  for (const auto& [prompt, answer] : answers) {
    testing::AssertionResult answered = Answer(session, prompt, answer);
    if (!answered) return answered;
  }
  if (analysis.test) return WaitForPrompt(session, kTestPrompt);
  return WaitForPrompt(session, PunnettPrompt(analysis.x_linked()));
}

testing::AssertionResult ShowTest(PtySession& session, bool x_linked) {
  session.Type("\r");
  return WaitForPrompt(session, PunnettPrompt(x_linked), kTestScreenDeadline);
}

// Starting j at i gives each unordered pair once, n(n + 1)/2 in all: A, B, C give A/A, A/B, A/C,
// B/B, B/C, C/C. The program's questions and tables use the same order.
std::vector<std::string> PairGenotypes(const std::vector<std::string>& alleles) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < alleles.size(); ++i) {
    for (std::size_t j = i; j < alleles.size(); ++j) names.push_back(alleles[i] + "/" + alleles[j]);
  }
  return names;
}

testing::AssertionResult DrawSquares(PtySession& session) {
  session.Type("\r");
  return WaitForPrompt(session, kFinalPrompt);
}

std::vector<std::string> TypicalReport(std::vector<std::string> head) {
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

testing::AssertionResult ShowsScreen(const PtySession& session,
                                     const std::vector<std::string>& lines) {
  const auto height = static_cast<std::ptrdiff_t>(session.rows());
  std::vector<std::string> expected = lines;
  // Lines that do not fit have scrolled off the top: of 27 lines in a window of 25 rows, the first
  // two are dropped.
  if (std::ssize(expected) > height) expected.erase(expected.begin(), expected.end() - height);
  // Rows below the given lines are expected to be empty, so leftover text there is a difference
  // too.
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

}  // namespace e2e
