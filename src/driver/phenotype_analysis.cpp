/*
 * Runs one analysis that starts from how often phenotypes show, and leads it from the first
 * question to the final key. After a shared introduction and description, the allele count picks
 * the path: two alleles go through the recessive-trait questions, more than two through a
 * dominance system. Both paths build the genotype lists, turn the answers into allele frequencies
 * in the Study, and meet in one closing step that shows the report and then the Punnett squares.
 * That step reads the Study, so the lists and frequencies must be in place before it is called.
 */
#include "driver/phenotype_analysis.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "driver/heading.h"
#include "driver/shared_screens.h"
#include "entry/dominance_dialogue.h"
#include "entry/phenotype_dialogue.h"
#include "entry/study_description.h"
#include "genetics/dominance.h"
#include "genetics/dominance_estimates.h"
#include "genetics/genotypes.h"
#include "genetics/inheritance.h"
#include "genetics/recessive_phenotype.h"
#include "report/dominance_screen.h"
#include "report/headings.h"
#include "report/inbreeding_screen.h"
#include "report/phenotype_screen.h"
#include "report/test_navigation.h"
#include "report/test_screens.h"
#include "stats/binomial_exact.h"
#include "stats/phenotype_fit.h"
#include "text/screen_text.h"

namespace {

// The keys of the screens behind a phenotype report: an ABO-like system's working, and the
// children of related parents.
constexpr uint8_t kWorkingKey = 'W';
constexpr uint8_t kInbreedingKey = 'F';

constexpr const char* kIntroduction[] = {
    "Calculating the Hardy-Weinberg equilibrium frequencies from how often the",
    "phenotypes of a trait show in a given population: a recessive trait of two",
    "alleles (for X-linked traits, from the affected males), or a dominance series",
    "or an ABO-like system of 3 to 5 alleles, the allele frequencies, genotypes and",
    "carriers being deduced from these numbers.",
};

// Gathers the figures for the two-allele screen without touching the study. The allele arrays
// count from 1 here: slot 1 holds the dominant allele and slot 2 the recessive one.
PhenotypeReport ReportOf(const Study& study, const PhenotypeAnswers& answers,
                         Inheritance inheritance) {
  PhenotypeReport report;
  report.dominant = study.Alleles[1];
  report.recessive = study.Alleles[2];
  report.affected = answers.affected;
  report.figures = FromRecessivePhenotype(answers.affected, inheritance);
  // Affected females serve only as a check on an X-linked trait, because the estimate itself comes
  // from the males. With 8% of males affected, q is 0.08 and the share expected among females is q
  // squared, 0.0064.
  if (inheritance == Inheritance::kXLinked && answers.affected_females) {
    const PhenotypeFrequency& females = *answers.affected_females;
    report.affected_females = females;
    report.female_comparison = CompareAffectedFemales(report.figures, females);
    // The exact test needs a count and a sample size, so for an entry that was not counted
    // female_test keeps its initial state.
    if (females.counted) {
      report.female_test = ExactBinomial(females.count, females.population,
                                         report.figures.frequencies.recessive_homozygote);
    }
  }
  return report;
}

// A phenotype report: `report` under the study's heading, with the screens behind it by their
// keys (report/test_navigation.h): `screens`, and with `inbreeding` the children of related
// parents from study.AlleleFreq (F); without any, the Punnett prompt alone. Then the Punnett
// squares to the final key.
void ShowReportThenSquares(Screen& screen, Study& study, const ScreenText& report,
                           std::vector<ExtraScreen> screens, const PhenotypeSystem& system,
                           std::optional<double> inbreeding) {
  // The related-parents screen is worked out from study.AlleleFreq at this point, so a caller that
  // sets the frequencies later would get stale numbers on it. It is added last, after a working
  // screen that the caller passed in.
  if (inbreeding) {
    std::vector<ScreenText> children;
    children.push_back(InbreedingText(system, study.PairGenotypes,
                                      WithInbreeding(system, study.AlleleFreq, *inbreeding)));
    screens.push_back({kInbreedingKey, "inbreeding", ScreenPages::AtOnce(std::move(children))});
  }
  ComposeHeading(study);
  if (screens.empty()) {
    ShowTitle(screen, study.Heading);
    screen.Show(report);
    screen.LineEnd();
    screen.LineEnd();
    WritePunnettPrompt(screen, study);
    screen.WaitForEnter();
  } else {
    ShowTestScreens(screen, study.Heading, report, screens, study.Linkage == 'X', "the report");
  }
  ShowPunnettSquaresToTheEnd(screen, study);
}

// Three to five alleles with dominance, from the kind of system to the Punnett square.
void RunDominanceAnalysis(Screen& screen, Study& study) {
  // The alleles come first, since the genotype lists are built from them and the count questions
  // then take those lists.
  const PhenotypeSystem system = EnterDominanceSystem(screen, study.AlleleCount, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);

  ShowTitle(screen, kProgramTitle);
  const PhenotypeEntries entries =
      EnterPhenotypeCounts(screen, system, study.PairGenotypes, study.Alleles);
  const std::optional<double> inbreeding = EnterInbreeding(screen);

  DominanceReport report;
  report.system = system;
  report.alleles = study.Alleles;
  report.pair_genotypes = study.PairGenotypes;
  report.percent_mode = entries.percent_mode;
  report.observed = entries.values;
  report.fit =
      FitPhenotypes(system, entries.values,
                    entries.percent_mode ? PhenotypeUnit::kPercentage : PhenotypeUnit::kCount);
  // The kind decides which estimate feeds the later screens. A series uses its own estimate, while
  // an ABO-like system uses the fitted frequencies and keeps the square-root estimate for its
  // report alone. The fit above is made for both kinds.
  const bool series = system.kind == DominanceKind::kSeries;
  if (series) {
    report.series = EstimateSeries(system.alleles, entries.values);
    study.AlleleFreq = report.series.alleles;
  } else {
    report.square_roots = EstimateBySquareRoots(system, entries.values);
    study.AlleleFreq = report.fit.estimate.alleles;
  }
  study.PopulationSize = entries.population_size;
  study.PercentMode = entries.percent_mode;

  std::vector<ExtraScreen> screens;
  // A series has no working screen, so without an inbreeding answer its list stays empty and the
  // plain Punnett prompt is shown.
  if (!series) {
    std::vector<ScreenText> working;
    working.push_back(AboWorkingText(report));
    screens.push_back({kWorkingKey, "the working", ScreenPages::AtOnce(std::move(working))});
  }
  ShowReportThenSquares(screen, study, series ? SeriesText(report) : AboText(report),
                        std::move(screens), system, inbreeding);
}

}  // namespace

