// A position as the chess rules work on it: the board and its en-passant
// state, a plain value the caller owns (many live side by side; each thread
// keeps its own). Also the board picture and the piece-letter conversion.
//
// The side to move is not part of it: stored games and their readers count
// plies, and every rule takes the side explicitly. Nor are castling rights:
// the generator lists castling whenever the board allows it, as stored games
// have always been numbered.
#pragma once

#include <cstdio>

#include "rkbase/runtime/board.h"

struct log_sink;

struct position {
  board squares;
  // En-passant state: 0 = none; 1..8 = file + 1 of the pawn that has just
  // advanced two squares (same coding as a game's ep_file). Any other value
  // is harmless: it simply matches no pawn, except that 0 gives an a-file
  // pawn, and 9 an h-file pawn, an entry off the board (see gen_moves).
  int ep;
};

// The initial position with no en-passant state.
constexpr position initial_position{initial_board, 0};

// Fills b with the initial position. Does not touch ep_state.
void set_initial_position(board& b);

// Copies all 64 squares of source into destination.
void board_copy(const board& source, board& destination);

// Prints the twelve-line board picture of b on stream: file letters, a frame,
// ranks 8 down to 1 as "8| r n b q k b n r |8", frame, file letters.
// White pieces upper case, Black lower case, empty "-", marker "*".
void board_dump(const board& b, FILE* stream);

// The same picture through log_out on log.
void board_log(log_sink& log, const board& b);

// Square value of a piece letter: K Q N B R P give 1..6, lower case adds 8
// (Black); "-" gives 0 and "*" gives 7. Any other character gives 255.
int piece_code(int letter);
