/*
 * Puts the opening questions of an analysis on the screen in a fixed order and stores the answers
 * through the caller's references. Both dialogues share the name questions and the linkage
 * question, and differ in how they ask for the number of alleles and when they ask about linkage.
 */
#include "entry/study_description.h"

#include <string>

#include "entry/answer_rules.h"
#include "entry/ask.h"

namespace {

// Every label is filled to 23 characters, so that all answers start in one column.
constexpr char kSpeciesPrompt[] = "Species name           ? ";
constexpr char kTraitPrompt[] = "Trait name             ? ";
constexpr char kDetailsPrompt[] = "Study details          ? ";
constexpr char kAllelesPrompt[] = "Number of alleles      ? ";
constexpr char kLinkagePrompt[] = "Sex-linked trait (y/n) ? ";
constexpr char kPhenotypeAllelesPrompt[] = "Alleles (ENTER = 2)    ? ";

constexpr char kDefaultSpecies[] = "Sample species";
constexpr char kDefaultTrait[] = "sample trait";

void AskNames(Screen& screen, std::string& species_name, std::string& trait_name,
              std::string& study_details) {
  species_name = NameOrDefault(AskLine(screen, kSpeciesPrompt), kDefaultSpecies);
  trait_name = NameOrDefault(AskLine(screen, kTraitPrompt), kDefaultTrait);
  // Stored just as AskLine returns it, since the details have no default.
  study_details = AskLine(screen, kDetailsPrompt);
}

// 'X' for an X-linked trait, else 'N'; then the empty line that ends the description.
char AskLinkage(Screen& screen) {
  const YesNo x_linked = Ask(screen, kLinkagePrompt, [](std::string_view answer) {
    return DecideYesNo(answer, YesNo::kNo);
  });
  // Written after Ask has accepted an answer, so a repeated question adds no empty line here.
  screen.LineEnd();
  return x_linked == YesNo::kYes ? 'X' : 'N';
}

}  // namespace

void EnterStudyDescription(Screen& screen, std::string& species_name, std::string& trait_name,
                           std::string& study_details, int32_t& allele_count, char& linkage) {
  AskNames(screen, species_name, trait_name, study_details);
  allele_count = Ask(screen, kAllelesPrompt, DecideAlleleCount);
  // Asked whatever the allele count.
  linkage = AskLinkage(screen);
}

void EnterPhenotypeStudyDescription(Screen& screen, std::string& species_name,
                                    std::string& trait_name, std::string& study_details,
                                    int32_t& allele_count, char& linkage) {
  AskNames(screen, species_name, trait_name, study_details);
  allele_count = Ask(screen, kPhenotypeAllelesPrompt, DecidePhenotypeAlleleCount);
  // Needs the count stored just above. With 3 alleles AskLinkage is skipped, its closing empty
  // line too, and 'N' replaces whatever the caller's variable held.
  linkage = allele_count == 2 ? AskLinkage(screen) : 'N';
}
