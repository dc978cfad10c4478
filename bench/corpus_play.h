// Random legal play for the benchmark corpus, on a line's own position.
#pragma once

#include <cstdint>

#include "rkbase/chess/position.h"
#include "testsupport/seeded_random.h"

struct log_sink;

// A line of play: the position its next move is played on, and what the move
// generator does not track: whose move it is, which castlings the rules of
// chess still allow, and whether an en-passant capture is really possible
// (the stored generator keeps its en-passant state across a castling and
// lists the capture then too), so that the games are legal to any PGN reader.
struct play_line {
  position pos;      // the position before the next move
  int ply;           // ply of the next move: odd = White, even = Black
  uint8_t castling;  // hf_castle_* bits (store/layout.h) still allowed
  int ep_file;       // file + 1 of a pawn that has just advanced two squares; 0 = none
};

// Results of play_random_move when the side to move has no legal move.
constexpr int play_mate = -1;
constexpr int play_stalemate = -2;

// Picks a legal move for the side to move of line (captures and moves to the
// centre a little more often than others), plays it on line.pos and advances
// line. avoid is a list position not to pick while another legal move exists
// (-1 for none). Returns the list position of the move played, at most 125 so
// that its move byte can carry the annotation bit; or play_mate /
// play_stalemate when there is no legal move (nothing is played then). The
// generator's messages, should a list overflow, go to log.
int play_random_move(seeded_random& r, play_line& line, int avoid, log_sink& log);

// play_mate or play_stalemate when the side to move of line has no legal move
// on line.pos, else 0. Nothing is played.
int play_ending(const play_line& line, log_sink& log);
