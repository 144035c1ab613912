// The first questions of an analysis: species, trait, study details, the number of alleles and
// whether the trait is X-linked. Each question is asked again, silently, until its answer fits.
#ifndef HW_ENTRY_STUDY_DESCRIPTION_H_
#define HW_ENTRY_STUDY_DESCRIPTION_H_

#include <cstdint>
#include <string>

#include "console/screen.h"

// Fills the five answers; `linkage` becomes 'X' for an X-linked trait, else 'N'. Ends with an
// empty line.
void EnterStudyDescription(Screen& screen, std::string& species_name, std::string& trait_name,
                           std::string& study_details, int32_t& allele_count, char& linkage);

// The phenotype dialogue's: the names, the number of alleles (ENTER alone for two), and for two
// alleles whether the trait is X-linked, with the empty line after it; with more alleles the
// trait is autosomal ('N') and the kind of dominance is asked next (dominance_dialogue.h).
void EnterPhenotypeStudyDescription(Screen& screen, std::string& species_name,
                                    std::string& trait_name, std::string& study_details,
                                    int32_t& allele_count, char& linkage);

#endif  // HW_ENTRY_STUDY_DESCRIPTION_H_
