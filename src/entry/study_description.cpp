#include "entry/study_description.h"

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "genetics/genetic_arrays.h"

namespace {

// Every label is filled to 23 characters, so that all answers start in one column.
constexpr char kSpeciesPrompt[] = "Species name           ? ";
constexpr char kTraitPrompt[] = "Trait name             ? ";
constexpr char kDetailsPrompt[] = "Study details          ? ";
constexpr char kAllelesPrompt[] = "Number of alleles      ? ";
constexpr char kLinkagePrompt[] = "Sex-linked trait (y/n) ? ";

constexpr char kDefaultSpecies[] = "Sample species";
constexpr char kDefaultTrait[] = "sample trait";

std::string_view Ask(const char* prompt) {
  WriteAscii(prompt);
  return ReadLine();
}

}  // namespace

void EnterStudyDescription(std::string& species_name, std::string& trait_name,
                           std::string& study_details, int32_t& allele_count, char& linkage) {
  species_name = Ask(kSpeciesPrompt);
  if (species_name.empty()) species_name = kDefaultSpecies;
  trait_name = Ask(kTraitPrompt);
  if (trait_name.empty()) trait_name = kDefaultTrait;
  study_details = Ask(kDetailsPrompt);

  for (;;) {
    ParsedInteger count = ParseInteger(Ask(kAllelesPrompt));
    if (count.error_position == 0 && count.value >= 1 && count.value <= MaxAlleles) {
      allele_count = count.value;
      break;
    }
  }

  // Only the whole answer counts: ENTER alone or one letter.
  for (;;) {
    const std::string_view answer = Ask(kLinkagePrompt);
    if (answer.empty() || answer == "N" || answer == "n") {
      linkage = 'N';
      break;
    }
    if (answer == "Y" || answer == "y") {
      linkage = 'X';
      break;
    }
  }
  WriteLineEnd();
}
