// The squares holding a piece of one side, as the generator reads the board,
// found eight squares at a time: the generator visits only these, where most
// squares are empty or hold the other side's pieces.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
