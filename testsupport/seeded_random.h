// Seeded random numbers for generated test data and benchmark corpora:
// splitmix64, so that a seed gives the same data on every machine and library
// (the standard distributions are not portable across implementations).
//
// Header only and without dependencies, at the bottom of the test helpers:
// the tests, the helpers of testsupport/db/ and bench/ all include it. The
// product code draws no random numbers.
#pragma once

#include <cstdint>

struct seeded_random {
  uint64_t state;  // the seed to start with
};

// Next 64 random bits.
inline uint64_t random_next(seeded_random& r) {
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A number in 0..n-1; 0 when n is 0 or less.
inline int random_below(seeded_random& r, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(random_next(r) % static_cast<uint64_t>(n));
}

// A number in lo..hi (both inclusive); REQUIRES lo <= hi.
inline int random_between(seeded_random& r, int lo, int hi) {
  return lo + random_below(r, hi - lo + 1);
}

// True with the chance per_mille / 1000.
inline bool random_chance(seeded_random& r, int per_mille) {
  return random_below(r, 1000) < per_mille;
}
