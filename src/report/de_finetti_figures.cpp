/*
 * Turns a study's genotype counts or frequencies into the figures that the de Finetti diagram
 * draws, and picks a sentence where there is no diagram to draw. Genotypes are first pooled into
 * three classes around one chosen allele, so two alleles and one allele against the rest take the
 * same path. Names go into the figures first. Counted samples then pass through the shared fit,
 * which adds shares, tests and band, or yields nothing when one class of allele holds every copy;
 * percentage mode fills in only frequencies and skips that fit. The page functions wrap this: too
 * few alleles are turned away before the figures are gathered, and an empty result becomes a
 * sentence.
 */
#include "report/de_finetti_figures.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genetics/pair_order.h"
#include "report/ternary_geometry.h"
#include "stats/acceptance_band.h"
#include "stats/equilibrium_fit.h"

namespace {

// The name that stands for every allele but the one set against them.
constexpr char kOther[] = "other";

// The three classes of one allele against the rest: both copies that allele, one, none; as
// counts, or as frequencies in percentage mode.
template <typename Value>
struct ThreeClasses {
  Value first_homozygotes = 0;
  Value heterozygotes = 0;
  Value second_homozygotes = 0;
};

// Pools the genotypes by how many copies of `allele` they carry. With three alleles and allele 2,
// genotype 2/2 is the first class, 1/2 and 2/3 the second, and 1/1, 1/3 and 3/3 the third, so the
// third class can hold individuals whose two alleles differ.
template <typename Value, typename Tallies>
ThreeClasses<Value> AgainstTheRest(const Tallies& pairs, int allele_count, int allele) {
  ThreeClasses<Value> classes;
  ForEachPair(allele_count, [&](int position, int i, int j) {
    const int copies = (i == allele ? 1 : 0) + (j == allele ? 1 : 0);
    // The reference picks exactly one class for each pair, so the three classes add up to the
    // total of `pairs`.
    Value& count = copies == 2   ? classes.first_homozygotes
                   : copies == 1 ? classes.heterozygotes
                                 : classes.second_homozygotes;
    count += pairs[position];
  });
  return classes;
}

// The symbols and names of the diagram: the study's own for two alleles, else the allele and
// "other".
void Name(DiagramFigures& figures, const TAlleles& alleles, const TGenotypes& genotypes,
          int allele_count, int allele) {
  // With two alleles `sample` keeps its default and `other_alleles` stays empty; `allele` is not
  // read, since the order is fixed by the study's own names.
  if (allele_count == 2) {
    figures.first_allele = alleles[1];
    figures.second_allele = alleles[2];
    figures.first_homozygote = genotypes[1];
    figures.heterozygote = genotypes[2];
    figures.second_homozygote = genotypes[3];
    return;
  }
  figures.sample = DiagramSample::kAlleleAgainstTheRest;
  figures.allele = allele;
  figures.allele_count = allele_count;
  figures.first_allele = alleles[allele];
  figures.second_allele = kOther;
  figures.first_homozygote = genotypes[PairPosition(allele, allele, allele_count)];
  // This class pools several genotypes of the study, so no single name from `genotypes` fits it
  // and one is put together here.
  figures.heterozygote = alleles[allele] + "/" + kOther;
  figures.second_homozygote = std::string(kOther) + "/" + kOther;
  for (int i = 1; i <= allele_count; ++i) {
    if (i != allele) figures.other_alleles.push_back(alleles[i]);
  }
}

// The fit of the three classes, the exact test's range at their allele counts and its band at
// their size. Nothing when they hold one allele only.
std::optional<DiagramFigures> Fitted(DiagramFigures figures, const ThreeClasses<int64_t>& classes) {
  // Each individual carries two copies, so `first` + `second` = 2n. Classes of 3, 4 and 1 give n =
  // 8, 10 first and 6 second copies, hence p = 10/16 = 0.625 and q = 0.375.
  const int64_t n = classes.first_homozygotes + classes.heterozygotes + classes.second_homozygotes;
  const int64_t first = 2 * classes.first_homozygotes + classes.heterozygotes;
  const int64_t second = 2 * classes.second_homozygotes + classes.heterozygotes;
  // An empty sample ends here too, as both sums are then 0; this keeps the divisions by n below
  // from meeting a zero.
  if (first == 0 || second == 0) return std::nullopt;
  // The pooled classes are handed over as a two-allele sample in pair order, so the fit's cost and
  // its tests do not depend on the study's number of alleles.
  AutosomalCounts two;
  two.allele_count = 2;
  two.genotypes[1] = classes.first_homozygotes;
  two.genotypes[2] = classes.heterozygotes;
  two.genotypes[3] = classes.second_homozygotes;
  const AutosomalFit fit = FitAutosomal(two);
  figures.first_homozygotes = classes.first_homozygotes;
  figures.heterozygotes = classes.heterozygotes;
  figures.second_homozygotes = classes.second_homozygotes;
  const auto all = static_cast<double>(n);
  figures.shares = {static_cast<double>(classes.first_homozygotes) / all,
                    static_cast<double>(classes.heterozygotes) / all,
                    static_cast<double>(classes.second_homozygotes) / all};
  figures.first_allele_frequency = static_cast<double>(first) / (2 * all);
  figures.second_allele_frequency = static_cast<double>(second) / (2 * all);
  figures.heterozygosity = fit.heterozygosity;
  figures.exact = fit.exact;
  // The sample's own allele counts last, in the same call: mirrored or equal to a column's, they
  // cost nothing more.
  std::vector<int64_t> copies = BandSecondCopies(n);
  copies.push_back(second);
  std::vector<HeterozygoteCounts> band = AcceptanceBand(n, copies, kBandLevel);
  // The last entry belongs to the sample's own copies pushed above. It has to come off before the
  // band is stored, because `exact_band` must match BandSecondCopies(n) entry for entry.
  figures.accepted = band.back();
  band.pop_back();
  figures.exact_band = std::move(band);
  return figures;
}

}  // namespace

