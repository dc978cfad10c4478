// The check test for many entries of one position: the side's king square and
// the other side's pieces as square sets, found once, so that each entry is
// tested without playing it on a copy of the board. The SAN reader tests
// every entry that fits a text this way.
#pragma once

#include <cstdint>

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/side_pieces.h"

// What king_guard_prepare found. A plain value the caller owns; it describes
// the position it was prepared on and is stale once that changes.
struct king_guard {
  int mover;          // 0 White, else Black
  int king;           // the mover's king square; -1: the sets below are not used
  uint64_t occupied;  // squares not empty
  uint64_t own;       // the mover's pieces
  // The other side's pieces that attack by one step or along lines.
  uint64_t knights;
  uint64_t kings;
  uint64_t pawns;
  uint64_t straight;  // rooks and queens
  uint64_t diagonal;  // bishops and queens
};

// Prepares g for entries of mover (0 White, else Black) on a position whose
// board's planes (make_board_planes) are given. The sets are used only on a
// board whose every square is empty or holds a piece of either side (values
// 1..6 and 9..14) and where the mover has exactly one king; otherwise g.king
// is -1 and every test goes through move_leaves_check.
void king_guard_prepare(king_guard& g, int mover, const board_planes& planes);

// The answer of move_leaves_check(p, g.mover, entry) != 0, where p is the
// position g was prepared on: 1 when the entry leaves the
// mover's king attacked or lies off the board, 0 when it is legal. A move or
// capture of one of the mover's pieces onto a square without one (promotions
// included) is judged from the sets, the king's own steps too; castling, en
// passant, a pawn reaching rank 1 or 8 without a promotion piece and any
// board the sets do not describe go through move_leaves_check.
int king_guard_leaves_check(const king_guard& g, const position& p, const move_entry& entry);
