// Writing a game's start position on export.
#pragma once

#include <cstdio>

struct game_rec;

// Writes g's start position (start_board, start_ply, ep_file and the castling
// bits of header byte 10) to out in format (options.h). In "pgn" (format_pgn):
// "[SetUp \"1\"]\n" and "[FEN \"<placement> <w|b> <castling> <ep> 0 <move>\"]\n"
// with the halfmove clock always 0. In "cb": one piece-list line,
// "(wKe1,Qd1,...; bKe8,...)\n", each side by kind (K Q N B R P) and within a
// kind by square (a1, a2, ..., h8), the kind's letter before its first square.
// Called by write_game_header for a game whose header has the start flag.
void write_start_position(const game_rec* g, int format, std::FILE* out);
