// The move grammar: shapes by the longest pattern, in the two dialects.
#include "rkbase/chess/san_grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected shapes are move_shape numbers. "exd8=q" gives 3 because the lower-case q fails "p",
// which leaves "fxfr" covering 4. "e8Q" gives 1 because EPD needs "=". "Kxe2" and "Pe4" show that
// K and P count as piece letters.
TEST(ClassifySan, Shapes) {
  struct {
    const char* word;
    int type;
  } cases[] = {
      {"O-O-O+", 14}, {"0-0-0", 14}, {"o-o-o", 14}, {"O-O", 13},   {"0-0", 13},   {"o-o#", 13},
      {"O-0", 0},     {"e4", 1},     {"e8=Q+", 2},  {"e8Q", 1},    {"exd5", 3},   {"ed5", 3},
      {"exd8=Q", 4},  {"ed8=N", 4},  {"exd8=q", 3}, {"exd8Q", 3},  {"Nf3+", 5},   {"Nbd2", 6},
      {"N1d2", 7},    {"Nb1d2", 8},  {"Nxf3", 9},   {"Nbxd2", 10}, {"N1xd2", 11}, {"Nb1xd2", 12},
      {"NXf3", 0},    {"h9", 0},     {"i4", 0},     {"", 0},       {"nf3", 0},    {"Kxe2", 9},
      {"Pe4", 5},     {"e", 0},      {"e8=", 1},    {"exd", 0},    {"Qh4e1!", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_san(c.word), c.type) << c.word;
}

// Every difference between the dialects, and texts they read alike.
TEST(SanGrammar, Dialects) {
  struct {
    const char* text;
    int shape;
    // The number of characters the shape covers in each dialect, with 0 when the shape does not
    // fit. "O-O-O" covers 3 as a king-side castle, because only the "O-O" pattern's prefix fits.
    int epd_length;  // characters the shape covers in each dialect, 0: none
    int pgn_length;
  } cases[] = {
      {"e8=Q", shape_pawn_promotion, 4, 4},
      {"e8Q", shape_pawn_promotion, 0, 3},
      {"e8=q", shape_pawn_promotion, 0, 0},
      {"exd8=N", shape_pawn_capture_promotion, 6, 6},
      {"exd8N", shape_pawn_capture_promotion, 0, 5},
      {"ed8R", shape_pawn_capture_promotion, 0, 4},
      {"eXd8=Q", shape_pawn_capture_promotion, 0, 6},
      {"exd5", shape_pawn_capture, 4, 4},
      {"eXd5", shape_pawn_capture, 0, 4},
      {"ed5", shape_pawn_capture, 3, 3},
      {"Nxe5", shape_piece_capture, 4, 4},
      {"BXc6", shape_piece_capture, 0, 4},
      {"Ndxe5", shape_piece_capture_file, 5, 5},
      {"NdXe5", shape_piece_capture_file, 0, 5},
      {"R1Xa3", shape_piece_capture_rank, 0, 5},
      {"Qh4Xe1", shape_piece_capture_square, 0, 6},
      {"Nf3", shape_piece_move, 3, 3},
      {"O-O", shape_castle_king, 3, 3},
      {"O-O-O", shape_castle_king, 3, 3},
      {"O-O-O", shape_castle_queen, 5, 5},
      {"O-0", shape_castle_king, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    // The std::string gives a pointer to exactly size characters, which is all san_shape_length
    // reads.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const int size = static_cast<int>(text.size());
    EXPECT_EQ(san_shape_length(c.shape, p, size, san_dialect_epd), c.epd_length) << c.text;
    EXPECT_EQ(san_shape_length(c.shape, p, size, san_dialect_pgn), c.pgn_length) << c.text;
  }
}

// The text may end anywhere: no character past size is looked at.
TEST(SanGrammar, StopsAtSize) {
  const auto* p = reinterpret_cast<const unsigned char*>("Nb1d2");
  EXPECT_EQ(san_shape_length(shape_piece_move_square, p, 5, san_dialect_pgn), 5);
  // With size 4, the fifth pattern letter sees -1, the value for no character, so "pfrfr" fails
  // even though the text goes on.
  EXPECT_EQ(san_shape_length(shape_piece_move_square, p, 4, san_dialect_pgn), 0);
  EXPECT_EQ(san_shape_length(shape_piece_move_file, p, 4, san_dialect_pgn), 0);
  EXPECT_EQ(san_shape_length(shape_piece_move, p, 3, san_dialect_pgn), 3);
  // Cut to "Nb", the rank letter of "pfr" sees -1, so the shape does not fit.
  EXPECT_EQ(san_shape_length(shape_piece_move, p, 2, san_dialect_pgn), 0);
  const auto* q = reinterpret_cast<const unsigned char*>("e8=Q");
  // The "=" is present and taken, then the piece letter sees -1. The optional "=" of PGN does not
  // help, so the result is 0.
  EXPECT_EQ(san_shape_length(shape_pawn_promotion, q, 3, san_dialect_pgn), 0);
  EXPECT_EQ(san_shape_length(shape_pawn_move, q, 2, san_dialect_pgn), 2);
}

}  // namespace
