// Where the samples of a two-allele trait lie in the de Finetti triangle: A/A and B/B at the
// base corners, A/B at the apex, the height the heterozygote frequency, so that every vertical
// line is one allele frequency and a sample's expected point lies straight above or below it.
// Pure arithmetic on frequencies; the drawing maps these figures to dots.
#ifndef HW_REPORT_TERNARY_GEOMETRY_H_
#define HW_REPORT_TERNARY_GEOMETRY_H_

#include <cstdint>
#include <vector>

// Genotype frequencies of a two-allele sample, on the scale on which the sample is 1.
struct TwoAlleleShares {
  double first_homozygotes = 0;   // A/A
  double heterozygotes = 0;       // A/B
  double second_homozygotes = 0;  // B/B
};

// A point of the triangle: across, the second allele's frequency q (0 at the A/A corner, 1 at
// B/B); up, the heterozygote frequency (0 on the base, 1 at the apex).
struct TernaryPoint {
  double second_allele = 0;
  double heterozygotes = 0;
};

// The point of a sample: q = B/B + A/B / 2.
TernaryPoint TernaryPointOf(const TwoAlleleShares& shares);

// The equilibrium's heterozygote frequency at q, 2pq: the parabola through the corners whose
// top, 1/2, lies at q = 1/2.
double EquilibriumHeterozygotes(double second_allele);

// The highest heterozygote frequency at q, 2 min(p, q): the triangle's sides, where one
// homozygote is missing.
double MostHeterozygotes(double second_allele);

// Heterozygote frequencies from `lowest` to `highest`.
struct HeterozygoteRange {
  double lowest = 0;
  double highest = 0;
};

// The 95% point of the chi-square distribution with one degree of freedom.
inline constexpr double kChiSquare95 = 3.841458820694124;

// The chi-square test's acceptance band at the 5% level for samples of `population` (> 0) at
// q: with two alleles the statistic is n F^2, so the band is 2pq (1 -+ sqrt(3.841 / n)), cut to
// the triangle.
HeterozygoteRange ChiSquareBand(double second_allele, int64_t population);

// The allele frequencies q, inside (0, 1) and in increasing order, at which a sample of
// `population` expects 5 of a homozygote: n q^2 = 5 for B/B, n p^2 = 5 for A/A. Between them
// (where they do not cross) every expected count is at least 5, since then 2npq is at least
// 2 sqrt(5 * 5); none for a population of 5 or fewer.
std::vector<double> ExpectedFiveLines(int64_t population);

#endif  // HW_REPORT_TERNARY_GEOMETRY_H_
