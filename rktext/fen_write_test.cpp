// Start positions as written on export: FEN tags and the "cb" piece list.
#include "rktext/fen_write.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/runtime/board.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/capture_text.h"
#include "rktext/options.h"

namespace {

// Returns what write_start_position wrote to the captured file, so each test compares whole output
// text.
std::string written(const game_rec& g, int format) {
  captured_text out;
  write_start_position(&g, format, out.file);
  return out.text();
}

// Always sets hf_start on top of the given flags, and narrows start_ply and ep_file to the
// record's field widths.
game_rec with_start(const board& b, int start_ply, uint8_t flags, int ep_file) {
  game_rec g{};
  g.start_board = b;
  g.start_ply = static_cast<uint16_t>(start_ply);
  g.header[hb_flags] = static_cast<uint8_t>(hf_start | flags);
  g.ep_file = static_cast<uint8_t>(ep_file);
  return g;
}

// Ply 1 writes "w" and move 1; the four castling bits give "KQkq", and ep_file 0 gives "-".
TEST(FenWrite, InitialPositionWithAllCastling) {
  const game_rec g =
      with_start(initial_board, 1, hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq, 0);
  EXPECT_EQ(written(g, format_pgn),
            "[SetUp \"1\"]\n"
            "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n");
  EXPECT_EQ(written(g, format_cb),
            "(wKe1,Qd1,Nb1,g1,Bc1,f1,Ra1,h1,Pa2,b2,c2,d2,e2,f2,g2,h2; "
            "bKe8,Qd8,Nb8,g8,Bc8,f8,Ra8,h8,Pa7,b7,c7,d7,e7,f7,g7,h7)\n");
}

TEST(FenWrite, SideToMoveCastlingAndEnPassant) {
  // White king e1 and pawn e4, Black king e8, rook h8 and pawn d4; square_of(3, 3) is d4.
  board b{};
  b[square_of(4, 0)] = king;
  b[square_of(4, 3)] = pawn;
  b[square_of(3, 3)] = pawn | black_flag;
  b[square_of(4, 7)] = king | black_flag;
  b[square_of(7, 7)] = rook | black_flag;
  // Black to move at move 40 after e2-e4: en passant on e3.
  EXPECT_EQ(written(with_start(b, 80, hf_castle_bk, 5), format_pgn),
            "[SetUp \"1\"]\n[FEN \"4k2r/8/8/8/3pP3/8/8/4K3 b k e3 0 40\"]\n");
  // White to move: the en-passant square is on rank 6.
  EXPECT_EQ(written(with_start(b, 79, 0, 4), format_pgn),
            "[SetUp \"1\"]\n[FEN \"4k2r/8/8/8/3pP3/8/8/4K3 w - d6 0 40\"]\n");
  // Only files 1..8 are en-passant files; other stored values write "-".
  EXPECT_EQ(written(with_start(b, 79, hf_castle_wq | hf_castle_bq, 12), format_pgn),
            "[SetUp \"1\"]\n[FEN \"4k2r/8/8/8/3pP3/8/8/4K3 w Qq - 0 40\"]\n");
  // The cb list ignores side, castling and en passant: Black's pieces come out as king, rook,
  // pawn.
  EXPECT_EQ(written(with_start(b, 80, 0, 5), format_cb), "(wKe1,Pe4; bKe8,Rh8,Pd4)\n");
}

// A lone king on a1: seven ranks compress to "8" and rank 1 to "K7".
TEST(FenWrite, EmptyRanksAndASideWithoutPieces) {
  board b{};
  b[square_of(0, 0)] = king;
  EXPECT_EQ(written(with_start(b, 1, 0, 0), format_pgn),
            "[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/K7 w - - 0 1\"]\n");
  EXPECT_EQ(written(with_start(b, 1, 0, 0), format_cb), "(wKa1; b)\n");
}

}  // namespace
