// Move generation in the fixed order that stored games depend on: a stored
// move is its position in the list gen_moves makes for the position before it,
// so the set of entries and their order never change.
#pragma once

#include <array>
#include <cstdint>

#include "rkbase/runtime/board.h"

// One generated move. promotion: 0 none, else the piece type 2 queen, 5 rook,
// 4 bishop, 3 knight. En passant and castling carry 0; make_move recognises
// them from the board.
struct move_entry {
  uint8_t from;
  uint8_t to;
  uint8_t promotion;
};
static_assert(sizeof(move_entry) == 3);

constexpr int move_list_capacity = 128;

struct move_list_t {
  std::array<move_entry, move_list_capacity> entries;
  int count;  // 0..move_list_capacity
};

// The list filled by the last gen_moves; every call overwrites it.
extern thread_local move_list_t move_list;

// Attack mode: while attack_square is not attack_off, gen_moves stores nothing
// and counts in attack_count the entries whose destination is attack_square.
// It is the definition king_attack_count is held to (see legality.h); the
// program paths leave it alone.
constexpr int attack_off = 255;
extern thread_local int attack_square;
extern thread_local int attack_count;

// Fills move_list with the moves of side (0 = White, anything else = Black) on
// current_board and ep_state, in the stored order, and returns the count.
// The generator knows no castling rights and no check: castling is listed
// whenever the board allows it, and moves that leave the king attacked are
// listed too. Beyond 128 entries each further entry is dropped with the
// message "movelist overflow!" and the result is 128.
// Some entries lead off the board (see move_off_board); they hold their place
// in the list but must never be played.
int gen_moves(int side);

// True for an entry whose destination lies off the board: the en-passant entry
// of an a-file pawn while ep_state is 0 (destination 253 for a White pawn on
// a5, 250 for a Black pawn on a4), of an h-file pawn while ep_state is 9, and
// the entries of a pawn standing on its own last rank (destination byte 64 or
// more). Such an entry is never played: make_move refuses it, the check tests
// count it as illegal, and parse_move never selects it.
constexpr bool move_off_board(const move_entry& e) { return e.from >= 64 || e.to >= 64; }
