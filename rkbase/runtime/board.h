// The board: 64 bytes, one per square, square index = file * 8 + rank
// (a1 = 0, a2 = 1, a8 = 7, b1 = 8, e1 = 32, h8 = 63). One step towards rank 8
// is +1, one step towards the h-file is +8.
// A plain value type below both the store (the start-position block of a game)
// and the chess rules (the current position), so that neither includes the other.
#pragma once

#include <array>
#include <cstdint>

using board = std::array<uint8_t, 64>;

// Square contents codes. Black pieces are the white codes plus black_flag.
// The piece type of a value is value & 7, its colour value & black_flag.
enum piece_code_value : uint8_t {
  empty = 0,
  king = 1,
  queen = 2,
  knight = 3,
  bishop = 4,
  rook = 5,
  pawn = 6,
};
constexpr uint8_t black_flag = 8;
// A square either side may capture; shown as "*" in the board picture.
constexpr uint8_t marker_square = 255;

// Letters of the piece types 0..7: empty, K, Q, N, B, R, P, marker.
constexpr char piece_letters[] = "-KQNBRP*";
static_assert(sizeof piece_letters == 9);

// First-rank piece types for the files a..h.
constexpr std::array<uint8_t, 8> initial_back_rank = {rook, knight, bishop, queen,
                                                      king, bishop, knight, rook};

constexpr int square_of(int file, int rank) { return file * 8 + rank; }
constexpr int file_of(int sq) { return sq >> 3; }
constexpr int rank_of(int sq) { return sq & 7; }
constexpr bool on_board(int sq) { return sq >= 0 && sq < 64; }

// The initial position, White on ranks 1 and 2.
constexpr board make_initial_board() {
  board b{};
  for (int f = 0; f < 8; ++f) {
    b[square_of(f, 0)] = initial_back_rank[f];
    b[square_of(f, 1)] = pawn;
    b[square_of(f, 6)] = pawn | black_flag;
    b[square_of(f, 7)] = initial_back_rank[f] | black_flag;
  }
  return b;
}
constexpr board initial_board = make_initial_board();
static_assert(initial_board[square_of(4, 0)] == king);
static_assert(initial_board[square_of(3, 7)] == (queen | black_flag));
