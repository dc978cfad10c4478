// Steps on the board and, for every square, how far a ray in each direction
// runs before it leaves the board. The tables are made at compile time, so that
// the generator and the check test step along rays without testing file and
// rank at every step: both run for every move replayed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
