#include "driver/heading.h"

#include <gtest/gtest.h>

namespace {

// The heading is made anew from the three strings, whatever an earlier analysis left in it.
TEST(ComposeHeadingTest, DetailsStandInParenthesesOnlyWhenGiven) {
  struct Case {
    const char* species;
    const char* trait;
    const char* details;
    const char* heading;
  };
  const Case cases[] = {
      {"Sample species", "sample trait", "", "Sample species, sample trait."},
      {"Sample species", "sample trait", "field survey",
       "Sample species, sample trait (field survey)."},
      {" ", "eye colour", " ", " , eye colour ( )."},
  };
  Study study;
  study.Heading = "left from an earlier analysis";
  for (const Case& c : cases) {
    study.SpeciesName = c.species;
    study.TraitName = c.trait;
    study.StudyDetails = c.details;
    ComposeHeading(study);
    EXPECT_EQ(study.Heading, c.heading);
  }
}

}  // namespace
