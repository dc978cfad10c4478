// FEN reading: the fields, and the positions refused because no game reaches them.
#include "rkbase/chess/fen_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/chess/position.h"

namespace {

// The first text is the position after 1.e4 e5: White to move, all four rights, and the en-passant
// square e6, stored as 5.
TEST(FenParse, Accepted) {
  fen_position p{};
  const char* why = nullptr;
  ASSERT_EQ(fen_parse("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", &p, &why), 0)
      << why;
  EXPECT_FALSE(p.black_to_move);
  EXPECT_EQ(p.castling,
            castle_white_king | castle_white_queen | castle_black_king | castle_black_queen);
  EXPECT_EQ(p.ep_file, 5);
  // square_of takes a zero-based file and rank, so (4,3) is e4, (4,4) is e5 and (3,7) is d8.
  EXPECT_EQ(p.squares[square_of(4, 3)], pawn);
  EXPECT_EQ(p.squares[square_of(4, 4)], pawn | black_flag);
  EXPECT_EQ(p.squares[square_of(3, 7)], queen | black_flag);

  // Counters may be left out; castling letters in any order.
  ASSERT_EQ(fen_parse("r3k2r/8/8/8/8/8/8/R3K2R b qK -", &p, &why), 0) << why;
  EXPECT_TRUE(p.black_to_move);
  // "qK" sets bits 1 and 8; each letter adds its own bit, so their order does not matter.
  EXPECT_EQ(p.castling, castle_white_king | castle_black_queen);
  EXPECT_EQ(p.ep_file, 0);
  // Leading, repeated and trailing blanks are skipped, and a single counter is allowed, making
  // five fields.
  ASSERT_EQ(fen_parse("  4k3/8/8/8/8/8/8/4K3   w  -  -  12  ", &p, &why), 0) << why;
}

// Each case names the reason expected, or null when the text must be accepted. Most texts differ
// from an accepted one in a single field, so only the intended check can refuse them.
TEST(FenParse, RefusedWithTheReason) {
  const struct {
    const char* fen;
    const char* why;
  } cases[] = {
      {"", "fewer than four fields"},
      {"4k3/8/8/8/8/8/8/4K3 w -", "fewer than four fields"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "more than six fields"},
      {"4k3/8/8/8/8/8/8/4K2 w - -", "bad piece placement"},    // a rank of 7
      {"4k3/8/8/8/8/8/8/4K4 w - -", "bad piece placement"},    // a rank of 9
      {"4k3/8/8/8/8/8/4K3 w - -", "bad piece placement"},      // 7 ranks
      {"4k3/8/8/8/8/8/8/8/4K3 w - -", "bad piece placement"},  // 9 ranks
      {"4k3/8/8/8/8/8/8/4X3 w - -", "bad piece placement"},
      {"4k3/8/8/8/8/8/8/4K3 x - -", "bad side to move"},
      {"4k3/8/8/8/8/8/8/4K3 w KX -", "bad castling rights"},
      {"4k3/8/8/8/8/8/8/4K3 w KK -", "bad castling rights"},
      {"4k3/8/8/8/8/8/8/4K3 w K -", "castling right without its king and rook on their squares"},
      {"4k3/8/8/8/8/8/8/4K3 w - e3", "bad en-passant square"},  // wrong rank for White to move
      {"4k3/8/8/8/8/8/8/4K3 w - e6", "bad en-passant square"},  // no pawn that advanced
      {"4k3/8/8/8/8/8/8/4K3 w - i6", "bad en-passant square"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "bad move counter"},
      {"8/8/8/8/8/8/8/4K3 w - -", "no black king"},
      {"4k3/8/8/8/8/8/8/8 w - -", "no white king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - -", "more than one king of a colour"},
      {"P3k3/8/8/8/8/8/8/4K3 w - -", "pawn on the first or last rank"},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - -", "more than 8 pawns of a colour"},
      {"4k3/8/8/8/8/8/8/4K2R w - -", nullptr},
      {"4k3/8/8/8/8/8/8/4R1K1 w - -", "the side not to move is in check"},
      {"4k3/8/8/8/8/8/8/4R1K1 b - -", nullptr},  // Black to move, in check: legal
  };
  for (const auto& c : cases) {
    fen_position p{};
    const char* why = nullptr;
    const int r = fen_parse(c.fen, &p, &why);
    // A null reason means the text must be accepted. On failure the message shows why, or nothing
    // when fen_parse set no reason.
    if (c.why == nullptr) {
      EXPECT_EQ(r, 0) << c.fen << ": " << (why ? why : "");
    } else {
      EXPECT_EQ(r, -1) << c.fen;
      // EXPECT_STREQ compares the text, so the refusal must come from the intended check and not
      // from any earlier one.
      EXPECT_STREQ(why, c.why) << c.fen;
    }
  }
}

// The text passes every check except the last one, the check on the side not to move. The refusal
// therefore comes after the local position has been fully filled in, yet the caller's board and
// ep_file must still hold the values set before the call.
TEST(FenParse, RefusedTextLeavesTheCallersPositionAsItWas) {
  fen_position p{};
  set_initial_position(p.squares);
  p.ep_file = 3;
  EXPECT_EQ(fen_parse("4k3/8/8/8/8/8/8/4R1K1 w - -", &p, nullptr), -1);
  EXPECT_EQ(p.squares, initial_board);
  EXPECT_EQ(p.ep_file, 3);
}

}  // namespace
