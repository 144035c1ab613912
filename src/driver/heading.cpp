/*
 * Rebuilds the stored report heading from the study's three description texts.
 */
#include "driver/heading.h"

#include "report/headings.h"

void ComposeHeading(Study& study) {
  study.Heading = ReportHeading(study.SpeciesName, study.TraitName, study.StudyDetails);
}
