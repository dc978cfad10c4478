#include "rkbase/chess/make_move.h"

#include <cstdlib>

#include "rkbase/chess/position.h"

thread_local int last_move_flags = 0;
thread_local move_entry last_move{};
thread_local int last_move_index = 0;
thread_local uint8_t last_move_captured = 0;
thread_local int last_move_ep_before = 0;

int make_move(int from, int to, int promotion) {
  if (!on_board(from) || !on_board(to)) return -1;
  board& b = current_board;
  const int c = b[from] & black_flag;
  const int old_ep_state = ep_state;
  last_move_captured = b[to];
  last_move_ep_before = old_ep_state;
  const int d = c ? -1 : 1;
  last_move_flags = 0;
  ep_state = 0;

  if (b[to] & 7) last_move_flags = move_capture;
  if ((b[from] & 7) == pawn && file_of(from) != file_of(to) && b[to] == empty) {
    // The passed pawn stands beside from, one step behind to.
    if (on_board(to - d)) b[to - d] = empty;
    last_move_flags |= move_en_passant;
  }
  b[to] = b[from];
  b[from] = empty;

  if ((b[to] & 7) == pawn && (rank_of(to) == 7 || rank_of(to) == 0)) {
    b[to] = static_cast<uint8_t>(c + promotion);
    last_move_flags |= move_promotion;
  }
  if ((b[to] & 7) == pawn && std::abs(to - from) == 2) ep_state = file_of(to) + 1;
  if ((b[to] & 7) == king && std::abs(to - from) == 16) {
    ep_state = old_ep_state;  // castling keeps the en-passant state
    if (to > from) {
      if (on_board(to + 8)) {
        b[to - 8] = b[to + 8];
        b[to + 8] = empty;
      }
      last_move_flags |= move_castle_king;
    } else {
      if (on_board(to - 16)) {
        b[to + 8] = b[to - 16];
        b[to - 16] = empty;
      }
      last_move_flags |= move_castle_queen;
    }
  }
  return 0;
}
