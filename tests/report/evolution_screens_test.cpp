// The screens of a run of generations as values: every page within the body's rows and 79
// cells for every kind of trait and every force, the generations the table lists, the plot's
// strokes and words, and the figures the working and the destination show.
#include "report/evolution_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/genotypes.h"
#include "genetics/pair_order.h"
#include "report/evolution_navigation.h"
#include "report/fit_screen.h"
#include "report/test_screens.h"

namespace {

// Builds the figures the screens read, from allele frequencies alone: the genotype lists come
// first, then a starting population, then the run and its destination. The frequencies must hold
// at least one entry per allele and sum to 1, or the starting pairs would not sum to 1 either.
EvolutionFigures FiguresOf(Inheritance inheritance, int alleles, const Forces& forces,
                           const std::vector<double>& frequencies) {
  EvolutionFigures figures;
  figures.trait = {inheritance, alleles};
  const char symbols[] = {'A', 'B', 'C', 'D', 'E'};
  for (int i = 1; i <= alleles; ++i) figures.alleles[i] = std::string(1, symbols[i - 1]);
  int observed = 0;
  int pairs = 0;
  BuildGenotypeLists(figures.alleles, alleles, inheritance == Inheritance::kXLinked ? 'X' : 'N',
                     figures.males, figures.pairs, observed, pairs);
  Population start;
  // The pairs start in random-mating proportions. A heterozygote counts twice because either
  // parent can give either allele: {0.5, 0.5} gives 0.25, 0.5 and 0.25.
  ForEachPair(alleles, [&](int position, int i, int j) {
    const double p = frequencies[static_cast<std::size_t>(i - 1)];
    const double q = frequencies[static_cast<std::size_t>(j - 1)];
    start.pairs[position] = i == j ? p * q : 2 * p * q;
  });
  for (int i = 1; i <= alleles; ++i) {
    // The males take the frequencies in reverse order, so that on the X the sexes start apart
    // unless the frequencies are symmetric: {1, 0} makes the females all A and the males all B.
    // The autosomal expectations below follow from the pairs alone.
    start.males[i] = frequencies[static_cast<std::size_t>(alleles - i)];
  }
  figures.forces = forces;
  // The run has to come before the destination, which takes it as an argument.
  figures.run = Evolve(figures.trait, start, forces, kPlotSpans);
  figures.destination = WhereItGoes(figures.trait, forces, figures.run);
  return figures;
}

std::vector<double> Even(int alleles) {
  std::vector<double> p(static_cast<std::size_t>(alleles), 1.0 / alleles);
  return p;
}

// Every force at once, with drift and the most generations.
Forces AllForces(int alleles, int generations) {
  Forces forces = NeutralForces();
  // Every genotype gets its own fitness, and all stay positive: with five alleles the fifteen
  // pairs run from 0.99 down to 0.85, and the males on the next line from 0.98 to 0.90.
  for (int g = 1; g <= PairCount(alleles); ++g) forces.fitness[g] = 1 - 0.01 * g;
  for (int i = 1; i <= alleles; ++i) forces.male_fitness[i] = 1 - 0.02 * i;
  // The two mutation rates run between a first and a second allele, so they are set only for a
  // trait of exactly two.
  forces.mutation_to_second = alleles == 2 ? 1e-5 : 0;
  forces.mutation_to_first = alleles == 2 ? 1e-6 : 0;
  forces.migration = 0.01;
  // Equal shares, so the migrants' frequencies sum to 1 for any number of alleles.
  for (int i = 1; i <= alleles; ++i) forces.migrant_frequencies[i] = 1.0 / alleles;
  forces.inbreeding = 0.0625;
  forces.population = 1000;
  forces.replicates = 10;
  forces.generations = generations;
  return forces;
}

// Gathers every page a run can show, so the size test covers the table, plot, working and
// destination with one loop. A new kind of page has to be added here to be checked.
std::vector<ScreenText> AllPages(const EvolutionFigures& figures, ChartStyle style) {
  std::vector<ScreenText> pages = GenerationTablePages(figures);
  pages.push_back(GenerationPlot(figures, style));
  for (const ScreenText& page : LifeCycleWorking(figures)) pages.push_back(page);
  pages.push_back(DestinationScreen(figures));
  return pages;
}

TEST(EvolutionScreens, EveryPageKeepsToTheBodyOfAn80By24Screen) {
  // With two alleles the pairs are numbered 1 for A/A, 2 for A/B and 3 for B/B, so here B/B dies
  // while mutation keeps supplying B.
  Forces lethal = NeutralForces();
  lethal.fitness[3] = 0;
  lethal.mutation_to_second = 1e-5;
  Forces advantage = NeutralForces();
  advantage.fitness[1] = 0.88;
  advantage.fitness[3] = 0.14;
  advantage.selfing = 0.5;
  // Used with the start {1, 0}, where every pair is A/A: none of them survives, and the pages must
  // still be composed for a mean fitness of 0 among the pairs.
  Forces dies = NeutralForces();
  dies.fitness[1] = 0;
  for (const Inheritance inheritance : {Inheritance::kAutosomal, Inheritance::kXLinked}) {
    for (int k = 1; k <= MaxAlleles; ++k) {
      // Generation numbers of one, three and five digits, to try the width of the columns and
      // sentences that print them.
      for (const int generations : {1, 100, 12345}) {
        std::vector<EvolutionFigures> cases = {
            FiguresOf(inheritance, k, AllForces(k, generations), Even(k)),
            FiguresOf(inheritance, k, NeutralForces(), Even(k))};
        // The special cases depend on position 3 being B/B, which holds only for two alleles; with
        // three, position 3 is A/C.
        if (k == 2) {
          cases.push_back(FiguresOf(inheritance, 2, lethal, {0.999999, 0.000001}));
          // The same lethal genotype without mutation, so nothing replaces the B alleles lost, run
          // for each of the lengths above.
          Forces lethal_alone = lethal;
          lethal_alone.mutation_to_second = 0;
          lethal_alone.generations = generations;
          cases.push_back(FiguresOf(inheritance, 2, lethal_alone, {0.999999, 0.000001}));
          cases.push_back(FiguresOf(inheritance, 2, advantage, {0.5, 0.5}));
          cases.push_back(FiguresOf(inheritance, 2, dies, {1, 0}));
        }
        for (const EvolutionFigures& figures : cases) {
          for (const ChartStyle style : {ChartStyle::kBraille, ChartStyle::kAscii}) {
            for (const ScreenText& page : AllPages(figures, style)) {
              EXPECT_LE(static_cast<int>(page.rows().size()), kEvolutionBodyRows)
                  << k << " " << generations << "\n"
                  << testing::PrintToString(page.Lines());
              for (const TextRow& row : page.rows()) {
                EXPECT_LE(row.Cells(), kEvolutionCells) << k << " " << generations << "\n"
                                                        << row.Shown();
              }
            }
          }
        }
      }
    }
  }
}

TEST(EvolutionScreens, TheTableListsEachDecadesSteps) {
  // The table lists 0 to 10 singly, then tens to 100, hundreds to 1000 and so on. The last
  // generation is listed even when it falls between steps, as 12 does here.
  EXPECT_EQ(TableGenerations(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(TableGenerations(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
  const std::vector<int> hundred = TableGenerations(100);
  // Eleven rows for 0 to 10 and nine for 20, 30, ... 100 make 20, which puts generation 20 at
  // index 11.
  EXPECT_EQ(hundred.size(), 20u);
  EXPECT_EQ(hundred[11], 20);
  EXPECT_EQ(hundred.back(), 100);
  const std::vector<int> most = TableGenerations(100'000);
  // Four decades follow the first eleven rows, up to 100, 1000, 10,000 and 100,000, with nine
  // steps each: 47 rows. Index 19 is generation 100, so index 20 is 200.
  EXPECT_EQ(most.size(), 11u + 9 * 4);
  EXPECT_EQ(most[20], 200);
  EXPECT_EQ(most.back(), 100'000);
  EXPECT_EQ(TableGenerations(345).back(), 345);
  EXPECT_EQ(TableGenerations(345)[TableGenerations(345).size() - 2], 300);
}

// Looks within one line at a time, so a phrase that wraps onto the next row is not found. The
// spaces between columns must match exactly.
bool Contains(const ScreenText& text, const std::string& part) {
  for (const std::string& line : text.Lines()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(EvolutionScreens, TheFiguresOfTheTextbooks) {
  // B/B at half fitness from 0.25, 0.5, 0.25: the mean is 0.25 + 0.5 + 0.125 = 0.875, and q
  // becomes (0.25 + 0.125) / 0.875 = 0.42857. Random mating then gives 0.32653, 0.48980 and
  // 0.18367 in row 1.
  Forces disadvantage = NeutralForces();
  disadvantage.fitness[3] = 0.5;
  disadvantage.generations = 1;
  const EvolutionFigures half = FiguresOf(Inheritance::kAutosomal, 2, disadvantage, {0.5, 0.5});
  const ScreenText working = LifeCycleWorking(half)[0];
  EXPECT_TRUE(Contains(working, "= 0.87500")) << testing::PrintToString(working.Lines());
  EXPECT_TRUE(Contains(working, "/ 0.87500 = 0.42857"));
  EXPECT_TRUE(Contains(GenerationTablePages(half)[0], "1 0.32653 0.48980 0.18367 0.42857"));

  // Inbreeding raises the share of B/B to q^2 + Fpq = 0.0001 + 0.0099 / 16 = 0.000719, against
  // 0.0001 under random mating.
  Forces cousins = NeutralForces();
  cousins.inbreeding = 1.0 / 16;
  const EvolutionFigures cousin = FiguresOf(Inheritance::kAutosomal, 2, cousins, {0.99, 0.01});
  EXPECT_TRUE(Contains(LifeCycleWorking(cousin)[0], "= 0.000719"));

  // The heterozygote is fittest, with losses s = 0.12 for A/A and t = 0.86 for B/B. The balance
  // lies at q = s / (s + t) = 0.12 / 0.98 = 0.12245, where the mean fitness is 1 - st / (s + t) =
  // 0.89469.
  Forces advantage = NeutralForces();
  advantage.fitness[1] = 0.88;
  advantage.fitness[3] = 0.14;
  const ScreenText where =
      DestinationScreen(FiguresOf(Inheritance::kAutosomal, 2, advantage, {0.5, 0.5}));
  EXPECT_TRUE(Contains(where, "= 0.12245")) << testing::PrintToString(where.Lines());
  EXPECT_TRUE(Contains(where, "0.89469"));

  // Mutation both ways settles at q = 1e-5 / (1e-5 + 1e-6) = 0.90909 whatever the start. The time
  // scale is 1 / (1.1e-5), about 90909 generations.
  Forces both = NeutralForces();
  both.mutation_to_second = 1e-5;
  both.mutation_to_first = 1e-6;
  const ScreenText mutation =
      DestinationScreen(FiguresOf(Inheritance::kAutosomal, 2, both, {1, 0}));
  EXPECT_TRUE(Contains(mutation, "= 0.90909")) << testing::PrintToString(mutation.Lines());
  EXPECT_TRUE(Contains(mutation, "90909 generations"));

  // Each generation a tenth of the alleles come from migrants with q = 0.5, so from 0 q is 0.5(1 -
  // 0.9^t), or 0.32566 at t = 10. The neutral default run has to reach generation 10 for this row
  // to exist.
  Forces migration = NeutralForces();
  migration.migration = 0.1;
  migration.migrant_frequencies[1] = 0.5;
  migration.migrant_frequencies[2] = 0.5;
  EXPECT_TRUE(
      Contains(GenerationTablePages(FiguresOf(Inheritance::kAutosomal, 2, migration, {1, 0}))[0],
               "10 0.45473 0.43921 0.10605 0.32566"));

  // Drift leaves (1 - 1/(2N))^t of the heterozygosity: 0.99^50 = 0.6050. This is the expected
  // value, so it does not hang on the random draws.
  Forces drift = NeutralForces();
  drift.population = 50;
  drift.replicates = 10;
  drift.generations = 50;
  const ScreenText wright =
      DestinationScreen(FiguresOf(Inheritance::kAutosomal, 2, drift, {0.5, 0.5}));
  EXPECT_TRUE(Contains(wright, "= 0.6050 of the start")) << testing::PrintToString(wright.Lines());
  EXPECT_TRUE(Contains(wright, "the replicates' mean"));

  // Against a lethal recessive q falls as q0 / (1 + t q0): 0.1 / (1 + 90 * 0.1) = 0.01.
  Forces lethal = NeutralForces();
  lethal.fitness[3] = 0;
  lethal.generations = 90;
  EXPECT_TRUE(Contains(DestinationScreen(FiguresOf(Inheritance::kAutosomal, 2, lethal, {0.9, 0.1})),
                       "= 0.010000 at t = 90"));

  const EvolutionFigures x = FiguresOf(Inheritance::kXLinked, 2, NeutralForces(), {1, 0});
  const ScreenText table = GenerationTablePages(x)[0];
  // Females all A/A, males all B/-: q of B 0 / 1, 0.5 / 0, 0.25 / 0.5, toward 1/3; the
  // daughters of generation 2 are eggs of 0.5 B with sperm of none.
  EXPECT_TRUE(Contains(table, "0 1.00000 0.00000 0.00000 0.00000 1.00000 1.00000"))
      << testing::PrintToString(table.Lines());
  EXPECT_TRUE(Contains(table, "1 0.00000 1.00000 0.00000 0.50000 1.00000 0.00000"));
  EXPECT_TRUE(Contains(table, "2 0.50000 0.50000 0.00000 0.25000 1.00000 0.50000"));
  // Females carry two of every three X chromosomes, so the limit is (2 * 0 + 1) / 3.
  EXPECT_TRUE(Contains(DestinationScreen(x), "= 0.33333"));
}

TEST(EvolutionScreens, ThePlotDrawsTheCurveAndCountsTheReplicatesInWords) {
  Forces drift = NeutralForces();
  // So small a population over 200 generations leaves nearly every replicate fixed or lost, which
  // gives the sentence on the outcomes something to count.
  drift.population = 5;
  drift.replicates = 20;
  drift.generations = 200;
  const EvolutionFigures figures = FiguresOf(Inheritance::kAutosomal, 2, drift, {0.5, 0.5});
  const ScreenText braille = GenerationPlot(figures, ChartStyle::kBraille);
  const ScreenText ascii = GenerationPlot(figures, ChartStyle::kAscii);
  ASSERT_EQ(braille.rows().size(), ascii.rows().size());
  bool any_braille = false;
  for (const std::string& line : braille.Lines()) {
    // Braille patterns, U+2800 to U+28FF, begin in UTF-8 with the byte E2 and then one of A0 to
    // A3, so these four prefixes cover the whole block.
    any_braille = any_braille || line.find("\xe2\xa0") != std::string::npos ||
                  line.find("\xe2\xa1") != std::string::npos ||
                  line.find("\xe2\xa2") != std::string::npos ||
                  line.find("\xe2\xa3") != std::string::npos;
  }
  EXPECT_TRUE(any_braille);
  for (const std::string& line : ascii.Lines()) {
    // Accepts printable ASCII only. A byte of a multibyte character fails whether char is signed
    // (below 0x20) or unsigned (above 0x7e).
    for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
  }
  // The infinite population stays at 0.5: the middle row's label and a stroke beside it.
  const std::string middle = ascii.Lines()[1 + kPlotRows / 2];
  // One row stands above the plot, hence the 1 in the index. The label and axis take six cells, so
  // a mark from cell 6 on belongs to the curve.
  EXPECT_EQ(middle.substr(0, 6), " 0.5 |");
  EXPECT_NE(middle.find_first_not_of(' ', 6), std::string::npos);
  // How many replicates fix or lose B depends on the draws, so the expected sentence is built from
  // the run's own counts.
  const int fixed = figures.run.drift.fixed;
  const int lost = figures.run.drift.lost;
  EXPECT_TRUE(Contains(braille, "Thin: 20 replicates of N = 5."));
  EXPECT_TRUE(Contains(braille, "Of them " + std::to_string(fixed) + " fixed B, " +
                                    std::to_string(lost) + " lost it"))
      << testing::PrintToString(braille.Lines());
}

TEST(EvolutionNavigation, EnterGoesOnAndBBack) {
  // The arguments are the number of pages, the current page from 0, and the key, where 13 is
  // ENTER. ENTER on the last page leads to the Punnett squares, B on the first page stays, and so
  // does an unknown key.
  EXPECT_EQ(NextEvolutionPage(3, 0, 13), (EvolutionStep{EvolutionMove::kShow, 1}));
  EXPECT_EQ(NextEvolutionPage(3, 2, 13), (EvolutionStep{EvolutionMove::kPunnett, 2}));
  EXPECT_EQ(NextEvolutionPage(3, 2, 'b'), (EvolutionStep{EvolutionMove::kShow, 1}));
  EXPECT_EQ(NextEvolutionPage(3, 1, 'B'), (EvolutionStep{EvolutionMove::kShow, 0}));
  EXPECT_EQ(NextEvolutionPage(3, 0, 'B'), (EvolutionStep{EvolutionMove::kStay, 0}));
  EXPECT_EQ(NextEvolutionPage(3, 1, 'x'), (EvolutionStep{EvolutionMove::kStay, 1}));
  const std::vector<std::string> names = {"the table", "the plot", "where it goes"};
  // The prompt names the neighbouring pages and offers B only where there is a page to go back to.
  EXPECT_EQ(EvolutionPrompt(names, 0, false), "Hit ENTER for the plot");
  EXPECT_EQ(EvolutionPrompt(names, 1, false), "Hit ENTER for where it goes, B for the table");
  EXPECT_EQ(EvolutionPrompt(names, 2, true),
            "Hit ENTER to draw the Punnett Squares, B for the plot");
}

}  // namespace

namespace {

// The pages behind G of the test screen: the generations of random mating from the counts.
std::vector<std::string> GenerationLines(const TestedSample& sample) {
  // Returns the lines of all the G pages joined, or nothing when the analysis offers no such
  // screen, which the males-alone test relies on. Pages are numbered from 1, and each is also
  // checked against the rows of the body.
  const TestedAnalysis analysis = AnalyseTest(sample);
  std::vector<ExtraScreen> screens = TestExtraScreens(analysis);
  std::vector<std::string> lines;
  for (ExtraScreen& screen : screens) {
    if (screen.key != 'G') continue;
    for (int page = 1; page <= screen.pages.Count(); ++page) {
      for (const std::string& line : screen.pages.Page(page).Lines()) lines.push_back(line);
      EXPECT_LE(static_cast<int>(screen.pages.Page(page).rows().size()), kFitBodyRows);
    }
  }
  return lines;
}

// Matches from the start of a line, unlike Contains, so the padding before a generation number is
// part of what is expected.
bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.starts_with(start)) return true;
  }
  return false;
}

// Fills in only the alleles and genotype names. The caller must still set the test case and the
// counts that go with it.
TestedSample TwoAlleleSample(bool x_linked) {
  TestedSample sample;
  sample.x_linked = x_linked;
  sample.allele_count = 2;
  sample.alleles[1] = "A";
  sample.alleles[2] = "a";
  int observed = 0;
  int pairs = 0;
  BuildGenotypeLists(sample.alleles, 2, x_linked ? 'X' : 'N', sample.male_genotypes,
                     sample.pair_genotypes, observed, pairs);
  return sample;
}

TEST(TestScreenGenerations, AnAutosomalSampleReachesTheEquilibriumInOneGeneration) {
  TestedSample sample = TwoAlleleSample(false);
  sample.test_case = TestCase::kAutosomal;
  // Of 100 people, q of a is (30 + 2 * 25) / 200 = 0.4, so one round of random mating gives 0.36,
  // 0.48 and 0.16, and generation 20 still shows the same.
  sample.autosomal.allele_count = 2;
  sample.autosomal.genotypes[1] = 45;
  sample.autosomal.genotypes[2] = 30;
  sample.autosomal.genotypes[3] = 25;
  const std::vector<std::string> lines = GenerationLines(sample);
  EXPECT_TRUE(HasLine(lines, "         0 0.45000 0.30000 0.25000 0.40000"))
      << testing::PrintToString(lines);
  EXPECT_TRUE(HasLine(lines, "         1 0.36000 0.48000 0.16000 0.40000"));
  EXPECT_TRUE(HasLine(lines, "        20 0.36000 0.48000 0.16000 0.40000"));
  EXPECT_TRUE(HasLine(lines, "Frequency of a over 20 generations"));
}

TEST(TestScreenGenerations, AnXLinkedSampleApproachesItsSexesMean) {
  TestedSample sample = TwoAlleleSample(true);
  sample.test_case = TestCase::kXLinked;
  // q of a is 205 / 604 = 0.33940 in the males and (314 + 2 * 107) / 1302 = 0.40553 in the
  // females. Sons take their mothers' q and daughters the mean of both parents', so the gap halves
  // and changes sign each generation, closing on (2 * 0.40553 + 0.33940) / 3 = 0.38349.
  sample.x_linked_counts.allele_count = 2;
  sample.x_linked_counts.males[1] = 399;
  sample.x_linked_counts.males[2] = 205;
  sample.x_linked_counts.females[1] = 230;
  sample.x_linked_counts.females[2] = 314;
  sample.x_linked_counts.females[3] = 107;
  const std::vector<std::string> lines = GenerationLines(sample);
  // q of a, females then males: 0.40553 / 0.33940, 0.37247 / 0.40553, 0.38900 / 0.37247, ...
  const char* rows[] = {"         0 0.35330 0.48233 0.16436 0.40553 1.00000 0.33940",
                        "         1 0.39270 0.46966 0.13764 0.37247 1.00000 0.40553",
                        "         2 0.37305 0.47590 0.15105 0.38900 1.00000 0.37247", "         3 ",
                        "        20 0.38009 0.47285 0.14706 0.38349 1.00000 0.38349"};
  for (const char* row : rows)
    EXPECT_TRUE(HasLine(lines, row)) << row << testing::PrintToString(lines);
  EXPECT_TRUE(HasLine(lines, "Thick line: the infinite population's females; dashed: its males."));
}

TEST(TestScreenGenerations, TheMalesAloneHaveNone) {
  TestedSample sample = TwoAlleleSample(true);
  sample.test_case = TestCase::kMalesAlone;
  EXPECT_TRUE(GenerationLines(sample).empty());
}

}  // namespace
