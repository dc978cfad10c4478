// "-P": does a game reach a given position? Positions are compared, not move
// orders, so a position reached by transposition is found. Compared are the
// piece placement, the side to move, the castling rights and the en-passant
// square; move counters are not.
#pragma once

#include "rkbase/chess/fen_parse.h"

struct game_rec;

// Reads the FEN text (fen_parse) and puts it in the form the search compares:
// the en-passant square is kept only when a pawn of the side to move stands
// beside the pawn that advanced (as the replayed positions keep it).
// Returns 0, or -1 with *why set as by fen_parse.
int position_target_parse(const char* text, fen_position* target, const char** why);

// Replays game g (read whole with game_read) from its start position and
// tells whether one of its positions, the start included, equals target: on
// the main line only, or with variations also in every variation.
// Castling rights start as the header gives them (all four for a game from
// the initial position) and are lost when a king or rook leaves, or a piece
// lands on, its first square. Moves are played without SAN text.
// Returns 1 when reached, 0 when not, -1 after the message of damaged move
// data ("game %lu (h=%d, v=%d): move number (%d) out of range", as the walker
// gives it; positions before the damage have been compared and did not match).
// Uses current_board, ep_state and move_list.
int game_reaches(const game_rec* g, const fen_position& target, bool variations);