// Two alleles need one page because the second allele against the first would be the same diagram
// mirrored; fewer than two still get a page for the sentence.
int DiagramPages(int allele_count) { return allele_count <= 2 ? 1 : allele_count; }

std::optional<DiagramFigures> AutosomalDiagram(const TAlleles& alleles, const TGenotypes& genotypes,
                                               const AutosomalCounts& counts, int allele) {
  const int k = counts.allele_count;
  assert(k >= 2 && allele >= 1 && allele <= DiagramPages(k));
  DiagramFigures figures;
  Name(figures, alleles, genotypes, k, allele);
  return Fitted(std::move(figures), AgainstTheRest<int64_t>(counts.genotypes, k, allele));
}

std::optional<DiagramFigures> XLinkedDiagram(const TAlleles& alleles,
                                             const TGenotypes& female_genotypes,
                                             const XLinkedCounts& counts, int allele,
                                             const std::optional<BothSexesTests>& tests) {
  const int k = counts.allele_count;
  assert(k >= 2 && allele >= 1 && allele <= DiagramPages(k));
  DiagramFigures figures;
  Name(figures, alleles, female_genotypes, k, allele);
  // Must follow Name(), which sets kAlleleAgainstTheRest for three or more alleles. This replaces
  // only the sample kind; the allele's number and the list of the others stay as Name() left them.
  figures.sample = DiagramSample::kFemales;
  int64_t males = 0;
  for (int i = 1; i <= k; ++i) males += counts.males[i];
  figures.males = males;
  // A male carries one copy, so the divisor is the number of males and not twice that. With 10
  // males, 4 of them with `allele`, the frequency of the rest is 6/10 = 0.6. Without males it
  // stays 0, and `males` = 0 tells the drawing to leave M out.
  if (males > 0) {
    figures.male_second_allele_frequency =
        static_cast<double>(males - counts.males[allele]) / static_cast<double>(males);
  }
  // `sexes` may itself be empty when `tests` is given, and is passed on that way.
  if (tests) {
    figures.joint_exact = tests->joint;
    figures.sexes_exact = tests->sexes;
  }
  return Fitted(std::move(figures), AgainstTheRest<int64_t>(counts.females, k, allele));
}

