// Reading the value of a PGN "FEN" tag into a game's start position.
#pragma once

#include "rkbase/chess/position.h"

#include "rktext/pgn_place.h"

struct game_rec;
struct log_sink;

// Highest move number a stored start position can carry (its move-number byte
// is read as signed).
constexpr int fen_max_move_number = 128;

// Reads the six fields of a FEN (placement, active colour, castling, en
// passant, halfmove clock, fullmove number; words after the sixth are
// ignored) into g: start_board, ep_file, the castling bits and the start flag
// of header byte 10, start_ply (2n - 1 with White to move at move n, 2n with
// Black). The position also becomes *pos (when not null), with its
// en-passant state ep_file.
// The halfmove clock is checked, not kept.
// 0, or -1 after one message "%s(%u): ..." on log (import_msg) naming the
// place at and the character found:
//   "not enough arguments in FEN string"                    fewer than six words
//   "invalid piece list character ('%c') in FEN string"     also for a placement
//                                                           with fewer than eight
//                                                           ranks (the character
//                                                           after the word)
//   "invalid active colour ('%c') in FEN string"
//   "invalid castling availability ('%c') in FEN string"
//   "invalid en-passant file ('%c') in FEN string"
//   "invalid en-passant rank ('%c') in FEN string"          must be 3 with Black,
//                                                           6 with White to move
//   "invalid halfmove clock number ('%c') if FEN string"
//   "invalid fullmove number in FEN string"                 not 1..128; for
//                                                           a number 0 with
//                                                           lenient_hint added
// With lenient, a full-move number 0 (written as digits) is read as 1, as
// many PGN writers mean it.
// A castling right whose king or rook is not on its first square (K: the
// king on e1 and a rook on h1) is cleared; a FEN read whole then reports
// "warning: impossible castling availability (\"%s\") in FEN string; cleared"
// with the letters cleared (it is not a failure).
// Fields read before the failing one keep what was stored.
int read_fen(const char* value, game_rec* g, position* pos, log_sink& log, const pgn_place& at,
             bool lenient = false);
