// Standard algebraic notation of the move just played.
#pragma once

// SAN text of last_move, played by mover (0 = White, else Black), with "+" for
// check and "#" for mate: e4, Nbd2, R1e2, Qh4e1, exd6, exd8=Q+, O-O-O#.
// REQUIRES: the move has just been played with make_move (current_board,
// last_move_flags, last_move_captured and last_move_ep_before are its), and
// last_move is an entry of the list gen_moves makes for mover on the position
// before it; move_list is not read. Disambiguation counts every entry of a
// like piece to the same square among the first 128 of that list, legal or
// not. Afterwards move_list may hold other moves.
// Returns a static buffer that the next call overwrites; "" when last_move
// lies off the board (such a move is never played).
const char* san_text(int mover);
