// Reading moves written in coordinate notation, as engines and some PGN
// writers give them: the from square, the to square and, for a promotion, the
// piece letter (e2e4, g1f3, e1g1 for castling, e7e8q). Only PGN's lenient
// reading takes them; strict SAN never spells a move this way.
#pragma once

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

// Number of characters of text (size characters, no terminator needed) that
// a coordinate move at its start covers: 4 for two squares, 5 when a
// promotion letter (q, r, b, n in either case) follows them; 0 when text does
// not begin with two squares.
int coord_move_length(const unsigned char* text, int size);

struct log_sink;

// Finds the one legal move on p of the side to move (ply odd: White, even:
// Black) that text, a coordinate move of coord_move_length characters, names:
// the entry with its from and to squares, and with the promotion the letter
// gives (none without a letter; a promotion without its letter names no
// move). Makes the side's list in list and returns the position (0-based) of
// the entry, which the caller plays with make_move. -1 when no legal entry
// fits; the list's own "movelist overflow!" messages go to log.
int find_coord_move(const position& p, const char* text, int ply, move_list_t& list,
                    log_sink& log);

// As find_coord_move; when no legal entry fits, prints on log
// "<file>(<line>): illegal move \"<n. ><text>\"" and the board picture after
// it (board_log), and returns -1. file_name and line serve the message only.
int parse_coord_move(const position& p, const char* text, int ply, move_list_t& list,
                     log_sink& log, const char* file_name, unsigned line);
