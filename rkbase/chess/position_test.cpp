/*
 * Tests for set_initial_position and board_copy, for the picture board_dump draws, read back from
 * captured stdout, and for piece_code on letters inside and outside the 0..255 range. The picture
 * tests build boards with placement and sq from the chess_testing helpers.
 */
#include "rkbase/chess/position.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testsupport/db/chess_testing.h"

using namespace chess_testing;

namespace {

// board_dump writes only to a FILE*, so the picture is read back by capturing stdout around one
// call.
std::string picture(const board& b) {
  testing::internal::CaptureStdout();
  board_dump(b, stdout);
  return testing::internal::GetCapturedStdout();
}

// Filling every square with 0xAB first makes any square set_initial_position skipped show up as a
// mismatch, and ep set to 6 must come out unchanged.
TEST(Position, SetInitialPositionOverwritesEverySquareButNotEpState) {
  position p{};
  p.squares.fill(0xAB);
  p.ep = 6;
  set_initial_position(p.squares);
  EXPECT_EQ(p.squares, initial_board);
  EXPECT_EQ(p.ep, 6);
  board c{};
  board_copy(p.squares, c);
  EXPECT_EQ(c, initial_board);
}

TEST(Position, BoardPictureOfTheInitialPosition) {
  EXPECT_EQ(picture(initial_board),
            "   a b c d e f g h\n"
            " +-----------------+\n"
            "8| r n b q k b n r |8\n"
            "7| p p p p p p p p |7\n"
            "6| - - - - - - - - |6\n"
            "5| - - - - - - - - |5\n"
            "4| - - - - - - - - |4\n"
            "3| - - - - - - - - |3\n"
            "2| P P P P P P P P |2\n"
            "1| R N B Q K B N R |1\n"
            " +-----------------+\n"
            "   a b c d e f g h\n");
}

// A bare black_flag has type 0, so square_char prints the type-0 letter, "-", not a lower-case
// one; type 7 with no colour prints "*", the same as the marker.
TEST(Position, BoardPictureOfOddSquares) {
  // The marker, a bare colour bit and type 7 without it.
  board b = placement("4k3/8/8/8/8/8/8/4K3");
  b[sq("a1")] = marker_square;
  b[sq("b1")] = black_flag;
  b[sq("c1")] = 7;
  b[sq("h8")] = knight | black_flag;
  const std::string p = picture(b);
  EXPECT_NE(p.find("8| - - - - k - - n |8\n"), std::string::npos) << p;
  EXPECT_NE(p.find("1| * - * - K - - - |1\n"), std::string::npos) << p;
}

// 0xE4 passes the range check and reads 255 from the table, while -1 and 'K' + 256 are refused by
// the range check before any lookup.
TEST(Position, PieceCodes) {
  struct {
    int letter;
    int code;
  } cases[] = {
      {'K', 1},   {'Q', 2},   {'N', 3},   {'B', 4},    {'R', 5},   {'P', 6},    {'k', 9},
      {'q', 10},  {'n', 11},  {'b', 12},  {'r', 13},   {'p', 14},  {'-', 0},    {'*', 7},
      {'x', 255}, {'X', 255}, {'1', 255}, {'\0', 255}, {'=', 255}, {0xE4, 255},
      {-1, 255},  {'K' + 256, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(piece_code(c.letter), c.code) << c.letter;
}

}  // namespace
