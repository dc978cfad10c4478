// Check, legality and the lack of any legal reply, on a position the caller
// gives; none changes it.
#pragma once

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

struct log_sink;

// Number of attacker's generated moves (attacker 0 = White, else Black) on p
// that land on the square of the other side's king; 0 when that king is not
// on the board. Non-zero means that king is in check. A capture that promotes
// counts four times. Counted from the king's square outwards; the result
// equals count_entries_to on that square, entry for entry.
int king_attack_count(const position& p, int attacker);

// Plays entry for mover (0 = White, else Black) on a copy of p and returns
// king_attack_count of the opponent after it: 0 means the move is legal. An
// entry off the board gives 1 at once (illegal).
int move_leaves_check(const position& p, int mover, const move_entry& entry);

// For p, the position after mover's move. Returns 1 when mover's opponent has
// no move after which mover's king_attack_count is 0 (mate when in check,
// else stalemate), otherwise 0. The opponent's list is made on a list of its
// own, its "movelist overflow!" messages on log.
int no_legal_reply(const position& p, int mover, log_sink& log);
