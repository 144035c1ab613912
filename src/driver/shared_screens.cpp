/*
 * Holds the opening and closing screens of an analysis. The closing step derives gametes from the
 * genotype lists in the Study, draws one square or, for an X-linked trait, two, and leaves the
 * last key in the Study. The genotype lists and allele frequencies must therefore be filled before
 * it runs.
 */
#include "driver/shared_screens.h"

#include "driver/heading.h"
#include "genetics/gametes.h"
#include "report/headings.h"
#include "report/punnett_square.h"
#include "text/screen_text.h"

namespace {

constexpr char kPunnettPrompt[] = "Hit ENTER to draw the Punnett Square";
constexpr char kFinalPrompt[] = "Hit ESC to exit, any other key to restart... ";

}  // namespace

void ShowIntroduction(Screen& screen, std::span<const char* const> lines) {
  ShowTitle(screen, kProgramTitle);
  ScreenText introduction;
  for (const char* line : lines) introduction.AddRow().Add(line);
  introduction.AddEmptyRow();
  screen.Show(introduction);
}

void WritePunnettPrompt(Screen& screen, const Study& study) {
  screen.Write(kPunnettPrompt);
  if (study.Linkage == 'X') screen.Write("s");
}

void ShowPunnettSquaresToTheEnd(Screen& screen, Study& study) {
  // Rows and columns of the first square come from the same list, the pair genotypes. The male
  // gametes come from the observed genotypes and are derived for every linkage, though only the
  // X-linked square uses them.
  DeriveGametes(study.PairGenotypes, study.PairCount, study.RowGametes, study.RowGameteCount);
  DeriveGametes(study.ObservedGenotypes, study.ObservedCount, study.MaleGametes,
                study.MaleGameteCount);
  DeriveGametes(study.PairGenotypes, study.PairCount, study.ColumnGametes, study.ColumnGameteCount);
  // Composed again for each screen, as the report's was: nothing has changed the description.
  ComposeHeading(study);
  ShowTitle(screen, study.Heading);
  DrawPunnettSquare(screen, study.Linkage, study.AlleleFreq, study.ColumnGametes, study.RowGametes,
                    study.ColumnGameteCount, study.RowGameteCount, 'F');
  // The second square keeps the columns and swaps the rows for the male gametes.
  if (study.Linkage == 'X') {
    screen.LineEnd();
    DrawPunnettSquare(screen, study.Linkage, study.AlleleFreq, study.ColumnGametes,
                      study.MaleGametes, study.ColumnGameteCount, study.MaleGameteCount, 'M');
  }
  screen.LineEnd();
  screen.LineEnd();
  screen.Write(kFinalPrompt);
  // An extended key's second code comes with it and is dropped.
  study.LastKey = screen.ReadKey().code;
}
