// "-P": does a game reach a given position? Positions are compared, not move
// orders, so a position reached by transposition is found. Compared are the
// piece placement, the side to move, the castling rights and the en-passant
// square; move counters are not.
#pragma once

#include <cstdint>
#include <vector>

#include "rkbase/chess/fen_parse.h"

class walker;
struct game_rec;

// The castling rights of one line open while a game is walked with its variations.
struct line_rights {
  uint8_t now;     // after the last move of the line
  uint8_t before;  // before it: where a variation on that move starts
};

// A search for one target position, made by its caller and kept for all the
// games it examines. Searches share nothing: any number can be in use at once.
struct position_search {
  fen_position target{};    // in the form position_target_parse gives
  bool variations = false;  // look inside variations too
  // The rights of the lines open while a game is walked with its variations,
  // kept between games so that a game allocates nothing once the deepest
  // nesting has been seen.
  std::vector<line_rights> open_lines;
};

// Reads the FEN text (fen_parse) and puts it in the form the search compares:
// the en-passant square is kept only when a pawn of the side to move stands
// beside the pawn that advanced (as the replayed positions keep it).
// Returns 0, or -1 with *why set as by fen_parse.
int position_target_parse(const char* text, fen_position* target, const char** why);

// Replays game g (read whole with game_read) from its start position and
// tells whether one of its positions, the start included, equals s.target: on
// the main line only, or with s.variations also in every variation.
// Castling rights start as the header gives them (all four for a game from
// the initial position) and are lost when a king or rook leaves, or a piece
// lands on, its first square. Moves are played without SAN text.
// Returns 1 when reached, 0 when not, -1 after the message of damaged move
// data ("game %lu (h=%d, v=%d): move number (%d) out of range", as the walker
// gives it; positions before the damage have been compared and did not match).
// Replays on positions of its own; walks with w when s.variations, and reports
// defects of the move data through w.log().
int game_reaches(position_search& s, walker& w, const game_rec* g);
