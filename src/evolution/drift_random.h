// The generator of drift's draws: xoshiro256+ (Blackman and Vigna, "Scrambled linear
// pseudorandom number generators", ACM Trans. Math. Softw. 47, 2021), a few operations an
// output where std::mt19937_64 refills 312 words at a time, seeded by SplitMix64 as its authors
// advise. Integer arithmetic alone, so that a seed gives the same draws on every platform.
#ifndef HW_EVOLUTION_DRIFT_RANDOM_H_
#define HW_EVOLUTION_DRIFT_RANDOM_H_

#include <cstdint>

// SplitMix64's output for a state `state` (Steele, Lea and Flood, "Fast splittable
// pseudorandom number generators", OOPSLA 2014): the state advances by the golden gamma
// 0x9E3779B97F4A7C15 and is mixed by two multiplications.
constexpr uint64_t SplitMix64(uint64_t& state) {
  state += 0x9E37'79B9'7F4A'7C15ULL;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
  return z ^ (z >> 31);
}

struct DriftRandom {
  uint64_t s0 = 0;
  uint64_t s1 = 0;
  uint64_t s2 = 0;
  uint64_t s3 = 0;

  // Four words of SplitMix64 from the seed: never the all-zero state, which xoshiro cannot
  // leave (SplitMix64 is a bijection of its state, so four successive outputs are not all 0).
  explicit constexpr DriftRandom(uint64_t seed) {
    s0 = SplitMix64(seed);
    s1 = SplitMix64(seed);
    s2 = SplitMix64(seed);
    s3 = SplitMix64(seed);
  }

  // The next 64 bits: the sum of the first and last words, then the linear engine's step.
  // The sum's low bits are weak (linear), its upper 53 are those of a good generator of
  // floating-point numbers, which are all that Unit takes.
  constexpr uint64_t Next() {
    const uint64_t result = s0 + s3;
    const uint64_t t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = (s3 << 45) | (s3 >> 19);
    return result;
  }

  // Uniform in the open interval (0, 1), on a grid of 2^-53, as RandomSource's.
  double Unit() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1p-53; }
};

#endif  // HW_EVOLUTION_DRIFT_RANDOM_H_
