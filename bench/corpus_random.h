// The corpus maker's random numbers: splitmix64, so that a seed gives the same
// corpus on every machine and library (the standard distributions are not
// portable across implementations).
#pragma once

#include <cstdint>

struct corpus_random {
  uint64_t state;
};

// Next 64 random bits.
inline uint64_t random_next(corpus_random& r) {
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A number in 0..n-1; 0 when n is 0 or less.
inline int random_below(corpus_random& r, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(random_next(r) % static_cast<uint64_t>(n));
}

// A number in lo..hi (both inclusive); REQUIRES lo <= hi.
inline int random_between(corpus_random& r, int lo, int hi) {
  return lo + random_below(r, hi - lo + 1);
}

// True with the chance per_mille / 1000.
inline bool random_chance(corpus_random& r, int per_mille) {
  return random_below(r, 1000) < per_mille;
}
