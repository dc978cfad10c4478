// The check test for many entries of one position: the side's king square and
// the other side's pieces as square sets, found once, so that each entry is
// tested without playing it on a copy of the board. The SAN reader tests
// every entry that fits a text this way.
#pragma once

#include <cstdint>

#include "rkbase/chess/movegen.h"

// What king_guard_prepare found. A plain value the caller owns; it describes
// the position it was prepared on and is stale once that changes.
struct king_guard {
  int mover;          // 0 White, else Black
  int king;           // the mover's king square; -1: none or more than one
  uint64_t occupied;  // squares not empty
};

// Prepares g for entries of mover (0 White, else Black) on current_board.
// Reads current_board only.
void king_guard_prepare(king_guard& g, int mover);

// The answer of move_leaves_check(g.mover, entry) != 0 on the position g was
// prepared on, which must still be current: 1 when the entry leaves the
// mover's king attacked or lies off the board, 0 when it is legal. A move or
// capture of one of the mover's pieces (promotions included) is judged on the
// board as it stands, the move imagined; castling, en passant, a two-square
// advance over a piece, a capture of the mover's own king, a board without
// exactly one king of the mover and any entry not from one of the mover's
// pieces go through move_leaves_check. current_board and ep_state are
// unchanged; the last_move_flags, last_move_captured and last_move_ep_before
// a test leaves are unspecified.
int king_guard_leaves_check(const king_guard& g, const move_entry& entry);
