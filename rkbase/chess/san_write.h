// Standard algebraic notation of the move just played.
#pragma once

// SAN text of last_move, played by mover (0 = White, else Black), with "+" for
// check and "#" for mate: e4, Nbd2, R1e2, Qh4e1, exd6, exd8=Q+, O-O-O#.
// REQUIRES: the move has just been played with make_move (current_board and
// last_move_flags are its), last_move and last_move_index describe it, and
// move_list still holds the list it was taken from. Disambiguation counts
// every generated move of a like piece to the same square, legal or not.
// Afterwards move_list may hold other moves, so call it once per move.
// Returns a static buffer that the next call overwrites; "" when last_move
// lies off the board (such a move is never played).
const char* san_text(int mover);
