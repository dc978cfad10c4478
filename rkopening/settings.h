// The book builder's run settings, filled once from the command line.
#pragma once

#include <cstdint>

// "-q" adds 1 to book_quiet and takes 1 from book_verbose; "-v" does the
// opposite. Quiet when book_quiet > 0 (no banner, progress or closing advice);
// verbose when book_verbose > 0 (one line of moves per game). So "-q -v"
// together mean neither.
extern int book_quiet;
extern int book_verbose;

// "-r": the games to use (1 and 4294967295 when not given).
extern uint32_t book_first;
extern uint32_t book_last;

// "-m": a line stops after this move number; 0 = no limit. Default 10.
constexpr uint32_t default_max_move = 10;
extern uint32_t book_max_move;

// "-t" clears it: look for transpositions when a node is added.
extern int book_trans_search;

// "-e" clears it: write a transposition as a leaf instead of repeating its
// continuation.
extern int book_eliminate;

// Without a move limit a line stops at this ply.
constexpr int64_t unlimited_ply_limit = 511;

// The longest main line a game can hold: one move per byte of move data, whose
// length is a 16-bit count. No line reaches a ply above this.
constexpr int64_t longest_line = 65535;

// The ply at which a line stops because its repetition list is full:
// unlimited_ply_limit without a move limit, else 2 * (book_max_move + 1).
// The list holds this many boards; a limit beyond any line a game can hold is
// cut to longest_line + 1, which no line reaches either.
int book_ply_limit();
