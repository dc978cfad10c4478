// Playing one move on the current board, and what the last move was.
#pragma once

#include "rkbase/chess/movegen.h"

// Result of the last make_move: 0 for a plain move, else a combination of:
constexpr int move_capture = 0x10;       // something stood on the destination
constexpr int move_en_passant = 0x11;    // capture bit plus 0x01
constexpr int move_promotion = 0x02;     // with move_capture when it captures
constexpr int move_castle_king = 0x04;   // castling moves carry exactly this
constexpr int move_castle_queen = 0x08;  // or exactly this
extern thread_local int last_move_flags;

// The move played last and its position in the move_list it was taken from.
// Whoever plays a move for the SAN text (the walker, the importers) sets these
// two before calling make_move; make_move itself does not.
extern thread_local move_entry last_move;
extern thread_local int last_move_index;

// What make_move found before its last move: the value standing on the
// destination, and ep_state. With them the position before a plain piece move
// can be rebuilt from the one after it (san_text does so).
extern thread_local uint8_t last_move_captured;
extern thread_local int last_move_ep_before;

// Plays from -> to on current_board and sets ep_state and last_move_flags.
// The move is not checked: whatever stands on from moves, a pawn arriving on
// rank 1 or 8 becomes its colour + promotion (so pass 2..5 for such moves, as
// the generator does), a pawn changing file onto an empty square captures en
// passant, a king moving two files castles with the rook beside it, and
// castling keeps the en-passant state. Sets last_move_captured and
// last_move_ep_before. Returns 0; returns -1 and changes
// nothing when from or to lies off the board.
int make_move(int from, int to, int promotion);
inline int make_move(const move_entry& e) { return make_move(e.from, e.to, e.promotion); }
