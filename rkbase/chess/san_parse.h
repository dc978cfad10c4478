// Reading moves written in standard algebraic notation: from a text and its
// shape to the entry of the move list it names.
#pragma once

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/san_grammar.h"

// Name of a shape type for messages: "pawn move", "pawn promotion",
// "pawn capture", "pawn capture and promotion", "piece move" (5..8),
// "piece capture" (9..12), "kingside castle", "queenside castle"; "move" for
// any other value. Static text.
const char* token_name(int type);

struct log_sink;

// Finds the one legal move on p of the side to move (ply odd: White, even:
// Black) that text, laid out as shape type says (san_grammar.h), names, and
// returns the position (0-based) of its entry in the list gen_moves makes,
// which the caller stores as position + 1; the entry itself goes to *chosen,
// for the caller to play with make_move. Only the entries among the first 128
// of the list count; the "movelist overflow!" messages of gen_moves come
// first, one per entry past them. The list itself is not made. The text may
// use the spellings of either dialect.
// Failure, -1 after one message on log and (except for an invalid type) the
// board picture after it (board_log):
//   "parse_move(): invalid token %d"              type outside 1..14
//   "<file>(<line>): illegal <name> \"<n. ><text>\""    no legal entry fits
//   "<file>(<line>): ambiguous <name> \"<n. ><text>\""  two fit and the text
//                                                        gave no from square part
// file_name and line serve the messages only; note (not null) is added at the
// end of the illegal and ambiguous lines, before the board.
int parse_move(const position& p, int type, const char* text, int ply, move_entry* chosen,
               log_sink& log, const char* file_name, unsigned line, const char* note = "");
