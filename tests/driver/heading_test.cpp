#include "driver/heading.h"

#include <gtest/gtest.h>

#include <string>

#include "console/terminal.h"

namespace {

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

TEST(ShowTitleTest, UnderlinesTheTitleByteForByte) {
  std::string shown;
  CaptureOutputForTest(&shown);
  ShowTitle("Mus musculus, fur (\xc3\xa9t\xc3\xa9).");
  CaptureOutputForTest(nullptr);
  // The underline counts bytes: each accented letter takes two.
  EXPECT_EQ(shown, "Mus musculus, fur (\xc3\xa9t\xc3\xa9).\n" + std::string(26, '=') + "\n\n");
}

}  // namespace
