#include "entry/allele_entry.h"

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/line_builder.h"
#include "console/number_text.h"
#include "console/screen.h"

namespace {

constexpr char kTooLong[] = "  Please, use 1-character allele symbols!";
// "/" separates the halves of a genotype name and "-" marks the missing allele of a male
// genotype and the gamete without the trait's allele; as symbols they would make names that
// cannot be taken apart.
constexpr char kReservedSymbol[] = "  Please, do not use / or - as allele symbols!";

bool AlreadyTaken(const TAlleles& alleles, int before, std::string_view symbol) {
  for (int i = 1; i < before; ++i) {
    if (alleles[i] == symbol) return true;
  }
  return false;
}

}  // namespace

void EnterAlleles(int32_t allele_count, TAlleles& alleles) {
  alleles.Fill("");
  WriteAscii("Alleles:");
  WriteLineEnd();
  WriteLineEnd();

  int number = 1;
  while (number <= allele_count) {
    LineBuilder prompt;
    prompt.Append("  Allele ").Append(IntToText(number)).Append(" ? ").Write();
    const std::string_view answer = ReadLine();
    if (answer.empty()) continue;
    if (answer.size() > 1) {
      LineBuilder().Append(kTooLong).WriteLine();
      continue;
    }
    if (answer == "/" || answer == "-") {
      LineBuilder().Append(kReservedSymbol).WriteLine();
      continue;
    }
    if (AlreadyTaken(alleles, number, answer)) continue;
    alleles[number] = answer;
    ++number;
  }
}
