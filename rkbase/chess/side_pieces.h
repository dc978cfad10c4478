// The squares holding a piece of one side, as the generator reads the board,
// found eight squares at a time: the generator visits only these, where most
// squares are empty or hold the other side's pieces. And the board as bit
// planes, from which the squares of each piece are found with a few bit
// operations.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rkbase/runtime/board.h"

// Bit s set when square s of b holds a piece of the side with colour value c
// (0 White, black_flag Black) as the generator reads it: (value & 15) ^ c is a
// piece type 1..6. Any other value, the other side's pieces and the marker
// included, gives no bit.
inline uint64_t side_pieces(const board& b, int c) {
  uint64_t pieces = 0;
  for (int base = 0; base < 64; base += 8) {
    unsigned bits = 0;
    if constexpr (std::endian::native != std::endian::little) {
      for (int i = 0; i < 8; ++i) {
        const int type = (b[base + i] & 15) ^ c;
        bits |= (type >= king && type <= pawn ? 1u : 0u) << i;
      }
    } else {
      uint64_t w;
      std::memcpy(&w, b.data() + base, sizeof w);
      constexpr uint64_t ones = 0x0101010101010101ULL;
      const uint64_t type = (w & (15 * ones)) ^ (static_cast<uint64_t>(c) * ones);
      // Each byte holds 0..15, so adding 127 or 121 carries into its own high
      // bit only: set for a type of at least 1, and of at least 7.
      const uint64_t in_range = (type + 127 * ones) & ~(type + 121 * ones) & (128 * ones);
      // The high bits gathered into the top byte by a multiplication that no
      // carry disturbs.
      bits = static_cast<unsigned>(((in_range >> 7) * 0x0102040810204080ULL) >> 56);
    }
    pieces |= uint64_t{bits} << base;
  }
  return pieces;
}

// Bit s set when square s of b holds exactly value.
inline uint64_t squares_holding(const board& b, uint8_t value) {
  uint64_t found = 0;
  for (int base = 0; base < 64; base += 8) {
    unsigned bits = 0;
    if constexpr (std::endian::native != std::endian::little) {
      for (int i = 0; i < 8; ++i) bits |= (b[base + i] == value ? 1u : 0u) << i;
    } else {
      uint64_t w;
      std::memcpy(&w, b.data() + base, sizeof w);
      constexpr uint64_t ones = 0x0101010101010101ULL;
      constexpr uint64_t low = 127 * ones;
      const uint64_t x = w ^ (value * ones);
      // High bit of each byte set when the byte is not 0, with no carry
      // between bytes; the bytes left clear are the equal ones.
      const uint64_t differs = (((x & low) + low) | x) & (128 * ones);
      const uint64_t same = differs ^ (128 * ones);
      bits = static_cast<unsigned>(((same >> 7) * 0x0102040810204080ULL) >> 56);
    }
    found |= uint64_t{bits} << base;
  }
  return found;
}

// The board as bit planes, for code that reads many squares' piece types at
// once: bit s of bits[k] is bit k of square s's value (k = 0..3), and bit s
// of high is set when that value is 16 or more.
struct board_planes {
  std::array<uint64_t, 4> bits;
  uint64_t high;
};

inline board_planes make_board_planes(const board& b) {
  board_planes p{};
#if defined(__SSE2__)
  // Sixteen squares at a time: shifted so that bit k of each byte is its top
  // bit, the tops gathered by one instruction.
  for (int base = 0; base < 64; base += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + base));
    auto tops = [&](__m128i x) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)) & 0xffffu) << base;
    };
    p.bits[0] |= tops(_mm_slli_epi64(v, 7));
    p.bits[1] |= tops(_mm_slli_epi64(v, 6));
    p.bits[2] |= tops(_mm_slli_epi64(v, 5));
    p.bits[3] |= tops(_mm_slli_epi64(v, 4));
    const __m128i high_nibbles = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xf0)));
    p.high |= tops(_mm_cmpeq_epi8(high_nibbles, _mm_setzero_si128())) ^ (uint64_t{0xffff} << base);
  }
#else
  for (int base = 0; base < 64; base += 8) {
    uint64_t w;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&w, b.data() + base, sizeof w);
    } else {
      w = 0;
      for (int i = 7; i >= 0; --i) w = (w << 8) | b[static_cast<std::size_t>(base + i)];
    }
    constexpr uint64_t ones = 0x0101010101010101ULL;
    // One bit of each byte moved to the byte's lowest bit, then the eight
    // gathered into one byte by a multiplication that no carry disturbs.
    auto gather = [&](uint64_t m) { return ((m * 0x0102040810204080ULL) >> 56) << base; };
    for (int k = 0; k < 4; ++k) p.bits[static_cast<std::size_t>(k)] |= gather((w >> k) & ones);
    const uint64_t high_nibbles = (w >> 4) & (15 * ones);
    p.high |= gather(((high_nibbles + 127 * ones) >> 7) & ones);
  }
#endif
  return p;
}

// Whether every square of the board the planes show is empty or holds a
// piece of either side (values 1..6 and 9..14): nothing else, no marker.
inline bool planes_plain(const board_planes& p) {
  const uint64_t low_three = p.bits[0] | p.bits[1] | p.bits[2];
  const uint64_t sevens = p.bits[0] & p.bits[1] & p.bits[2];  // 7 and 15
  const uint64_t eights = p.bits[3] & ~low_three;
  return (p.high | sevens | eights) == 0;
}

// On a board the planes show whose values are all plain (planes_plain), the
// squares of the pieces of the side with colour value c (0 White,
// black_flag Black), indexed by piece type 1..6; index 0 holds all of them.
inline std::array<uint64_t, 8> planes_side_pieces(const board_planes& p, int c) {
  const uint64_t b0 = p.bits[0];
  const uint64_t b1 = p.bits[1];
  const uint64_t b2 = p.bits[2];
  const uint64_t own = (b0 | b1 | b2) & (c ? p.bits[3] : ~p.bits[3]);
  std::array<uint64_t, 8> t{};
  t[0] = own;
  t[king] = own & b0 & ~b1 & ~b2;
  t[queen] = own & ~b0 & b1 & ~b2;
  t[knight] = own & b0 & b1 & ~b2;
  t[bishop] = own & ~b0 & ~b1 & b2;
  t[rook] = own & b0 & ~b1 & b2;
  t[pawn] = own & ~b0 & b1 & b2;
  return t;
}
