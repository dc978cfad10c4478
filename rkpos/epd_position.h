// The four position fields that begin every EPD line: piece placement, side
// to move, castling availability and en-passant target square, as written
// for a game's start position and as read back into one.
//
//   rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3
#pragma once

#include <cstddef>
#include <cstdio>

struct game_rec;
struct position;

// Room for the longest position text: 64 squares and 7 slashes, " w ",
// "KQkq", " ", "e3", " " and the terminator.
constexpr std::size_t epd_position_size = 96;

// The four fields of g's start position, each followed by one space, into
// out (epd_position_size bytes). Ranks 8 down to 1, runs of empty squares as
// their length, White pieces upper case and Black lower case; "w" for an odd
// start_ply, "b" for an even one; castling letters KQkq from the header flags
// of a game with a start position ("-" when none is set), always "KQkq" for a
// game without one; "-" or the en-passant file with rank 6 (White to move) or
// 3 (Black to move). Returns out.
char* epd_position_text(const game_rec* g, char* out);

// Writes epd_position_text of g to out.
void epd_write_position(const game_rec* g, std::FILE* out);

// Reads the four position fields at the start of line into g and into pos:
// start_board, the start flag and castling bits of the header, ep_file,
// start_ply (1 for White to move, 2 for Black); pos gets the board and the
// en-passant state. The four words are ended with a NUL in place. Returns the
// text after the fourth word's end (an empty text when the line ends there),
// or null when a field is missing or malformed (pos may then hold the board
// read); nothing is reported.
char* epd_parse_position(char* line, game_rec* g, position& pos);
