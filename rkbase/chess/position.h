// The current position every program plays moves on: one board and its
// en-passant state for each thread (so is every other piece of state of the
// chess rules and of the walker: threads replaying different games never
// share any). Also the board picture and the piece-letter conversion.
#pragma once

#include <cstdio>

#include "rkbase/runtime/board.h"

// The board that gen_moves, make_move and the check tests work on.
extern thread_local board current_board;

// En-passant state of current_board: 0 = none; 1..8 = file + 1 of the pawn
// that has just advanced two squares (same coding as a game's ep_file).
// Any other value is harmless: it simply matches no pawn, except that 0 gives
// an a-file pawn, and 9 an h-file pawn, an entry off the board (see gen_moves).
extern thread_local int ep_state;

// Fills b with the initial position. Does not touch ep_state.
void set_initial_position(board& b);

// Copies all 64 squares of source into destination.
void board_copy(const board& source, board& destination);

// Prints the twelve-line board picture of b on stream: file letters, a frame,
// ranks 8 down to 1 as "8| r n b q k b n r |8", frame, file letters.
// White pieces upper case, Black lower case, empty "-", marker "*".
void board_dump(const board& b, FILE* stream);

// The same picture through log_out: on the message stream, or kept in this
// thread's log capture while one is in use.
void board_log(const board& b);

// Square value of a piece letter: K Q N B R P give 1..6, lower case adds 8
// (Black); "-" gives 0 and "*" gives 7. Any other character gives 255.
int piece_code(int letter);
