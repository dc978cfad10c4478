// Move numbers and plain coordinate moves as text.
#pragma once

#include <array>
#include <cstddef>

// A short text with its terminator, returned by value.
template <std::size_t n>
struct short_text {
  std::array<char, n> chars{};
  const char* c_str() const { return chars.data(); }
};

// "%d%s " with the move number (ply + 1) / 2 and "." for an odd ply (White)
// or "..." for an even ply (Black): ply 1 gives "1. ", ply 2 "1... ".
short_text<24> move_number_text(int ply);

// From and to square as file letter and rank digit (e2e4), and "=" with the
// letter of the promotion type when it is not 0 (e7e8=Q).
short_text<8> coord_text(int from, int to, int promotion);