void RunPhenotypeAnalysis(Screen& screen, Study& study) {
  ShowIntroduction(screen, kIntroduction);

  // The same Study can come back for another round, so the old texts are emptied before the
  // questions fill them again.
  study.SpeciesName.clear();
  study.TraitName.clear();
  study.StudyDetails.clear();
  EnterPhenotypeStudyDescription(screen, study.SpeciesName, study.TraitName, study.StudyDetails,
                                 study.AlleleCount, study.Linkage);
  // The dominance path shows its own report and squares down to the final key, so nothing below
  // may run after it.
  if (study.AlleleCount > 2) {
    RunDominanceAnalysis(screen, study);
    return;
  }
  EnterDominantAndRecessiveAlleles(screen, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);
  const Inheritance inheritance = InheritanceOf(study.Linkage);

  ShowTitle(screen, kProgramTitle);
  const PhenotypeAnswers answers =
      EnterPhenotypeFrequencies(screen, inheritance, study.PairGenotypes, study.ObservedGenotypes);
  const PhenotypeReport report = ReportOf(study, answers, inheritance);

  // The squares of random mating take the allele frequencies that the phenotype gave.
  study.AlleleFreq[1] = report.figures.p;
  study.AlleleFreq[2] = report.figures.q;
  // A recessive trait is the shortest dominance series, two alleles with the first over the
  // second, which lets it share the inbreeding screen with the longer systems. For an autosomal
  // trait that shows in 4% of people, q is 0.2 and p is 0.8.
  const PhenotypeSystem recessive{DominanceKind::kSeries, 2};
  ShowReportThenSquares(screen, study, PhenotypeText(report), {}, recessive, answers.inbreeding);
}
