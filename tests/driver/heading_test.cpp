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

TEST(ShowTitleTest, UnderlinesEveryCellOfTheTitle) {
  struct Case {
    std::string title;
    std::string shown;  // the title row as written
    int cells;
  };
  const Case cases[] = {
      {"Sample species, sample trait.", "Sample species, sample trait.", 29},
      // Two bytes to a cell.
      {"Espa\xc3\xb1"
       "a, sample trait.",
       "Espa\xc3\xb1"
       "a, sample trait.",
       21},
      // Two cells to a wide character, none to a combining mark.
      {"\xe4\xb8\xad\xe6\x96\x87, x.", "\xe4\xb8\xad\xe6\x96\x87, x.", 8},
      {"Cafe\xcc\x81, x.", "Cafe\xcc\x81, x.", 8},
      // Stand-ins take the cells of what they show.
      {"Mus\xc2\x9b"
       "2J, x.",
       "Mus<U+009B>2J, x.", 17},
      {"M\x01, \xff.", "M^A, \xef\xbf\xbd.", 7},
  };
  for (const Case& c : cases) {
    std::string shown;
    CaptureOutputForTest(&shown);
    ShowTitle(c.title);
    CaptureOutputForTest(nullptr);
    EXPECT_EQ(shown, c.shown + "\n" + std::string(static_cast<std::size_t>(c.cells), '=') + "\n\n");
  }
}

}  // namespace
