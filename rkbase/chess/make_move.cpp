/*
 * Plays one move on a position and takes it back. make_move changes the board and the en-passant
 * state, and returns a move_effects holding every value it overwrote. undo_move uses that record
 * to restore the squares in reverse order: the castling rook first, then the mover and the
 * captured value, then any pawn taken en passant.
 */
#include "rkbase/chess/make_move.h"

#include <cstdlib>

#include "rkbase/chess/position.h"

move_effects make_move(position& p, const move_entry& e) {
  const int from = e.from;
  const int to = e.to;
  if (!on_board(from) || !on_board(to)) return move_effects{move_refused, 0, 0, p.ep, 0};
  board& b = p.squares;
  const int c = b[from] & black_flag;
  // displaced stays 0 unless an en-passant capture or castling sets it.
  move_effects fx{0, b[from], b[to], p.ep, 0};
  const int d = c ? -1 : 1;
  // Cleared here; only a two-step pawn push sets it again, and castling restores the old value.
  p.ep = 0;

  if (b[to] & 7) fx.flags = move_capture;
  if ((b[from] & 7) == pawn && file_of(from) != file_of(to) && b[to] == empty) {
    // The passed pawn stands beside from, one step behind to.
    if (on_board(to - d)) {
      fx.displaced = b[to - d];
      b[to - d] = empty;
    }
    fx.flags |= move_en_passant;
  }
  b[to] = b[from];
  b[from] = empty;

  if ((b[to] & 7) == pawn && (rank_of(to) == 7 || rank_of(to) == 0)) {
    b[to] = static_cast<uint8_t>(c + e.promotion);
    fx.flags |= move_promotion;
  }
  // Stores the pawn's file plus one, so an a-file pawn gives 1 and 0 stays free.
  if ((b[to] & 7) == pawn && std::abs(to - from) == 2) p.ep = file_of(to) + 1;
  if ((b[to] & 7) == king && std::abs(to - from) == 16) {
    p.ep = fx.ep_before;  // castling keeps the en-passant state
    if (to > from) {
      if (on_board(to + 8)) {
        fx.displaced = b[to - 8];
        b[to - 8] = b[to + 8];
        b[to + 8] = empty;
      }
      fx.flags |= move_castle_king;
    } else {
      if (on_board(to - 16)) {
        fx.displaced = b[to + 8];
        b[to + 8] = b[to - 16];
        b[to - 16] = empty;
      }
      fx.flags |= move_castle_queen;
    }
  }
  return fx;
}

void undo_move(position& p, const move_entry& e, const move_effects& fx) {
  const int from = e.from;
  const int to = e.to;
  board& b = p.squares;
  // Castling is undone first: the rook's squares are found from the king's.
  if (fx.flags == move_castle_king && on_board(to + 8)) {
    b[to + 8] = b[to - 8];
    b[to - 8] = fx.displaced;
  } else if (fx.flags == move_castle_queen && on_board(to - 16)) {
    b[to - 16] = b[to + 8];
    b[to + 8] = fx.displaced;
  }
  const int c = fx.moved & black_flag;
  b[from] = fx.moved;
  b[to] = fx.captured;
  if ((fx.flags & move_en_passant) == move_en_passant && fx.captured == empty) {
    const int d = c ? -1 : 1;
    if (on_board(to - d)) b[to - d] = fx.displaced;
  }
  p.ep = fx.ep_before;
}
