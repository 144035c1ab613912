#include "driver/phenotype_analysis.h"

#include <optional>

#include "driver/analysis.h"
#include "driver/heading.h"
#include "entry/phenotype_dialogue.h"
#include "entry/study_description.h"
#include "genetics/dominance.h"
#include "genetics/genotypes.h"
#include "genetics/inheritance.h"
#include "genetics/recessive_phenotype.h"
#include "report/headings.h"
#include "report/inbreeding_screen.h"
#include "report/phenotype_screen.h"
#include "stats/binomial_exact.h"

namespace {

constexpr char kInbreedingPrompt[] = "Hit ENTER for the children of related parents";

constexpr const char* kIntroduction[] = {
    "Calculating the Hardy-Weinberg equilibrium frequencies for a recessive trait,",
    "based on how often its phenotype shows in a given population. For autosomal",
    "traits, the program asks for the frequency of the recessive phenotype, for",
    "X-linked traits, for that of the affected males, the genotypes and carriers",
    "being deduced from these numbers.",
};

PhenotypeReport ReportOf(const Study& study, const PhenotypeAnswers& answers,
                         Inheritance inheritance) {
  PhenotypeReport report;
  report.dominant = study.Alleles[1];
  report.recessive = study.Alleles[2];
  report.affected = answers.affected;
  report.figures = FromRecessivePhenotype(answers.affected, inheritance);
  if (inheritance == Inheritance::kXLinked && answers.affected_females) {
    const PhenotypeFrequency& females = *answers.affected_females;
    report.affected_females = females;
    report.female_comparison = CompareAffectedFemales(report.figures, females);
    if (females.counted) {
      report.female_test = ExactBinomial(females.count, females.population,
                                         report.figures.frequencies.recessive_homozygote);
    }
  }
  return report;
}

}  // namespace

void RunPhenotypeAnalysis(Screen& screen, Study& study) {
  ShowIntroduction(screen, kIntroduction);

  study.SpeciesName.clear();
  study.TraitName.clear();
  study.StudyDetails.clear();
  EnterTwoAlleleStudyDescription(screen, study.SpeciesName, study.TraitName, study.StudyDetails,
                                 study.Linkage);
  study.AlleleCount = 2;
  EnterDominantAndRecessiveAlleles(screen, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);
  const Inheritance inheritance = InheritanceOf(study.Linkage);

  ShowTitle(screen, kProgramTitle);
  const PhenotypeAnswers answers =
      EnterPhenotypeFrequencies(screen, inheritance, study.PairGenotypes, study.ObservedGenotypes);
  const PhenotypeReport report = ReportOf(study, answers, inheritance);

  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  screen.Show(PhenotypeText(report));
  // The squares of random mating take the allele frequencies that the phenotype gave.
  study.AlleleFreq[1] = report.figures.p;
  study.AlleleFreq[2] = report.figures.q;
  const PhenotypeSystem recessive{DominanceKind::kSeries, 2};
  ShowInbreedingThenSquares(screen, study, recessive, answers.inbreeding);
}

void ShowInbreedingThenSquares(Screen& screen, Study& study, const PhenotypeSystem& system,
                               std::optional<double> inbreeding) {
  screen.LineEnd();
  screen.LineEnd();
  if (inbreeding) {
    screen.Write(kInbreedingPrompt);
    screen.WaitForEnter();
    ShowTitle(screen, study.Heading);
    screen.Show(InbreedingText(system, study.PairGenotypes,
                               WithInbreeding(system, study.AlleleFreq, *inbreeding)));
    screen.LineEnd();
    screen.LineEnd();
  }
  WritePunnettPrompt(screen, study);
  screen.WaitForEnter();
  ShowPunnettSquaresToTheEnd(screen, study);
}