std::optional<DiagramFigures> PercentageDiagram(const TAlleles& alleles,
                                                const TGenotypes& genotypes, int allele_count,
                                                const TLongFrequencies& genotype_frequencies,
                                                const TShortFrequencies& allele_frequencies,
                                                int allele) {
  assert(allele_count >= 2 && allele >= 1 && allele <= DiagramPages(allele_count));
  const double p = allele_frequencies[allele];
  // Written as a negation so that a NaN frequency is turned away as well as 0 and 1.
  if (!(p > 0 && p < 1)) return std::nullopt;
  DiagramFigures figures;
  Name(figures, alleles, genotypes, allele_count, allele);
  figures.counted = false;
  const ThreeClasses<double> classes =
      AgainstTheRest<double>(genotype_frequencies, allele_count, allele);
  // These are frequencies already, so they are taken over without dividing by a sample size.
  figures.shares = {classes.first_homozygotes, classes.heterozygotes, classes.second_homozygotes};
  figures.first_allele_frequency = p;
  figures.second_allele_frequency = 1 - p;
  figures.heterozygosity.observed = classes.heterozygotes;
  // Expected from the allele frequencies alone, as 2pq: p = 0.3 gives 2 x 0.3 x 0.7 = 0.42. F and
  // the exact test keep their defaults, which `counted` = false marks as not set.
  figures.heterozygosity.expected = EquilibriumHeterozygotes(1 - p);
  return figures;
}

ScreenText AutosomalDiagramPage(const TAlleles& alleles, const TGenotypes& genotypes,
                                const AutosomalCounts& counts, int page, ChartStyle style) {
  // Has to come before AutosomalDiagram(), which asserts at least two alleles. The 0 stands for no
  // allele and is not used as an index, since the sentence for a single allele returns first.
  if (counts.allele_count < 2) return DiagramOneAlleleText(alleles, counts.allele_count, 0);
  // The page number serves as the allele's number, so it must lie within 1..DiagramPages().
  const std::optional<DiagramFigures> figures = AutosomalDiagram(alleles, genotypes, counts, page);
  if (!figures) return DiagramOneAlleleText(alleles, counts.allele_count, page);
  return DrawDeFinettiDiagram(*figures, style).text;
}

ScreenText XLinkedDiagramPage(const TAlleles& alleles, const TGenotypes& female_genotypes,
                              const XLinkedCounts& counts,
                              const std::optional<BothSexesTests>& tests, int page,
                              ChartStyle style) {
  if (counts.allele_count < 2) return DiagramOneAlleleText(alleles, counts.allele_count, 0);
  const std::optional<DiagramFigures> figures =
      XLinkedDiagram(alleles, female_genotypes, counts, page, tests);
  if (!figures) return DiagramOneAlleleText(alleles, counts.allele_count, page);
  return DrawDeFinettiDiagram(*figures, style).text;
}

ScreenText PercentageDiagramPage(const TAlleles& alleles, const TGenotypes& genotypes,
                                 int allele_count, const TLongFrequencies& genotype_frequencies,
                                 const TShortFrequencies& allele_frequencies, int page,
                                 ChartStyle style) {
  if (allele_count < 2) return DiagramOneAlleleText(alleles, allele_count, 0);
  const std::optional<DiagramFigures> figures = PercentageDiagram(
      alleles, genotypes, allele_count, genotype_frequencies, allele_frequencies, page);
  if (!figures) return DiagramOneAlleleText(alleles, allele_count, page);
  return DrawDeFinettiDiagram(*figures, style).text;
}

ScreenText DiagramNeedsCountsText() {
  ScreenText text;
  text.AddRow().Add("The de Finetti diagram places a sample by its genotype counts: give the");
  text.AddRow().Add("population size instead of ENTER at \"Population size (ENTER = 100%) ?\".");
  return text;
}

// `alleles` is read only for three or more alleles, where `allele` must be a valid number from 1.
ScreenText DiagramOneAlleleText(const TAlleles& alleles, int allele_count, int allele) {
  ScreenText text;
  if (allele_count < 2) {
    text.AddRow().Add("With one allele every individual has the same genotype: the sample lies");
    text.AddRow().Add("on one corner of the triangle, and there is nothing to draw.");
    return text;
  }
  TextRow& row = text.AddRow();
  if (allele_count == 2) {
    row.Add("Only one allele occurs in the counts.");
  } else {
    // The figures come back empty both when this allele has no copy and when it has all of them,
    // so the sentence names both cases.
    row.Add("Against the rest, ").AddUser(alleles[allele]).Add(" or the others are missing.");
  }
  text.AddRow().Add(
      "Every individual lies on one corner of the triangle: there is nothing to draw.");
  return text;
}

// The caller has to choose this sentence itself: XLinkedDiagramPage() does not look for an empty
// female sample and would answer it with the one-allele sentence.
ScreenText DiagramNeedsFemalesText() {
  ScreenText text;
  text.AddRow().Add("The triangle holds the females' genotypes: each male has one allele only.");
  text.AddRow().Add("Give the female population size instead of ENTER to see the diagram.");
  return text;
}
