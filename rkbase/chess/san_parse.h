// Reading moves written in standard algebraic notation: from a text and its
// shape to the entry of the move list it names.
#pragma once

#include "rkbase/chess/san_grammar.h"

// Name of a shape type for messages: "pawn move", "pawn promotion",
// "pawn capture", "pawn capture and promotion", "piece move" (5..8),
// "piece capture" (9..12), "kingside castle", "queenside castle"; "move" for
// any other value. Static text.
const char* token_name(int type);

// Finds the one legal move of the side to move (ply odd: White, even: Black)
// that text, laid out as shape type says (san_grammar.h), names, and returns
// the position (0-based) of its entry in the list gen_moves makes, which the
// caller stores as position + 1. Only the entries among the first 128 of the
// list count; the "movelist overflow!" messages of gen_moves come first, one
// per entry past them. The list itself is not made: on success
// move_list.entries[position] holds the entry, for the caller to play with
// make_move, and move_list.count is position + 1; the entries before it are
// whatever earlier calls left there. The text may use the spellings of either
// dialect. current_board and ep_state are unchanged on return; last_move_flags,
// last_move_captured and last_move_ep_before are not to be relied on.
// Failure, -1 after one message and (except for an invalid type) the board
// picture after it (board_log):
//   "parse_move(): invalid token %d"              type outside 1..14
//   "<file>(<line>): illegal <name> \"<n. ><text>\""    no legal entry fits
//   "<file>(<line>): ambiguous <name> \"<n. ><text>\""  two fit and the text
//                                                        gave no from square part
// file_name and line serve the messages only; note (not null) is added at the
// end of the illegal and ambiguous lines, before the board.
int parse_move(int type, const char* text, int ply, const char* file_name, unsigned line,
               const char* note = "");
