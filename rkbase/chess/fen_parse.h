// Reading a position written as FEN (piece placement, side to move, castling
// rights, en-passant square, then optionally the two move counters) and
// refusing positions that cannot arise in a game.
#pragma once

#include <cstdint>

#include "rkbase/runtime/board.h"

// Castling rights, one bit each.
constexpr uint8_t castle_white_king = 0x01;
constexpr uint8_t castle_white_queen = 0x02;
constexpr uint8_t castle_black_king = 0x04;
constexpr uint8_t castle_black_queen = 0x08;

// A position as FEN gives it; the move counters are not kept.
struct fen_position {
  board squares;       // board.h codes
  bool black_to_move;  // the side to move
  uint8_t castling;    // castle_* bits
  uint8_t ep_file;     // en-passant square's file + 1 (1..8), 0 = "-"
};

// Reads text into *out: four fields, then up to two counters made of digits
// (checked, not kept); blanks separate the fields. The position must be one a
// game can reach: each side exactly one king, no pawn on the first or last
// rank, at most 8 pawns and 16 pieces a side, the side not to move not in
// check, each castling right with its king and rook on their first squares,
// and an en-passant square on the right rank behind a pawn that can just have
// advanced two squares (both squares it passed empty).
// Returns 0, or -1 with *why (when why is not null) set to a constant text
// naming what is wrong ("no white king", "bad en-passant square", ...).
int fen_parse(const char* text, fen_position* out, const char** why);
