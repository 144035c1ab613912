// The program's one source of randomness: std::mt19937_64 (Matsumoto and Nishimura 1998) from
// a seed, through conversions of our own to uniform reals and whole numbers, so that a seed gives
// the same draws on every platform (no library distribution, whose output differs between
// implementations).
#ifndef HW_STATS_RANDOM_SOURCE_H_
#define HW_STATS_RANDOM_SOURCE_H_

#include <cassert>
#include <cstdint>
#include <random>

struct RandomSource {
  std::mt19937_64 engine;

  explicit RandomSource(uint64_t seed) : engine(seed) {}

  // Uniform in the open interval (0, 1), on a grid of 2^-53.
  double Unit() { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1p-53; }

  // Uniform in 0..bound-1, for bound >= 1, without the bias of a plain remainder: Lemire's
  // multiply-and-shift, whose high half of bits * bound is uniform once the few low halves
  // below 2^64 mod bound are drawn again; that remainder, a slow division, is only formed in
  // the rare case where it can matter.
  int64_t Below(int64_t bound) {
    assert(bound >= 1);
    __extension__ using Wide = unsigned __int128;
    const uint64_t range = static_cast<uint64_t>(bound);
    Wide product = static_cast<Wide>(engine()) * range;
    if (static_cast<uint64_t>(product) < range) {
      const uint64_t excess = (0 - range) % range;  // 2^64 mod range
      while (static_cast<uint64_t>(product) < excess) {
        product = static_cast<Wide>(engine()) * range;
      }
    }
    return static_cast<int64_t>(product >> 64);
  }
};

#endif  // HW_STATS_RANDOM_SOURCE_H_
