// Steps on the board and, for every square, how far a ray in each direction
// runs before it leaves the board. The tables are made at compile time, so that
// the generator and the check test step along rays without testing file and
// rank at every step: both run for every move replayed.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rkbase/runtime/board.h"

struct board_step {
  int8_t file_step;
  int8_t rank_step;
};

// The square-index difference of one step.
constexpr int offset(board_step d) { return d.file_step * 8 + d.rank_step; }

// room[from][k]: the squares a ray from `from` in direction k crosses before it
// leaves the board; at most 1 for a piece that does not slide.
using ray_room = std::array<std::array<uint8_t, 8>, 64>;

template <std::size_t n>
constexpr ray_room make_ray_room(const board_step (&steps)[n], bool slide) {
  static_assert(n <= 8);
  ray_room room{};
  for (int from = 0; from < 64; ++from) {
    for (std::size_t k = 0; k < n; ++k) {
      int file = file_of(from) + steps[k].file_step;
      int rank = rank_of(from) + steps[k].rank_step;
      int count = 0;
      while (file >= 0 && file <= 7 && rank >= 0 && rank <= 7 && (slide || count == 0)) {
        ++count;
        file += steps[k].file_step;
        rank += steps[k].rank_step;
      }
      room[from][k] = static_cast<uint8_t>(count);
    }
  }
  return room;
}

// mask[from][k]: the squares a ray from `from` in direction k crosses before
// it leaves the board (a sliding piece's whole ray).
using ray_masks = std::array<std::array<uint64_t, 8>, 64>;

template <std::size_t n>
constexpr ray_masks make_ray_masks(const board_step (&steps)[n]) {
  static_assert(n <= 8);
  const ray_room room = make_ray_room(steps, true);
  ray_masks mask{};
  for (int from = 0; from < 64; ++from) {
    for (std::size_t k = 0; k < n; ++k) {
      int sq = from;
      for (int i = 0; i < room[from][k]; ++i) {
        sq += offset(steps[k]);
        mask[from][k] |= uint64_t{1} << sq;
      }
    }
  }
  return mask;
}

// mask[from]: the squares one step from `from` in any of the directions that
// stay on the board (where a piece that does not slide can go).
using step_masks = std::array<uint64_t, 64>;

template <std::size_t n>
constexpr step_masks make_step_masks(const board_step (&steps)[n]) {
  const ray_room room = make_ray_room(steps, false);
  step_masks mask{};
  for (int from = 0; from < 64; ++from)
    for (std::size_t k = 0; k < n; ++k)
      if (room[from][k] != 0) mask[from] |= uint64_t{1} << (from + offset(steps[k]));
  return mask;
}

// The square of the first piece on a ray: the lowest square of the occupied
// squares x on it when the ray runs towards higher squares, else the highest.
// Some square 0..63 when x is 0; the caller tells that case apart.
inline int first_on_ray(uint64_t x, bool ascending) {
  return (ascending ? std::countr_zero(x) : 63 - std::countl_zero(x)) & 63;
}

// Squares base..base + 7 of b as one word, square base in the lowest byte.
inline uint64_t board_word(const board& b, int base) {
  uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, b.data() + base, sizeof w);
  } else {
    for (int i = 7; i >= 0; --i) w = (w << 8) | b[static_cast<std::size_t>(base + i)];
  }
  return w;
}

// The squares of b not empty: bit s set when b[s] is not 0.
inline uint64_t occupied_squares(const board& b) {
  uint64_t found = 0;
  for (int base = 0; base < 64; base += 8) {
    const uint64_t w = board_word(b, base);
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t low = 127 * ones;
    // High bit of each byte set when the byte is not 0, with no carry between
    // bytes; then the eight high bits gathered into one byte.
    const uint64_t not_empty = (((w & low) + low) | w) & (128 * ones);
    found |= (((not_empty >> 7) * 0x0102040810204080ULL) >> 56) << base;
  }
  return found;
}
