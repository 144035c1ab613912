/*
 * Runs the entry stages in the order their data needs: the description settles the allele count
 * and the linkage, the symbols are entered for that count, and the genotype lists built from them
 * are what the count questions go through.
 */
#include "driver/count_stages.h"

#include "entry/allele_entry.h"
#include "entry/genotype_counts.h"
#include "entry/population_size.h"
#include "entry/study_description.h"
#include "genetics/genotypes.h"
#include "report/headings.h"

void EnterStudyAndGenotypes(Screen& screen, Study& study, int32_t smallest_population) {
  // One Study serves analysis after analysis, so the texts of the last one are emptied before the
  // new questions.
  study.SpeciesName.clear();
  study.TraitName.clear();
  study.StudyDetails.clear();
  EnterStudyDescription(screen, study.SpeciesName, study.TraitName, study.StudyDetails,
                        study.AlleleCount, study.Linkage);
  study.Alleles.Fill("");
  EnterAlleles(screen, study.AlleleCount, study.Alleles);
  BuildGenotypeLists(study.Alleles, study.AlleleCount, study.Linkage, study.ObservedGenotypes,
                     study.PairGenotypes, study.ObservedCount, study.PairCount);

  ShowTitle(screen, kProgramTitle);
  EnterPopulationSize(screen, study.PopulationSize, study.PercentMode, smallest_population);
  EnterGenotypeCounts(screen, study.ObservedGenotypes, study.ObservedCount, study.Linkage,
                      study.GenotypeCounts, study.PopulationSize, study.PercentMode);
}
