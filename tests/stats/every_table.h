// The slow, obvious side of the exact tests' checks: every genotype table with given allele
// copies, cell by cell, and Levene's probability of a table from its formula with lgamma.
#ifndef HW_TESTS_STATS_EVERY_TABLE_H_
#define HW_TESTS_STATS_EVERY_TABLE_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "stats/genotype_table.h"

// Calls `visit` with every table of `alleles` alleles with these copies: in pair order each
// cell takes every count that the copies left allow; the last cell of a row takes what its
// allele has left, and the last homozygote half of what its allele has left.
inline void EveryTableWithCopies(const TAlleleTallies& copies, int alleles,
                                 const std::function<void(const PairTable&)>& visit) {
  PairTable table;
  table.alleles = alleles;
  TAlleleTallies left = copies;
  std::function<void(int, int)> place = [&](int i, int j) {
    if (i == alleles) {
      if (left[i] % 2 != 0) return;
      table.pairs[i][i] = left[i] / 2;
      visit(table);
      return;
    }
    if (j == i) {
      for (int64_t c = 0; 2 * c <= left[i]; ++c) {
        table.pairs[i][i] = c;
        left[i] -= 2 * c;
        place(i, i + 1);
        left[i] += 2 * c;
      }
      return;
    }
    const int64_t lowest = j == alleles ? left[i] : 0;
    for (int64_t c = lowest; c <= std::min(left[i], left[j]); ++c) {
      table.pairs[i][j] = c;
      table.pairs[j][i] = c;
      left[i] -= c;
      left[j] -= c;
      if (j == alleles) {
        place(i + 1, i + 1);
      } else {
        place(i, j + 1);
      }
      left[i] += c;
      left[j] += c;
    }
  };
  place(1, 1);
}

// Every split of the males among the alleles, each with every female table of the copies left.
inline void EverySampleWithTotals(const XTotals& totals, int alleles,
                                  const std::function<void(const XTable&)>& visit) {
  XTable sample;
  std::function<void(int, int64_t)> split = [&](int i, int64_t males_left) {
    if (i == alleles) {
      if (males_left > totals.copies[i]) return;
      sample.males[i] = males_left;
      TAlleleTallies female_copies = totals.copies;
      for (int j = 1; j <= alleles; ++j) female_copies[j] -= sample.males[j];
      EveryTableWithCopies(female_copies, alleles, [&](const PairTable& females) {
        sample.females = females;
        visit(sample);
      });
      return;
    }
    for (int64_t c = 0; c <= std::min(males_left, totals.copies[i]); ++c) {
      sample.males[i] = c;
      split(i + 1, males_left - c);
    }
  };
  split(1, totals.males);
}

// ln P(table) under Levene's formula: n! prod(copies!) 2^H / ((2n)! prod(cells!)).
inline long double LogLevene(const PairTable& table) {
  const TAlleleTallies copies = CopiesOf(table);
  int64_t n = 0;
  int64_t heterozygotes = 0;
  long double log_p = 0;
  for (int i = 1; i <= table.alleles; ++i) {
    log_p += std::lgamma(copies[i] + 1.0L);
    for (int j = i; j <= table.alleles; ++j) {
      n += table.pairs[i][j];
      if (i != j) heterozygotes += table.pairs[i][j];
      log_p -= std::lgamma(table.pairs[i][j] + 1.0L);
    }
  }
  return log_p + std::lgamma(n + 1.0L) - std::lgamma(2 * n + 1.0L) + heterozygotes * std::log(2.0L);
}

// The same for two alleles: the table with `heterozygotes` among the (first + second) / 2
// individuals that carry `first` and `second` copies.
inline long double LogLeveneOfPair(int64_t first, int64_t second, int64_t heterozygotes) {
  const int64_t n = (first + second) / 2;
  const int64_t h = heterozygotes;
  const int64_t x = (first - h) / 2;
  const int64_t y = (second - h) / 2;
  return std::lgamma(n + 1.0L) + std::lgamma(first + 1.0L) + std::lgamma(second + 1.0L) +
         h * std::log(2.0L) - std::lgamma(2 * n + 1.0L) - std::lgamma(x + 1.0L) -
         std::lgamma(h + 1.0L) - std::lgamma(y + 1.0L);
}

// ln P of an X-linked sample given the allele totals over both sexes and the numbers of males
// and females: prod(totals!) n_m! n_f! 2^H / ((n_m + 2 n_f)! prod(m_i!) prod(cells!)).
inline long double LogJoint(const XTable& table) {
  const int k = table.females.alleles;
  const TAlleleTallies female_copies = CopiesOf(table.females);
  int64_t males = 0;
  int64_t females = 0;
  long double log_p = 0;
  for (int i = 1; i <= k; ++i) {
    males += table.males[i];
    log_p +=
        std::lgamma(table.males[i] + female_copies[i] + 1.0L) - std::lgamma(table.males[i] + 1.0L);
    for (int j = i; j <= k; ++j) {
      females += table.females.pairs[i][j];
      log_p -= std::lgamma(table.females.pairs[i][j] + 1.0L);
      if (i != j) log_p += table.females.pairs[i][j] * std::log(2.0L);
    }
  }
  return log_p + std::lgamma(males + 1.0L) + std::lgamma(females + 1.0L) -
         std::lgamma(males + 2 * females + 1.0L);
}

// The sum of exp(log_p) over the visited tables that are no more probable than the observed
// one, whose ln P is `observed` (with the program's tolerance for ties), and their number;
// the mid-p counts the tables as probable as the observed one half. In long double, whose
// range reaches 1e-4900: log10 p far below the smallest double is checked against it.
struct PlainSum {
  long double observed = 0;
  int64_t tables = 0;
  long double p = 0;
  long double ties = 0;

  void Add(long double log_p) {
    ++tables;
    if (log_p > observed + std::log1p(1e-9L)) return;
    p += std::exp(log_p);
    if (log_p >= observed - std::log1p(1e-9L)) ties += std::exp(log_p);
  }
  long double MidP() const { return p - ties / 2; }
};

#endif  // HW_TESTS_STATS_EVERY_TABLE_H_
