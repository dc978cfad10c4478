// Playing one move on a position, and taking it back.
#pragma once

#include <cstdint>

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

// What make_move did: flags 0 for a plain move, else a combination of:
constexpr int move_capture = 0x10;       // something stood on the destination
constexpr int move_en_passant = 0x11;    // capture bit plus 0x01
constexpr int move_promotion = 0x02;     // with move_capture when it captures
constexpr int move_castle_king = 0x04;   // castling moves carry exactly this
constexpr int move_castle_queen = 0x08;  // or exactly this
constexpr int move_refused = -1;         // from or to lies off the board: nothing changed

// What a move did to a position: with it the position before the move can be
// rebuilt from the one after it (undo_move; san_text does so for a plain
// piece move).
struct move_effects {
  int flags;         // the move_* values above
  uint8_t moved;     // the value that stood on the from square
  uint8_t captured;  // the value that stood on the destination
  int ep_before;     // the en-passant state before the move
  uint8_t displaced; // en passant: the value taken beside; castling: the value the rook replaced
};

// Plays from -> to on p and returns what it did. The move is not checked:
// whatever stands on from moves, a pawn arriving on rank 1 or 8 becomes its
// colour + promotion (so pass 2..5 for such moves, as the generator does), a
// pawn changing file onto an empty square captures en passant, a king moving
// two files castles with the rook beside it, and castling keeps the
// en-passant state. Flags move_refused, and p unchanged, when from or to lies
// off the board.
move_effects make_move(position& p, const move_entry& e);

// Takes back e, which make_move(p, e) played with result fx: p is again the
// position before it. REQUIRES: p is the position make_move left, and
// fx.flags is not move_refused.
void undo_move(position& p, const move_entry& e, const move_effects& fx);
