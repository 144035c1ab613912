/*
 * Asks for the allele symbols in ascending order, because each answer is checked against the
 * symbols that earlier turns of the loop stored at the positions below it.
 */
#include "entry/allele_entry.h"

#include <string>
#include <string_view>

#include "text/number_text.h"
#include "entry/answer_rules.h"
#include "entry/ask.h"

void EnterAlleles(Screen& screen, int32_t allele_count, TAlleles& alleles) {
  alleles.Fill("");
  screen.Write("Alleles:");
  screen.LineEnd();
  screen.LineEnd();
  for (int number = 1; number <= allele_count; ++number) {
    const std::string prompt = "  Allele " + IntToText(number) + " ? ";
    alleles[number] = Ask(screen, prompt, [&](std::string_view answer) {
      return DecideAlleleSymbol(answer, alleles, number - 1);
    });
  }
}
