// The analysis of --evolve in whole dialogues run in-process: the questions of the forces with
// their defaults and refusals, what a trait of one allele and an X-linked trait are asked, and
// the screens of a run from the table to the Punnett squares.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "support/dialogue_script.h"
#include "support/dialogue_session.h"

namespace hwtest {
namespace {

// Builds the options inside the lambda, so the program can run later without referring to anything
// in this function.
DialogueSession::Program EvolveProgram() {
  return [](Console& console) {
    ProgramOptions options;
    options.evolve = true;
    RunProgram(console, options);
  };
}

// The prompt texts are compared as whole literals, defaults included, so a changed default or
// wording must be changed here too. The two mutation prompts name the alleles A and a and so fit
// only dialogues that enter those names, as Describe does.
constexpr char kMutationForth[] = "Rate of mutation of A to a a generation (ENTER = 0) ? ";
constexpr char kMutationBack[] = "Rate of mutation of a to A a generation (ENTER = 0) ? ";
constexpr char kMigration[] = "Rate of migration, the migrants' share a generation (ENTER = 0) ? ";
constexpr char kInbreeding[] = "Coefficient of inbreeding F of the matings (ENTER = 0) ? ";
constexpr char kSelfing[] = "Share of selfing among the matings (ENTER = 0) ? ";
constexpr char kDrift[] = "Drift: population size N (ENTER = infinite) ? ";
constexpr char kReplicates[] = "Number of replicate populations (ENTER = 10) ? ";
constexpr char kSeed[] = "Random seed of the draws (ENTER = 1) ? ";
constexpr char kGenerations[] = "Number of generations (ENTER = 100) ? ";

// Being void, it can use ASSERT_TRUE, but a failed assertion returns from this helper only: the
// calling test goes on and fails again at a later step. The first failure reported is the one to
// read.
void Describe(DialogueSession& session, const std::string& alleles, const std::string& linkage) {
  ASSERT_TRUE(Answer(session, kSpeciesPrompt, "Fly"));
  ASSERT_TRUE(Answer(session, kTraitPrompt, "wing"));
  ASSERT_TRUE(Answer(session, kDetailsPrompt, ""));
  ASSERT_TRUE(Answer(session, kAllelesPrompt, alleles));
  ASSERT_TRUE(Answer(session, kLinkagePrompt, linkage));
  ASSERT_TRUE(Answer(session, AllelePrompt(1), "A"));
  // With one allele the program asks for no second name, so the answer is given only for "2".
  if (alleles == "2") {
    ASSERT_TRUE(Answer(session, AllelePrompt(2), "a"));
  }
}

// A refused answer: its reason on the next row, then the question again.
void Refused(DialogueSession& session, const std::string& prompt, const std::string& answer,
             const std::string& reason) {
  ASSERT_TRUE(Answer(session, prompt, answer));
  ASSERT_TRUE(WaitForPrompt(session, prompt));
  // Rows are counted back from the cursor, which stands on the repeated question, so the check
  // works at any height of the screen. It needs the question with its answer, and the reason, to
  // take one row each.
  EXPECT_EQ(session.Row(session.Cursor().row - 1), reason) << session.Dump();
  EXPECT_EQ(session.Row(session.Cursor().row - 2), TrimRight(prompt + answer));
}

// The lethal recessive from q = 0.1 (81, 18, 1 of 100): every refusal of the forces, then
// q = 0.01 after 90 generations on the table, and the pages in turn to the squares.
TEST(EvolutionAnalysisTest, ALethalRecessiveFromTheQuestionsToTheSquares) {
  DialogueSession session(EvolveProgram());
  ASSERT_TRUE(session.WaitForText("Following the genotype and allele frequencies"));
  Describe(session, "2", "n");
  ASSERT_TRUE(Answer(session, kPopulationPrompt, "100"));
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/A"), "81"));
  // The a/a count is not typed: it is the remainder, 100 - 81 - 18 = 1. That gives q = (18 + 2 x
  // 1) / 200 = 0.1.
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/a"), "18"));
  ASSERT_TRUE(Answer(session, kConfirmPrompt, "y"));
  ASSERT_TRUE(session.WaitForText("Fitness: each genotype's chance to survive and breed"));
  Refused(session, "Fitness of A/A (ENTER = 1) ? ", "-1",
          "  Please, type a fitness of 0 or more, such as 0.9.");
  ASSERT_TRUE(Answer(session, "Fitness of A/A (ENTER = 1) ? ", ""));
  ASSERT_TRUE(Answer(session, "Fitness of A/a (ENTER = 1) ? ", "1"));
  // A fitness of 0 is accepted here, as the other genotypes keep theirs at 1. Mean fitness at the
  // start is then 0.81 + 0.18 + 0 x 0.01 = 0.99, the w-bar of row 7.
  ASSERT_TRUE(Answer(session, "Fitness of a/a (ENTER = 1) ? ", "0"));
  Refused(session, kMutationForth, "2",
          "  Please, type a rate from 0 to 1: 0.00001, 1e-5, 1/100000 or 0.001%.");
  ASSERT_TRUE(Answer(session, kMutationForth, ""));
  ASSERT_TRUE(Answer(session, kMutationBack, ""));
  ASSERT_TRUE(Answer(session, kMigration, ""));
  // The lower bound depends on the sample: the share of a/a, q^2 + Fpq, may not fall below 0, so F
  // is at least -q/p = -0.1 / 0.9 = -0.11111.
  Refused(session, kInbreeding, "2",
          "  Please, give F from -0.11111 to 1 for these allele frequencies.");
  ASSERT_TRUE(Answer(session, kInbreeding, ""));
  ASSERT_TRUE(Answer(session, kSelfing, ""));
  Refused(session, kDrift, "0",
          "  Please, type N as a whole number from 1 to 1000000000, or ENTER alone.");
  // ENTER keeps the population infinite, so neither the replicates nor the seed is asked and the
  // generations come next.
  ASSERT_TRUE(Answer(session, kDrift, ""));
  // One above the upper limit, to test the bound itself.
  Refused(session, kGenerations, "100001",
          "  Please, type a whole number of generations from 1 to 100000.");
  ASSERT_TRUE(Answer(session, kGenerations, ""));

  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for page 2 of the table"));
  EXPECT_EQ(session.Row(1), "Fly, wing.") << session.Dump();
  EXPECT_EQ(session.Row(6), "Generation     A/A     A/a     a/a       a    change   w-bar");
  EXPECT_EQ(session.Row(7), "         0 0.81000 0.18000 0.01000 0.10000           0.99000");
  session.Type("\r");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for the plot, B for the table"));
  // q after 90 generations is 0.1 / (1 + 90 x 0.1) = 0.01, which gives the genotypes 0.9801,
  // 0.0198 and 0.0001.
  EXPECT_TRUE(session.WaitForText("        90 0.98010 0.01980 0.00010 0.01000"));
  session.Type("b");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for page 2 of the table"));
  // The x means nothing on this page and must be passed over; the first ENTER then opens page 2
  // and the second the plot.
  session.Type("x\r\r");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for the working, B for page 2 of the table"));
  EXPECT_TRUE(session.WaitForText("Thick line: the infinite population."));
  session.Type("\r");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for where it goes, B for the plot"));
  session.Type("\r");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER to draw the Punnett Square, B for the working"));
  EXPECT_TRUE(session.WaitForText("A lethal recessive: q_t = q_0 / (1 + t q_0)"));
  // An empty column 80 on every row shows that no line of this page reaches the edge of the
  // window, where it could wrap.
  for (int row = 1; row <= session.rows(); ++row) EXPECT_TRUE(session.Cell(80, row).empty());
  session.Type("\r");
  // The a/a square is q^2 = 0.00909^2 = 0.0000826, shown as 0.00008.
  ASSERT_TRUE(WaitForPrompt(session, kFinalPrompt));
  // The squares of generation 100: q = 0.1 / 11.
  EXPECT_TRUE(session.WaitForText("0.00008"));
  session.Type("\x1b");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

// One allele has no forces: only the generations are asked.
TEST(EvolutionAnalysisTest, OneAlleleIsAskedOnlyTheGenerations) {
  DialogueSession session(EvolveProgram());
  Describe(session, "1", "n");
  ASSERT_TRUE(Answer(session, kPopulationPrompt, "10"));
  // The confirmation follows the population size directly: with one allele everyone is A/A, so
  // there is no count to ask.
  ASSERT_TRUE(Answer(session, kConfirmPrompt, "y"));
  ASSERT_TRUE(Answer(session, kGenerations, "3"));
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for the plot"));
  EXPECT_EQ(session.Row(6), "Generation     A/A       A    change   w-bar") << session.Dump();
}

// An X-linked trait: the males, then the females of other frequencies, the fitness of each
// sex, drift of N of each sex, no question of the matings; the sexes' approach on the table.
TEST(EvolutionAnalysisTest, XLinkedAsksBothSexesAndNoMatings) {
  DialogueSession session(EvolveProgram());
  Describe(session, "2", "y");
  ASSERT_TRUE(Answer(session, kPopulationPrompt, "10"));
  // No male carries A, so all ten are a/-, while the females below are all A/A. The sexes start at
  // opposite frequencies of a, 1 and 0.
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/-"), "0"));
  ASSERT_TRUE(Answer(session, kConfirmPrompt, "y"));
  ASSERT_TRUE(Answer(session, "Female population size (ENTER = 100%) ? ", "10"));
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/A"), "10"));
  ASSERT_TRUE(Answer(session, GenotypePrompt("A/a"), "0"));
  ASSERT_TRUE(Answer(session, kConfirmPrompt, "y"));
  ASSERT_TRUE(Answer(session, "Fitness of female A/A (ENTER = 1) ? ", ""));
  ASSERT_TRUE(Answer(session, "Fitness of female A/a (ENTER = 1) ? ", ""));
  ASSERT_TRUE(Answer(session, "Fitness of female a/a (ENTER = 1) ? ", ""));
  ASSERT_TRUE(Answer(session, "Fitness of male A/- (ENTER = 1) ? ", "0"));
  // A fitness of 0 was accepted for A/-, but a second 0 would leave no male alive. The females'
  // fitnesses of 1 do not prevent the refusal, so each sex needs a survivor of its own.
  Refused(session, "Fitness of male a/- (ENTER = 1) ? ", "0",
          "  Please, give some genotype a fitness above 0: none would survive.");
  ASSERT_TRUE(Answer(session, "Fitness of male a/- (ENTER = 1) ? ", ""));
  // Every son of generation 1 is A/-, of fitness 0: the population dies out there.
  ASSERT_TRUE(Answer(session, kMutationForth, ""));
  ASSERT_TRUE(Answer(session, kMutationBack, ""));
  ASSERT_TRUE(Answer(session, kMigration, ""));
  // This question follows migration at once, without inbreeding or selfing. A finite N then brings
  // the questions of replicates and seed.
  ASSERT_TRUE(Answer(session, "Drift: population size N of each sex (ENTER = infinite) ? ", "20"));
  ASSERT_TRUE(Answer(session, kReplicates, ""));
  ASSERT_TRUE(Answer(session, kSeed, ""));
  ASSERT_TRUE(Answer(session, kGenerations, "4"));
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for the plot"));
  EXPECT_EQ(session.Row(6), "            Females                                 Males")
      << session.Dump();
  EXPECT_EQ(session.Row(8), "         0 1.00000 0.00000 0.00000 0.00000 1.00000 1.00000 1.00000");
  // Daughters take A from the mother and a from the father, so all are A/a and a stands at 0.5.
  // Sons take their only allele from the mother, so a is 0 among them and their mean fitness is 0.
  EXPECT_EQ(session.Row(9),
            "         1 0.00000 1.00000 0.00000 0.50000 1.00000 0.00000 0.00000  +0.50000");
  // The sentence takes the row where generation 2 would stand, although 4 generations were asked
  // for.
  EXPECT_EQ(session.Row(10),
            "No zygote of generation 1 survives selection: the population dies out.");
}

}  // namespace
}  // namespace hwtest

namespace hwtest {
namespace {

// Under --test, G on the test screen shows the generations of random mating from the counts,
// and B leads back.
TEST(EvolutionAnalysisTest, GOnTheTestScreenShowsTheGenerations) {
  DialogueSession session([](Console& console) {
    ProgramOptions options;
    options.test_equilibrium = true;
    RunProgram(console, options);
  });
  ASSERT_TRUE(EnterAnalysis(
      session, {.alleles = {"A", "B"}, .population = "100", .counts = {"45", "30"}, .test = true}));
  ASSERT_TRUE(ShowTest(session, /*x_linked=*/false));
  session.Type("g");
  ASSERT_TRUE(WaitForPrompt(session, "Hit ENTER for page 2, B for the test screen"));
  EXPECT_EQ(session.Row(6), "Generation     A/A     A/B     B/B       B    change   w-bar");
  // Generation 0 is the sample as counted, with B/B = 100 - 45 - 30 = 25 and B = (30 + 2 x 25) /
  // 200 = 0.4.
  EXPECT_EQ(session.Row(7), "         0 0.45000 0.30000 0.25000 0.40000           1.00000");
  // One round of random mating gives 0.6^2, 2 x 0.6 x 0.4 and 0.4^2. With no forces B stays at
  // 0.4, so the change is 0.
  EXPECT_EQ(session.Row(8), "         1 0.36000 0.48000 0.16000 0.40000         0 1.00000");
  session.Type("\r");
  ASSERT_TRUE(WaitForPrompt(
      session, "Hit ENTER to draw the Punnett Square, B for page 1, T for the test screen"));
  EXPECT_EQ(session.Row(4), "Frequency of B over 20 generations");
  // T returns to the test screen straight from page 2, where B would lead to page 1.
  session.Type("t");
  ASSERT_TRUE(WaitForPrompt(session, TestScreenPrompt(false)));
}

}  // namespace
}  // namespace hwtest
