#include "rkbase/chess/legality.h"

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/position.h"

int king_attack_count(int attacker) {
  const uint8_t target = attacker ? king : king | black_flag;
  int sq = 0;
  while (sq < 64 && current_board[sq] != target) ++sq;
  if (sq == 64) return 0;

  // Attack mode stores nothing, so the list survives; its count is kept anyway.
  const int saved_count = move_list.count;
  attack_square = sq;
  attack_count = 0;
  gen_moves(attacker);
  attack_square = attack_off;
  move_list.count = saved_count;
  return attack_count;
}

int move_leaves_check(int mover, const move_entry& entry) {
  if (move_off_board(entry)) return 1;
  const board saved = current_board;
  const int saved_ep_state = ep_state;
  make_move(entry);
  const int n = king_attack_count(mover ? 0 : 1);
  ep_state = saved_ep_state;
  current_board = saved;
  return n;
}

int no_legal_reply(int mover) {
  const board saved = current_board;
  const int saved_ep_state = ep_state;
  const move_entry saved_last_move = last_move;
  const int saved_last_move_index = last_move_index;
  const int saved_flags = last_move_flags;

  const int count = gen_moves(mover ? 0 : 1);
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const move_entry& e = move_list.entries[i];
    if (move_off_board(e)) continue;
    current_board = saved;
    ep_state = saved_ep_state;
    make_move(e);
    found = king_attack_count(mover) == 0;
  }

  current_board = saved;
  ep_state = saved_ep_state;
  last_move = saved_last_move;
  last_move_index = saved_last_move_index;
  last_move_flags = saved_flags;
  return found ? 0 : 1;
}
