// Check, legality and the lack of any legal reply. Each test leaves
// current_board and ep_state as it found them.
#pragma once

#include "rkbase/chess/movegen.h"

// Number of attacker's generated moves (attacker 0 = White, else Black) that
// land on the square of the other side's king; 0 when that king is not on the
// board. Non-zero means that king is in check. A capture that promotes counts
// four times. move_list and its count are unchanged. Counted from the king's
// square outwards; the result equals the attack_count of gen_moves in attack
// mode on that square, entry for entry.
int king_attack_count(int attacker);

// Plays entry for mover (0 = White, else Black) on a copy of the position and
// returns king_attack_count of the opponent after it: 0 means the move is
// legal. An entry off the board gives 1 at once (illegal). current_board and
// ep_state are restored; move_list is unchanged; last_move_flags,
// last_move_captured and last_move_ep_before keep the tested move's values.
int move_leaves_check(int mover, const move_entry& entry);

// Call after mover's move has been made. Returns 1 when mover's opponent has
// no move after which mover's king_attack_count is 0 (mate when in check,
// else stalemate), otherwise 0. Restores current_board, ep_state, last_move,
// last_move_index, last_move_flags, last_move_captured and
// last_move_ep_before; move_list is left holding the opponent's moves.
int no_legal_reply(int mover);
