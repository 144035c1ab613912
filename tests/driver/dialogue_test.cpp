// The data-entry dialogue as the user sees it: the program runs in-process on a scripted
// terminal, answers are typed at the prompts, and the rendered rows are compared with what the
// dialogue must show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/whole_program.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"

namespace hwtest {
namespace {

// Where the dialogue stands when no answer has been refused: the study description starts
// below the introduction, the alleles below "Alleles:" and its empty line.
constexpr int kSpeciesRow = 10;
// The five description prompts take rows 10 to 14, then an empty row 15, "Alleles:" on 16 and an
// empty row 17. Each refused description answer pushes this down by one row: two refusals put the
// first allele on row 20.
constexpr int kFirstAlleleRow = 18;
// The dialogue has gone to a new screen here: title, underline and an empty row fill rows 1 to 3,
// so this row does not depend on how many alleles were asked before.
constexpr int kPopulationRow = 4;
constexpr int kGenotypeTitleRow = 6;
// The title on row 6 and an empty row 7 come first. Refused population answers do not move this
// row, because the genotype screen writes from a fixed place.
constexpr int kFirstGenotypeRow = 8;

// One genotype prompt and the answer typed at it.
struct Entry {
  // Written as the dialogue prints it, for example "A/a", or "A/-" for a male of an X-linked
  // trait. The typed value stays text so that entries such as "abc" or "-0" can be sent unchanged.
  std::string genotype;
  std::string value;
};

// Turns a control character into a caret and the letter 0x40 above it: "2\x01" becomes "2^A" and a
// carriage return "^M". The loop variable is unsigned because a plain char may be signed, and
// bytes from 0x80 up would then count as below 0x20. Besides making failure texts readable, this
// gives the echo expected of a typed control character.
std::string Visible(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c < 0x20) {
      shown += '^';
      shown += static_cast<char>(c + 0x40);
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Answers are typed at prompts on the rows the dialogue gives them. Once a prompt never came,
// the later waits of the run fail at once instead of each lasting its deadline.
class DialogueTest : public testing::Test {
 protected:
  // A new program run; the cases of a table each start one, so that a case that fails
  // leaves the next ones to be checked.
  void Start(int rows = 25) {
    // The old run is destroyed before the new one is built. Without this line make_unique would
    // construct the second session while the first still existed, since the assignment releases
    // the old object last.
    session_.reset();
    session_ = std::make_unique<DialogueSession>(WholeProgram(), TerminalOf(rows));
    stuck_ = !session_->started();
  }

  // Valid only after Start, as the session is null until then. The waits call it inside their
  // lambdas, which are not run while the run is stuck, so a wait before Start fails instead of
  // dereferencing null. Direct calls such as screen().Type have no such guard.
  DialogueSession& screen() { return *session_; }

  // `prompt` stands alone on `row` and the cursor waits right behind it, blanks included.
  testing::AssertionResult WaitForPrompt(int row, std::string_view prompt) {
    // The namespace must be spelled out: inside the class the plain name finds this member and
    // hides the free function. The same holds for Answer and WaitForPrompt further down.
    return Prompted([&] { return hwtest::WaitForPrompt(screen(), row, prompt); });
  }

  // Rows from `first_row` on read `lines`.
  testing::AssertionResult ShowsRows(int first_row, const std::vector<std::string>& lines) {
    // A mismatch here does not mark the run as stuck, because wrong text on the screen does not
    // mean that the program stopped answering. Later prompts are still waited for.
    return WaitForRows(first_row, lines, /*blank_below=*/false);
  }

  // Rows from `first_row` on read `lines`, and every row below them is blank.
  testing::AssertionResult ShowsScreen(int first_row, const std::vector<std::string>& lines) {
    return WaitForRows(first_row, lines, /*blank_below=*/true);
  }

  // Waits for `prompt` on `row`, then types `answer` and ENTER.
  void Answer(int row, std::string_view prompt, std::string_view answer) {
    // Returns nothing: a prompt that does not come is recorded as a non-fatal failure and the test
    // goes on, with the later waits of the run cut short.
    ExpectPrompt([&] { return hwtest::Answer(screen(), row, prompt, answer); });
  }

  // Assumes that each answer is accepted at once. A refused one would repeat its prompt on the
  // next row, where this sequence already expects the following question. Tests of refusals
  // therefore type their answers one by one.
  void DescribeStudy(const Analysis& analysis) {
    Answer(kSpeciesRow, kSpeciesPrompt, analysis.species);
    Answer(kSpeciesRow + 1, kTraitPrompt, analysis.trait);
    Answer(kSpeciesRow + 2, kDetailsPrompt, analysis.details);
    Answer(kSpeciesRow + 3, kAllelesPrompt, analysis.AlleleCountAnswer());
    Answer(kSpeciesRow + 4, kLinkagePrompt, analysis.linkage);
  }

  // The index counts from zero but the prompts from one, so symbols[0] answers "Allele 1" on
  // first_row. A refused symbol would shift the rows, so the list must hold acceptable, distinct
  // symbols.
  void EnterAlleles(const std::vector<std::string>& symbols, int first_row = kFirstAlleleRow) {
    for (size_t i = 0; i < symbols.size(); ++i) {
      Answer(first_row + static_cast<int>(i), AllelePrompt(static_cast<int>(i) + 1), symbols[i]);
    }
  }

  // From the introduction to the first genotype prompt.
  void ReachGenotypeScreen(const Analysis& analysis) {
    // The program must stand at the species prompt, either after Start or after a restart from the
    // Punnett screen. An analysis left at its defaults has alleles A and a, is not X-linked and
    // answers 100 for the population, which selects count mode; an empty population selects
    // percentages.
    DescribeStudy(analysis);
    EnterAlleles(analysis.alleles);
    Answer(kPopulationRow, kPopulationPrompt, analysis.population);
  }

  // The list leaves out the last genotype, which the dialogue deduces and never asks. Entries must
  // stand on consecutive rows, so one that is rounded, and so adds a notice row, cannot be
  // followed by another here.
  void EnterGenotypes(const std::vector<Entry>& entries, int first_row = kFirstGenotypeRow) {
    for (size_t i = 0; i < entries.size(); ++i) {
      Answer(first_row + static_cast<int>(i), GenotypePrompt(entries[i].genotype),
             entries[i].value);
    }
  }

  // A whole analysis up to the report screen.
  void RunToReport(const Analysis& analysis, const std::vector<Entry>& entries) {
    Start();
    ReachGenotypeScreen(analysis);
    EnterGenotypes(entries);
    // Below the entries come the deduced genotype and an empty row. With two entries on rows 8 and
    // 9, the deduced value is on 10, row 11 is empty and the confirmation is asked on 12.
    Answer(kFirstGenotypeRow + static_cast<int>(entries.size()) + 2, kConfirmPrompt, "");
    WaitForReport(analysis.linkage);
  }

  // The report's prompt differs between X-linked and other traits, so the linkage passed must be
  // the answer that the dialogue accepted in this run.
  void WaitForReport(std::string_view linkage) {
    ExpectPrompt(
        [&] { return hwtest::WaitForPrompt(screen(), PunnettPrompt(IsXLinked(linkage))); });
  }

  // From the report screen's prompt to the final prompt of the Punnett screen.
  void DrawPunnettSquares(std::string_view linkage) {
    // Waiting for the report again is harmless when the caller has already done so, since its
    // prompt stays on the screen until a key is typed.
    WaitForReport(linkage);
    ExpectPrompt([&] { return DrawSquares(screen()); });
  }

 private:
  testing::AssertionResult WaitForRows(int first_row, const std::vector<std::string>& lines,
                                       bool blank_below) {
    // The comparison is exact and rows are read without their trailing blanks, which is why
    // expected lines that end in a prompt or a blank answer go through TrimRight. The lambda
    // captures by reference; that is sound because the wait ends before this function returns.
    auto matches = [&] {
      for (size_t i = 0; i < lines.size(); ++i) {
        if (screen().Row(first_row + static_cast<int>(i)) != lines[i]) return false;
      }
      if (!blank_below) return true;
      // Starts at the row right after the expected lines and ends at the height of the current
      // window, so the same check serves windows of 20 and of 25 rows. An empty list of lines
      // would demand blank rows from first_row on.
      for (int row = first_row + static_cast<int>(lines.size()); row <= screen().rows(); ++row) {
        if (!screen().Row(row).empty()) return false;
      }
      return true;
    };
    std::string what = "rows from " + std::to_string(first_row) + " to read:\n";
    for (const std::string& line : lines) what += "  |" + Visible(line) + "\n";
    if (blank_below) what += "  and blank rows below them";
    return Wait([&] { return screen().WaitUntil(matches, what); });
  }

  using WaitStep = std::function<testing::AssertionResult()>;

  // Waits only while the run still answers.
  testing::AssertionResult Wait(const WaitStep& wait) {
    // Returns a failure rather than a success, so an EXPECT_TRUE around a wait that was skipped
    // cannot pass unnoticed.
    if (stuck_) {
      return testing::AssertionFailure() << "not checked: an earlier prompt of this run never came";
    }
    return wait();
  }

  // A wait for a prompt: one that fails leaves the run stuck.
  testing::AssertionResult Prompted(const WaitStep& wait) {
    testing::AssertionResult waited = Wait(wait);
    // Only Start clears the flag again, so one missed prompt ends the waiting for this run but not
    // for the next case of a table.
    if (!waited) stuck_ = true;
    return waited;
  }

  // A wait for a prompt that the test itself does not check: a failure is reported here, the
  // first one of a run only.
  void ExpectPrompt(const WaitStep& wait) {
    // Silent on purpose: the prompt that was missed first has already been reported, and the many
    // answers that follow in a test would only repeat it.
    if (stuck_) return;
    testing::AssertionResult waited = Prompted(wait);
    if (!waited) ADD_FAILURE() << waited.message();
  }

  std::unique_ptr<DialogueSession> session_;
  bool stuck_ = true;  // no program started, or one that stopped answering
};

TEST_F(DialogueTest, StudyDescriptionBelowTheYellowBannerAndTheIntroduction) {
  Start();
  EXPECT_TRUE(WaitForPrompt(kSpeciesRow, kSpeciesPrompt));
  EXPECT_TRUE(ShowsRows(1, kIntroduction));
  // Each position is column first, then row: columns 1 and 23 of the title and of its underline.
  // Testing both ends shows a colour that starts late or stops early.
  for (Position title_cell : {Position{1, 1}, Position{23, 1}, Position{1, 2}, Position{23, 2}}) {
    EXPECT_EQ(screen().ForegroundColour(title_cell.column, title_cell.row), kBrightYellow)
        << "at column " << title_cell.column << ", row " << title_cell.row;
  }
  EXPECT_EQ(screen().ForegroundColour(1, 4), kLightGrey);

  // The answers "7" and "yes" are refused, and each costs one row. Linkage is therefore first
  // asked on row 15 instead of 14, and the first allele on 20 instead of 18.
  Answer(10, kSpeciesPrompt, "Drosophila melanogaster");
  Answer(11, kTraitPrompt, "eye colour");
  Answer(12, kDetailsPrompt, "");
  Answer(13, kAllelesPrompt, "7");
  Answer(14, kAllelesPrompt, "2");
  Answer(15, kLinkagePrompt, "yes");
  Answer(16, kLinkagePrompt, "y");
  EXPECT_TRUE(WaitForPrompt(20, AllelePrompt(1)));

  std::vector<std::string> expected = kIntroduction;
  expected.insert(expected.end(), {
                                      "Species name           ? Drosophila melanogaster",
                                      "Trait name             ? eye colour",
                                      "Study details          ?",
                                      "Number of alleles      ? 7",
                                      "Number of alleles      ? 2",
                                      "Sex-linked trait (y/n) ? yes",
                                      "Sex-linked trait (y/n) ? y",
                                      "",
                                      "Alleles:",
                                      "",
                                      "  Allele 1 ?",
                                  });
  EXPECT_TRUE(ShowsScreen(1, expected));
  // The description prompts are 25 columns wide with their closing blank, so a typed answer starts
  // in column 26.
  EXPECT_EQ(screen().ForegroundColour(1, 10), kLightGrey);
  EXPECT_EQ(screen().ForegroundColour(26, 10), kLightGrey);  // the typed answer

  // The second linkage answer made the trait X-linked.
  EnterAlleles({"A", "a"}, 20);
  Answer(kPopulationRow, kPopulationPrompt, "100");
  EXPECT_TRUE(ShowsRows(kGenotypeTitleRow, {kMaleCountsTitle, "", "  A/- ?"}));
}

TEST_F(DialogueTest, AlleleCountIsAskedAgainUntilItIsOneToFive) {
  Start();
  Answer(10, kSpeciesPrompt, "");
  Answer(11, kTraitPrompt, "");
  Answer(12, kDetailsPrompt, "");
  // Besides values outside the range and text, this covers an empty answer, a control character,
  // which is echoed as "^A", and a trailing blank. Leading blanks are different: "  3" is accepted
  // by the next test.
  const std::vector<std::string> refused = {"0", "6", "-1", "two", "", "2\x01", "3 "};
  for (size_t i = 0; i < refused.size(); ++i) {
    Answer(13 + static_cast<int>(i), kAllelesPrompt, refused[i]);
  }
  const int accepted_row = 13 + static_cast<int>(refused.size());
  EXPECT_TRUE(WaitForPrompt(accepted_row, kAllelesPrompt));
  std::vector<std::string> expected;
  for (const std::string& answer : refused) {
    expected.push_back(TrimRight(kAllelesPrompt + Visible(answer)));
  }
  expected.push_back(TrimRight(kAllelesPrompt));
  EXPECT_TRUE(ShowsScreen(13, expected));

  // One allele is asked for exactly once.
  Answer(accepted_row, kAllelesPrompt, "1");
  Answer(accepted_row + 1, kLinkagePrompt, "");
  // Linkage is one row below the accepted count, followed by an empty row, "Alleles:" and another
  // empty row. With seven refusals the count is accepted on row 20 and this prompt lands on row
  // 25, the last of the default window; one more refused answer would not fit.
  Answer(accepted_row + 5, AllelePrompt(1), "A");
  EXPECT_TRUE(WaitForPrompt(kPopulationRow, kPopulationPrompt));
}

TEST_F(DialogueTest, AcceptedAlleleCountsAskForAsManySymbols) {
  for (std::string count : {"1", "5", "  3"}) {
    SCOPED_TRACE("allele count \"" + count + "\"");
    Start();
    DescribeStudy({.allele_count = count});
    const std::string symbols = "ABCDE";
    // std::stoi skips leading blanks just as the dialogue does, so "  3" gives 3 here as well.
    const int alleles = std::stoi(count);
    for (int i = 0; i < alleles; ++i) {
      Answer(kFirstAlleleRow + i, AllelePrompt(i + 1), symbols.substr(static_cast<size_t>(i), 1));
    }
    EXPECT_TRUE(WaitForPrompt(kPopulationRow, kPopulationPrompt));
  }
}

TEST_F(DialogueTest, LinkageIsAskedAgainUntilOneLetterOrEnter) {
  Start();
  Answer(10, kSpeciesPrompt, "");
  Answer(11, kTraitPrompt, "");
  Answer(12, kDetailsPrompt, "");
  Answer(13, kAllelesPrompt, "2");
  // Surrounding blanks are refused on either side, unlike leading blanks in a number, and so is a
  // doubled letter. An empty answer is missing from the list because ENTER alone is accepted.
  const std::vector<std::string> refused = {"yes", "x", " y", "y ", "no", "Yy"};
  for (size_t i = 0; i < refused.size(); ++i) {
    Answer(14 + static_cast<int>(i), kLinkagePrompt, refused[i]);
  }
  const int accepted_row = 14 + static_cast<int>(refused.size());
  EXPECT_TRUE(WaitForPrompt(accepted_row, kLinkagePrompt));
  std::vector<std::string> expected;
  for (const std::string& answer : refused) {
    expected.push_back(TrimRight(kLinkagePrompt + answer));
  }
  expected.push_back(TrimRight(kLinkagePrompt));
  EXPECT_TRUE(ShowsScreen(14, expected));
}

TEST_F(DialogueTest, LinkageAnswerDecidesTheGenotypesAsked) {
  struct Case {
    std::string linkage;
    std::string title;
    std::string first_prompt;
  };
  const Case cases[] = {
      {"", kPercentagesTitle, "  A/A ?"},      {"n", kPercentagesTitle, "  A/A ?"},
      {"N", kPercentagesTitle, "  A/A ?"},     {"y", kMalePercentagesTitle, "  A/- ?"},
      {"Y", kMalePercentagesTitle, "  A/- ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("linkage answer \"" + c.linkage + "\"");
    Start();
    // The empty population answer selects percentages, so the expected titles are the percentage
    // ones. The first genotype shows the linkage taken: "A/A" for pairs of alleles, "A/-" for
    // males with a single one.
    ReachGenotypeScreen({.linkage = c.linkage, .population = ""});
    EXPECT_TRUE(ShowsScreen(kGenotypeTitleRow, {c.title, "", c.first_prompt}));
  }
}

TEST_F(DialogueTest, HeadingComesFromTheDescriptionOrItsDefaults) {
  struct Case {
    std::string species;
    std::string trait;
    std::string details;
    std::string heading;
  };
  // A default replaces only an empty answer. A single blank counts as a species name and gives " ,
  // sample trait.", and blanks around an answer are kept as typed. Empty details drop the
  // parentheses altogether.
  const Case cases[] = {
      {"", "", "", "Sample species, sample trait."},
      {"", "", "field survey", "Sample species, sample trait (field survey)."},
      {" ", "", "", " , sample trait."},
      {"  Drosophila ", "Eye Colour", " lab ", "  Drosophila , Eye Colour ( lab )."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("heading \"" + c.heading + "\"");
    RunToReport({.species = c.species, .trait = c.trait, .details = c.details},
                {{"A/A", "36"}, {"A/a", "48"}});
    // The underline is as long as the heading, so it grows with the answers. The colour check
    // below looks at the last column of the heading, which shows that all of a long heading is
    // covered.
    EXPECT_TRUE(ShowsRows(1, {c.heading, std::string(c.heading.size(), '='), ""}));
    EXPECT_EQ(screen().ForegroundColour(static_cast<int>(c.heading.size()), 1), kBrightYellow);
  }
}

TEST_F(DialogueTest, AlleleSymbolsRefusedWithAndWithoutMessage) {
  Start();
  DescribeStudy({});
  // An empty answer and a repeated symbol are refused silently and cost one row; a symbol that is
  // too long also prints a message and costs two. So "AB" on row 20 moves the next prompt to 22,
  // and the second "A" moves it to 23.
  Answer(18, AllelePrompt(1), "A");
  Answer(19, AllelePrompt(2), "");
  Answer(20, AllelePrompt(2), "AB");
  Answer(22, AllelePrompt(2), "A");
  EXPECT_TRUE(WaitForPrompt(23, AllelePrompt(2)));
  // Typed without ENTER, because accepting the last allele replaces this screen. The refusals can
  // be compared only while the answer is still pending; ENTER follows after the check.
  screen().Type("a");
  EXPECT_TRUE(ShowsScreen(16, {
                                  "Alleles:",
                                  "",
                                  "  Allele 1 ? A",
                                  "  Allele 2 ?",
                                  "  Allele 2 ? AB",
                                  kTooLong,
                                  "  Allele 2 ? A",
                                  "  Allele 2 ? a",
                              }));
  screen().Type("\r");
  // Upper and lower case are two alleles.
  Answer(kPopulationRow, kPopulationPrompt, "");
  EXPECT_TRUE(ShowsScreen(kGenotypeTitleRow, {kPercentagesTitle, "", "  A/A ?"}));
  Answer(kFirstGenotypeRow, GenotypePrompt("A/A"), "36");
  EXPECT_TRUE(WaitForPrompt(kFirstGenotypeRow + 1, GenotypePrompt("A/a")));
}

TEST_F(DialogueTest, SlashAndHyphenAreRefusedAsAlleleSymbols) {
  Start();
  DescribeStudy({});
  // Each reserved symbol takes two rows, one for the answer and one for the message: 18 and 19,
  // then 20 and 21. Genotypes are written with "/" and "-", but "+" and digits are ordinary
  // symbols.
  Answer(18, AllelePrompt(1), "/");
  Answer(20, AllelePrompt(1), "-");
  Answer(22, AllelePrompt(1), "+");
  Answer(23, AllelePrompt(2), "-");
  EXPECT_TRUE(WaitForPrompt(25, AllelePrompt(2)));
  screen().Type("1");
  EXPECT_TRUE(ShowsScreen(18, {
                                  "  Allele 1 ? /",
                                  kReserved,
                                  "  Allele 1 ? -",
                                  kReserved,
                                  "  Allele 1 ? +",
                                  "  Allele 2 ? -",
                                  kReserved,
                                  "  Allele 2 ? 1",
                              }));
  screen().Type("\r");
  Answer(kPopulationRow, kPopulationPrompt, "");
  Answer(kFirstGenotypeRow, GenotypePrompt("+/+"), "25");
  Answer(kFirstGenotypeRow + 1, GenotypePrompt("+/1"), "50");
  // The last genotype is what the entries leave of 100: 100 - 25 - 50 = 25. It is printed with "="
  // instead of "?" because it is not asked.
  EXPECT_TRUE(ShowsRows(kFirstGenotypeRow + 2, {"  1/1 = 25"}));
}

TEST_F(DialogueTest, OnlyEnterAloneSelectsPercentages) {
  struct Case {
    std::vector<std::string> answers;
    std::string title;
  };
  // In each case only the last answer is accepted. 100 is the smallest size taken, as 99 is
  // refused, and 2147483647 is the largest; the value one above it is among the refused ones of
  // the next test.
  const Case cases[] = {
      {{""}, kPercentagesTitle},      {{"100"}, kCountsTitle},
      {{"2147483647"}, kCountsTitle}, {{"99", ""}, kPercentagesTitle},
      {{"   ", "250"}, kCountsTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("last population answer \"" + c.answers.back() + "\"");
    Start();
    DescribeStudy({});
    EnterAlleles({"A", "a"});
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      Answer(kPopulationRow + static_cast<int>(i), kPopulationPrompt, c.answers[i]);
      expected.push_back(TrimRight(kPopulationPrompt + c.answers[i]));
    }
    // The title stands on row 6 also when the first answer was taken on row 4.
    if (expected.size() == 1) expected.push_back("");
    expected.insert(expected.end(), {c.title, "", "  A/A ?"});
    EXPECT_TRUE(ShowsScreen(kPopulationRow, expected));
  }
}

// Refused population sizes fill the rows below the prompt; the genotype screen blanks rows 6
// to 45, or to the window's last row when the window is smaller, and writes from row 6.
TEST_F(DialogueTest, RefusedPopulationSizesAreBlankedByTheGenotypeScreen) {
  // The list is as long as the smaller window allows. Fifteen refusals from row 4 on put the
  // accepted prompt on row 19, one above the bottom of a 20-row window; more entries would push it
  // to the last row or beyond.
  const std::vector<std::string> refused = {
      "99",  "0",   "-250",  "abc",   "12.5",        "   ", "2147483648", "250 ",
      "$63", "+99", "100.0", "1,000", "-2147483648", "1e3", "99 ",
  };
  for (int rows : {25, 20}) {
    SCOPED_TRACE("window of " + std::to_string(rows) + " rows");
    Start(rows);
    DescribeStudy({});
    // Two alleles on a window of 20 rows: the allele prompts stay above its last row.
    EnterAlleles({"A", "a"});
    for (size_t i = 0; i < refused.size(); ++i) {
      Answer(kPopulationRow + static_cast<int>(i), kPopulationPrompt, refused[i]);
    }
    const int accepted_row = kPopulationRow + static_cast<int>(refused.size());
    EXPECT_TRUE(WaitForPrompt(accepted_row, kPopulationPrompt));
    // ENTER is held back so that the refused answers can be compared before the genotype screen
    // blanks them. The leading blanks are part of an accepted answer.
    screen().Type("  250");
    std::vector<std::string> before_blanking = {kProgramTitle, kProgramUnderline, ""};
    for (const std::string& answer : refused) {
      before_blanking.push_back(TrimRight(kPopulationPrompt + answer));
    }
    before_blanking.push_back(std::string(kPopulationPrompt) + "  250");
    EXPECT_TRUE(ShowsScreen(1, before_blanking));

    screen().Type("\r");
    EXPECT_TRUE(WaitForPrompt(kFirstGenotypeRow, GenotypePrompt("A/A")));
    // The first two refused answers stay on rows 4 and 5 because blanking starts at row 6. The
    // accepted answer stood on row 19 and is gone.
    EXPECT_TRUE(ShowsScreen(1, {
                                   kProgramTitle,
                                   kProgramUnderline,
                                   "",
                                   "Population size (ENTER = 100%) ? 99",
                                   "Population size (ENTER = 100%) ? 0",
                                   kCountsTitle,
                                   "",
                                   "  A/A ?",
                               }));
    Answer(8, GenotypePrompt("A/A"), "90");
    Answer(9, GenotypePrompt("A/a"), "60");
    EXPECT_TRUE(WaitForPrompt(12, kConfirmPrompt));
    EXPECT_TRUE(ShowsScreen(6, {kCountsTitle, "", "  A/A ? 90", "  A/a ? 60", "  a/a = 100", "",
                                TrimRight(kConfirmPrompt)}));
    Answer(12, kConfirmPrompt, "");
    // Each person carries two alleles, so the share of A is (2 * 90 + 60) / (2 * 250) = 240 / 500
    // = 0.48. The size of 250 shows that the accepted answer is used and none of the refused ones.
    EXPECT_TRUE(ShowsRows(
        4, {"Studied population size = 250.", "", "Allele frequencies: A: 0.48000, a: 0.52000."}));
  }
}

TEST_F(DialogueTest, CountScreenRoundsAndDeducesTheLastGenotype) {
  Start();
  ReachGenotypeScreen({});
  Answer(8, GenotypePrompt("A/A"), "36.4");
  // The notice about rounding 36.4 to 36 takes row 9, so the second genotype is asked on row 10.
  // The last count uses the rounded value: 100 - 36 - 48 = 16.
  Answer(10, GenotypePrompt("A/a"), "48");
  EXPECT_TRUE(WaitForPrompt(13, kConfirmPrompt));
  screen().Type("y");
  EXPECT_TRUE(ShowsScreen(1, {
                                 kProgramTitle,
                                 kProgramUnderline,
                                 "",
                                 "Population size (ENTER = 100%) ? 100",
                                 "",
                                 kCountsTitle,
                                 "",
                                 "  A/A ? 36.4",
                                 "  value rounded to 36",
                                 "  A/a ? 48",
                                 "  a/a = 16",
                                 "",
                                 "Are these numbers correct (y/n) ? y",
                             }));
  screen().Type("\r");
  WaitForReport("");
  EXPECT_TRUE(ShowsRows(6, {"Allele frequencies: A: 0.60000, a: 0.40000."}));
}

TEST_F(DialogueTest, SumAboveThePopulationShowsTheErrorAndAsksEverythingAgain) {
  Start();
  ReachGenotypeScreen({});
  Answer(8, GenotypePrompt("A/A"), "60");
  Answer(9, GenotypePrompt("A/a"), "50");
  // No last genotype is shown when the sum is too large, since 100 - 110 would be negative. An
  // empty row follows the entries directly, the error is on row 11 and the prompt on row 13.
  EXPECT_TRUE(WaitForPrompt(13, kReinputPrompt));
  EXPECT_TRUE(ShowsScreen(6, {
                                 kCountsTitle,
                                 "",
                                 "  A/A ? 60",
                                 "  A/a ? 50",
                                 "",
                                 "Invalid data: Sum of genotype counts (110) > 100!",
                                 "",
                                 TrimRight(kReinputPrompt),
                             }));
  // What is typed before ENTER is not taken as an answer.
  screen().Type("36\r");
  EXPECT_TRUE(WaitForPrompt(8, GenotypePrompt("A/A")));
  // Only the genotype part starts again: the population answer above it stays, and neither the old
  // entries nor the typed "36" remain.
  EXPECT_TRUE(
      ShowsScreen(1, {kProgramTitle, kProgramUnderline, "", "Population size (ENTER = 100%) ? 100",
                      "", kCountsTitle, "", "  A/A ?"}));
  Answer(8, GenotypePrompt("A/A"), "36");
  Answer(9, GenotypePrompt("A/a"), "48");
  Answer(12, kConfirmPrompt, "");
  WaitForReport("");
  EXPECT_TRUE(ShowsRows(6, {"Allele frequencies: A: 0.60000, a: 0.40000."}));
}

TEST_F(DialogueTest, XLinkedPercentagesAskTheMaleGenotypes) {
  Start();
  ReachGenotypeScreen({.linkage = "y", .population = ""});
  Answer(8, GenotypePrompt("A/-"), "33.3");
  EXPECT_TRUE(WaitForPrompt(11, kConfirmPrompt));
  // A deduced percentage that is not whole is shown with two decimals, 100 - 33.3 = 66.70, while
  // typed values stay as entered. With one asked genotype the confirmation is on row 11.
  EXPECT_TRUE(ShowsScreen(6, {kMalePercentagesTitle, "", "  A/- ? 33.3", "  a/- = 66.70", "",
                              TrimRight(kConfirmPrompt)}));
  screen().Type("\r");
  WaitForReport("y");
  EXPECT_TRUE(ShowsRows(4, {"Allele frequencies: A: 0.33300, a: 0.66700.", ""}));
  DrawPunnettSquares("y");
}

// Count mode rounds an entry that is not whole to the nearest whole number, halves to the
// even one, and says so; the value stored is the one shown.
TEST_F(DialogueTest, CountEntriesAreRoundedHalfToEven) {
  struct Case {
    std::string first;
    std::string second;
    std::string notice;  // empty: no notice
    std::string last;
    std::string frequencies;
  };
  // 2.5 goes down to 2 and 3.5 up to 4, which tells rounding to even from rounding halves up. 99.5
  // becomes 100 and leaves 0 for the last genotype. "7.0" and "-0" are whole, so no notice
  // appears.
  const Case cases[] = {
      {"2.5", "0", "2", "98", "A: 0.02000, a: 0.98000."},
      {"3.5", "0", "4", "96", "A: 0.04000, a: 0.96000."},
      {"0.4", "0", "0", "100", "A: 0.00000, a: 1.00000."},
      {"99.5", "0", "100", "0", "A: 1.00000, a: 0.00000."},
      {"7", "0", "", "93", "A: 0.07000, a: 0.93000."},
      {"7.0", "0", "", "93", "A: 0.07000, a: 0.93000."},
      {"-0", "-0", "", "100", "A: 0.00000, a: 1.00000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("A/A ? " + c.first + ", A/a ? " + c.second);
    Start();
    ReachGenotypeScreen({});
    Answer(8, GenotypePrompt("A/A"), c.first);
    std::vector<std::string> expected = {"  A/A ? " + c.first};
    if (!c.notice.empty()) expected.push_back("  value rounded to " + c.notice);
    // Row 9 without a notice, row 10 with one. The deduced value, an empty row and the
    // confirmation follow, hence the offset of three below.
    const int second_row = 8 + static_cast<int>(expected.size());
    Answer(second_row, GenotypePrompt("A/a"), c.second);
    expected.insert(expected.end(),
                    {"  A/a ? " + c.second, "  a/a = " + c.last, "", TrimRight(kConfirmPrompt)});
    EXPECT_TRUE(WaitForPrompt(second_row + 3, kConfirmPrompt));
    EXPECT_TRUE(ShowsScreen(8, expected));
    screen().Type("\r");
    WaitForReport("");
    EXPECT_TRUE(ShowsRows(6, {"Allele frequencies: " + c.frequencies}));
  }
}

// A negative zero is taken as plain 0: the male genotype is the allele's frequency, so a
// sign kept there would be shown.
TEST_F(DialogueTest, NegativeZeroEntryIsZero) {
  for (std::string population : {"100", ""}) {
    SCOPED_TRACE("population answer \"" + population + "\"");
    Start();
    ReachGenotypeScreen({.linkage = "y", .population = population});
    Answer(8, GenotypePrompt("A/-"), "-0");
    EXPECT_TRUE(WaitForPrompt(11, kConfirmPrompt));
    // The echo keeps the sign because it is what was typed; the deduced value comes from the
    // stored one.
    EXPECT_TRUE(ShowsRows(8, {"  A/- ? -0", "  a/- = 100"}));
    screen().Type("\r");
    WaitForReport("y");
    EXPECT_TRUE(
        ShowsRows(population.empty() ? 4 : 6, {"Allele frequencies: A: 0.00000, a: 1.00000."}));
    EXPECT_TRUE(screen().WaitForText("  Genotype A/-  0.00000"));
  }
}

// Percentages keep their fractions; entries that add up to 100 on paper pass the sum check
// although their binary sum may miss it by a hair, and a last value that close to a whole
// number is that number.
TEST_F(DialogueTest, PercentagesDeduceTheLastValue) {
  struct Case {
    std::string linkage;
    std::vector<std::string> alleles;
    std::vector<Entry> entries;
    std::string last;
  };
  // Two alleles give three genotypes, two of them asked; four alleles of an X-linked trait give
  // four male genotypes, three of them asked. Whole results are printed without decimals, others
  // with two. The X-linked entries add up to 100 on paper, for example 0.7 + 83.4 + 15.9, so 0
  // must be left.
  const Case cases[] = {
      {"", {"A", "a"}, {{"A/A", "33.3"}, {"A/a", "33.3"}}, "  a/a = 33.40"},
      {"", {"A", "a"}, {{"A/A", "25"}, {"A/a", "25"}}, "  a/a = 50"},
      {"", {"A", "a"}, {{"A/A", "0.7"}, {"A/a", "83.4"}}, "  a/a = 15.90"},
      {"", {"A", "a"}, {{"A/A", "0.1"}, {"A/a", "0.2"}}, "  a/a = 99.70"},
      {"", {"A", "a"}, {{"A/A", "50"}, {"A/a", "50"}}, "  a/a = 0"},
      {"y", {"A", "B", "C", "D"}, {{"A/-", "0.7"}, {"B/-", "83.4"}, {"C/-", "15.9"}}, "  D/- = 0"},
      {"y", {"A", "B", "C", "D"}, {{"A/-", "0.1"}, {"B/-", "64.1"}, {"C/-", "35.8"}}, "  D/- = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    Start();
    ReachGenotypeScreen({.linkage = c.linkage, .alleles = c.alleles, .population = ""});
    EnterGenotypes(c.entries);
    const int last_row = kFirstGenotypeRow + static_cast<int>(c.entries.size());
    EXPECT_TRUE(WaitForPrompt(last_row + 2, kConfirmPrompt));
    EXPECT_TRUE(ShowsScreen(last_row, {c.last, "", TrimRight(kConfirmPrompt)}));
  }
}

TEST_F(DialogueTest, PercentageSumAboveHundredShowsTheRoundedSum) {
  Start();
  ReachGenotypeScreen({.population = ""});
  Answer(8, GenotypePrompt("A/A"), "50.2");
  Answer(9, GenotypePrompt("A/a"), "50.2");
  EXPECT_TRUE(WaitForPrompt(13, kReinputPrompt));
  // The check uses the exact sum, 100.4, but the message prints it rounded to a whole number, so
  // it reads "(100) > 100".
  EXPECT_TRUE(ShowsScreen(6, {kPercentagesTitle, "", "  A/A ? 50.2", "  A/a ? 50.2", "",
                              "Invalid data: Sum of genotype percentages (100) > 100!", "",
                              TrimRight(kReinputPrompt)}));
}

// Entries that the counting cannot work with are asked again, silently, on the next row.
TEST_F(DialogueTest, UnusableGenotypeEntriesAreAskedAgain) {
  // "-0.4" is refused although it would round to zero, so the sign counts before rounding. "inf"
  // and "nan" are spellings that number parsing may accept, and 1e16 lies above the largest entry
  // taken.
  const std::vector<std::string> refused = {"",    "abc",   "-1",   "-0.4", "inf", "-inf",
                                            "nan", "1e300", "1e16", "5 ",   "1,5"};
  Start();
  ReachGenotypeScreen({});
  for (size_t i = 0; i < refused.size(); ++i) {
    Answer(8 + static_cast<int>(i), GenotypePrompt("A/A"), refused[i]);
  }
  const int accepted_row = 8 + static_cast<int>(refused.size());
  // 2^53 is the largest entry taken; it fails only the sum check.
  Answer(accepted_row, GenotypePrompt("A/A"), "9007199254740992");
  Answer(accepted_row + 1, GenotypePrompt("A/a"), "0");
  // Two entries, an empty row, the error and another empty row precede the prompt. With eleven
  // refusals the accepted entry is on row 19 and this prompt on row 24, so the whole exchange
  // still fits into 25 rows.
  EXPECT_TRUE(WaitForPrompt(accepted_row + 5, kReinputPrompt));
  std::vector<std::string> expected;
  for (const std::string& answer : refused) expected.push_back(TrimRight("  A/A ? " + answer));
  expected.insert(expected.end(), {"  A/A ? 9007199254740992", "  A/a ? 0", "",
                                   "Invalid data: Sum of genotype counts (9007199254740992) > 100!",
                                   "", TrimRight(kReinputPrompt)});
  EXPECT_TRUE(ShowsScreen(8, expected));
}

TEST_F(DialogueTest, OneAlleleAsksNoValue) {
  struct Case {
    std::string linkage;
    std::string population;
    std::string title;
    std::string only_genotype;
  };
  // The single genotype is also the last one, so it is deduced with nothing subtracted: the whole
  // population in count mode, 100 in percentage mode.
  const Case cases[] = {
      {"", "250", kCountsTitle, "  A/A = 250"},
      {"", "", kPercentagesTitle, "  A/A = 100"},
      {"y", "", kMalePercentagesTitle, "  A/- = 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.only_genotype);
    Start();
    ReachGenotypeScreen({.linkage = c.linkage, .alleles = {"A"}, .population = c.population});
    EXPECT_TRUE(WaitForPrompt(10, kConfirmPrompt));
    EXPECT_TRUE(ShowsScreen(6, {c.title, "", c.only_genotype, "", TrimRight(kConfirmPrompt)}));
    screen().Type("\r");
    WaitForReport(c.linkage);
    EXPECT_TRUE(ShowsRows(c.population.empty() ? 4 : 6, {"Allele frequencies: A: 1.00000."}));
  }
}

TEST_F(DialogueTest, ConfirmationTakesOneLetterOrEnter) {
  Start();
  ReachGenotypeScreen({});
  EnterGenotypes({{"A/A", "36"}, {"A/a", "48"}});
  Answer(12, kConfirmPrompt, "yes");
  Answer(13, kConfirmPrompt, " y");
  Answer(14, kConfirmPrompt, " ");
  EXPECT_TRUE(WaitForPrompt(15, kConfirmPrompt));
  // The answer " " leaves a row that looks the same as the pending prompt below it once trailing
  // blanks are dropped, so rows 14 and 15 read alike.
  EXPECT_TRUE(ShowsScreen(10, {"  a/a = 16", "", "Are these numbers correct (y/n) ? yes",
                               "Are these numbers correct (y/n) ?  y", TrimRight(kConfirmPrompt),
                               TrimRight(kConfirmPrompt)}));

  // "n" asks every value again on a blanked screen.
  Answer(15, kConfirmPrompt, "n");
  EXPECT_TRUE(WaitForPrompt(8, GenotypePrompt("A/A")));
  EXPECT_TRUE(
      ShowsScreen(4, {"Population size (ENTER = 100%) ? 100", "", kCountsTitle, "", "  A/A ?"}));
  EnterGenotypes({{"A/A", "50"}, {"A/a", "20"}});
  EXPECT_TRUE(WaitForPrompt(12, kConfirmPrompt));
  // The value 30 shows that the new entries were used, 100 - 50 - 20; the first ones gave 16. The
  // allele frequencies cannot show it, as both sets give A a share of 0.6.
  EXPECT_TRUE(ShowsRows(10, {"  a/a = 30"}));
  screen().Type("\r");
  WaitForReport("");
  EXPECT_TRUE(ShowsRows(6, {"Allele frequencies: A: 0.60000, a: 0.40000."}));
}

TEST_F(DialogueTest, ReportShowsThePopulationOnlyInCountMode) {
  RunToReport({}, {{"A/A", "36"}, {"A/a", "48"}});
  EXPECT_TRUE(ShowsScreen(1, TypicalReport({
                                 "Sample species, sample trait.",
                                 "=============================",
                                 "",
                                 "Studied population size = 100.",
                                 "",
                             })));
  DrawPunnettSquares("");
  EXPECT_TRUE(ShowsRows(1, {"Sample species, sample trait.", "============================="}));
  // Escape at the final prompt ends the program with exit code 0. Another key, such as the "x" in
  // the restart test, begins a new analysis instead.
  screen().Type("\x1b");
  EXPECT_EQ(screen().WaitForExit(), ExitStatus::Code(0));

  RunToReport({.population = ""}, {{"A/A", "36"}, {"A/a", "48"}});
  EXPECT_TRUE(ShowsRows(
      3, {"", "Allele frequencies: A: 0.60000, a: 0.40000.", "", "Equilibrium freqencies:"}));
}

// The second analysis starts from nothing: the defaults apply again and only its own alleles
// are named.
TEST_F(DialogueTest, RestartWithFewerAllelesShowsOnlyTheNewOnes) {
  Start();
  ReachGenotypeScreen(
      {.species = "Fly", .trait = "wing", .details = "lab", .alleles = {"X", "Y", "Z"}});
  // Three alleles give six genotypes, of which five are asked on rows 8 to 12. The sixth is
  // deduced on row 13 as 100 - 80 = 20, which puts the confirmation on row 15.
  EnterGenotypes({{"X/X", "10"}, {"X/Y", "20"}, {"X/Z", "10"}, {"Y/Y", "20"}, {"Y/Z", "20"}});
  Answer(15, kConfirmPrompt, "");
  WaitForReport("");
  EXPECT_TRUE(ShowsRows(1, {"Fly, wing (lab)."}));
  DrawPunnettSquares("");
  screen().Type("x");

  // There is no Start here: the same run goes on, so anything kept from the first analysis could
  // show up in the second.
  EXPECT_TRUE(WaitForPrompt(kSpeciesRow, kSpeciesPrompt));
  std::vector<std::string> introduction = kIntroduction;
  introduction.push_back(TrimRight(kSpeciesPrompt));
  EXPECT_TRUE(ShowsScreen(1, introduction));
  ReachGenotypeScreen({.population = ""});
  EnterGenotypes({{"A/A", "36"}, {"A/a", "48"}});
  EXPECT_TRUE(WaitForPrompt(12, kConfirmPrompt));
  EXPECT_TRUE(ShowsScreen(
      1, {kProgramTitle, kProgramUnderline, "", TrimRight(kPopulationPrompt), "", kPercentagesTitle,
          "", "  A/A ? 36", "  A/a ? 48", "  a/a = 16", "", TrimRight(kConfirmPrompt)}));
  screen().Type("\r");
  WaitForReport("");
  // The expected shares follow from the allele frequencies: 0.6 * 0.6 = 0.36, 2 * 0.6 * 0.4 = 0.48
  // and 0.4 * 0.4 = 0.16. The two empty rows at the end show that no genotype of the earlier
  // three-allele analysis follows the third line.
  EXPECT_TRUE(ShowsRows(1, {"Sample species, sample trait.", "=============================", "",
                            "Allele frequencies: A: 0.60000, a: 0.40000.", "",
                            "Equilibrium freqencies:", "", "  Genotype A/A  0.36000",
                            "  Genotype A/a  0.48000", "  Genotype a/a  0.16000", "", ""}));
}

}  // namespace
}  // namespace hwtest
