// Drift's generator: SplitMix64 and xoshiro256+ as their authors define them, and uniforms
// whose pairs (a try of the binomial sampler takes two) fill the unit square evenly.
#include "evolution/drift_random.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "stats/chi_square_tail.h"

namespace {

TEST(DriftRandom, SplitMix64FromZeroGivesItsKnownFirstOutput) {
  uint64_t state = 0;
  EXPECT_EQ(SplitMix64(state), 0xE220'A839'7B1D'CDAFULL);
  EXPECT_EQ(state, 0x9E37'79B9'7F4A'7C15ULL);
}

// The state {1, 2, 3, 4} stepped by hand: the first output is 1 + 4; then t = 2 << 17,
// s2 = 3 ^ 1 = 2, s3 = 4 ^ 2 = 6, s1 = 2 ^ 2 = 0, s0 = 1 ^ 6 = 7, s2 = 2 ^ t, s3 = 6 rotated
// left by 45, and the second output is 7 + (6 << 45).
TEST(DriftRandom, XoshiroStepsAsThePaperWritesIt) {
  DriftRandom random(0);
  random.s0 = 1;
  random.s1 = 2;
  random.s2 = 3;
  random.s3 = 4;
  EXPECT_EQ(random.Next(), 5u);
  EXPECT_EQ(random.s0, 7u);
  EXPECT_EQ(random.s1, 0u);
  EXPECT_EQ(random.s2, 2u ^ (2u << 17));
  EXPECT_EQ(random.s3, 6ULL << 45);
  EXPECT_EQ(random.Next(), 7 + (6ULL << 45));
}

TEST(DriftRandom, PairsOfUniformsFillTheSquareEvenly) {
  constexpr int kSide = 16;
  constexpr int kPairs = 256'000;
  for (const uint64_t seed : {1ULL, 2ULL, 0x1234'5678'9ABC'DEF0ULL}) {
    DriftRandom random(seed);
    int counts[kSide][kSide] = {};
    for (int i = 0; i < kPairs; ++i) {
      const double u = random.Unit();
      const double v = random.Unit();
      ASSERT_TRUE(u > 0 && u < 1 && v > 0 && v < 1);
      ++counts[static_cast<int>(u * kSide)][static_cast<int>(v * kSide)];
    }
    const double expected = static_cast<double>(kPairs) / (kSide * kSide);
    double statistic = 0;
    for (const auto& row : counts) {
      for (const int count : row) statistic += (count - expected) * (count - expected) / expected;
    }
    EXPECT_GT(ChiSquareUpperTail(statistic, kSide * kSide - 1), 1e-4) << seed;
  }
}

}  // namespace
