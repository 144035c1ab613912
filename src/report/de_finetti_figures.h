// What the de Finetti diagram shows of a study, gathered from its counts: a two-allele sample as
// it is, the females of an X-linked trait beside the males, and for three to five alleles one
// allele against the rest. Only two-allele figures are computed (the fit of the three classes,
// the exact test's range and its band), so that the diagram costs the same for every number of
// alleles: a few milliseconds at the largest population. Pure.
#ifndef HW_REPORT_DE_FINETTI_FIGURES_H_
#define HW_REPORT_DE_FINETTI_FIGURES_H_

#include <optional>

#include "genetics/genetic_arrays.h"
#include "report/chart_style.h"
#include "report/de_finetti_diagram.h"
#include "stats/equilibrium_fit.h"
#include "text/screen_text.h"

// The pages of the diagram screen of a study of `allele_count` alleles: one (the diagram of two
// alleles, or the sentence of one), or one per allele against the rest.
int DiagramPages(int allele_count);

// The diagram of an autosomal sample: with two alleles its own (`allele` 1), with three to five
// allele number `allele` against the rest. `alleles` and `genotypes` (pair order) are the
// study's symbols and names, `counts` its counts. Nothing when the three classes hold only one
// allele: every individual lies on one corner.
std::optional<DiagramFigures> AutosomalDiagram(const TAlleles& alleles, const TGenotypes& genotypes,
                                               const AutosomalCounts& counts, int allele);

// The tests of both sexes that the test screen gives, for the legend of the females' diagram.
struct BothSexesTests {
  ExactTest joint;
  std::optional<ExactTest> sexes;  // when the sexes' allele frequencies could be compared
};

// The same for the females of an X-linked trait (`female_genotypes` in pair order, at least one
// female), with the males' frequency of the second allele (or of the rest) beside them and the
// verdicts of `tests` when they are given.
std::optional<DiagramFigures> XLinkedDiagram(const TAlleles& alleles,
                                             const TGenotypes& female_genotypes,
                                             const XLinkedCounts& counts, int allele,
                                             const std::optional<BothSexesTests>& tests = {});

// An autosomal trait in percentage mode: the genotype and allele frequencies that the report
// shows, without a sample size, so without a test or a band. Nothing when one allele holds
// every copy.
std::optional<DiagramFigures> PercentageDiagram(const TAlleles& alleles,
                                                const TGenotypes& genotypes, int allele_count,
                                                const TLongFrequencies& genotype_frequencies,
                                                const TShortFrequencies& allele_frequencies,
                                                int allele);

// Page `page` of the diagram screen: the diagram of the sample, or the sentence where there is
// none (one allele in the classes).
ScreenText AutosomalDiagramPage(const TAlleles& alleles, const TGenotypes& genotypes,
                                const AutosomalCounts& counts, int page, ChartStyle style);
ScreenText XLinkedDiagramPage(const TAlleles& alleles, const TGenotypes& female_genotypes,
                              const XLinkedCounts& counts,
                              const std::optional<BothSexesTests>& tests, int page,
                              ChartStyle style);
ScreenText PercentageDiagramPage(const TAlleles& alleles, const TGenotypes& genotypes,
                                 int allele_count, const TLongFrequencies& genotype_frequencies,
                                 const TShortFrequencies& allele_frequencies, int page,
                                 ChartStyle style);

// The sentences in place of a diagram: for an X-linked trait in percentage mode, for a single
// allele in the counts (`allele_count` of the study, `allele` the one set against the rest or
// 0), and for an X-linked trait without a female sample.
ScreenText DiagramNeedsCountsText();
ScreenText DiagramOneAlleleText(const TAlleles& alleles, int allele_count, int allele);
ScreenText DiagramNeedsFemalesText();

#endif  // HW_REPORT_DE_FINETTI_FIGURES_H_
