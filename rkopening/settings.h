// The book builder's run settings, filled once from the command line.
#pragma once

#include <cstdint>

// "-m" when not given.
constexpr uint32_t default_max_move = 10;

struct opening_options {
  // "-q" adds 1 to quiet and takes 1 from verbose; "-v" does the opposite.
  // Quiet when quiet > 0 (no banner, progress or closing advice); verbose when
  // verbose > 0 (one line of moves per game). So "-q -v" together mean
  // neither.
  int quiet = 0;
  int verbose = 0;

  // "-r": the games to use.
  uint32_t first = 1;
  uint32_t last = 4294967295U;

  // "-m": a line stops after this move number; 0 = no limit.
  uint32_t max_move = default_max_move;

  // "-t" clears it: look for transpositions when a node is added.
  int trans_search = 1;

  // "-e" clears it: write a transposition as a leaf instead of repeating its
  // continuation.
  int eliminate = 1;
};

// Without a move limit a line stops at this ply.
constexpr int64_t unlimited_ply_limit = 511;

// The longest main line a game can hold: one move per byte of move data, whose
// length is a 16-bit count. No line reaches a ply above this.
constexpr int64_t longest_line = 65535;

// The ply at which a line stops because its repetition list is full:
// unlimited_ply_limit without a move limit, else 2 * (options->max_move + 1).
// The list holds this many boards; a limit beyond any line a game can hold is
// cut to longest_line + 1, which no line reaches either.
int book_ply_limit(const opening_options* options);
