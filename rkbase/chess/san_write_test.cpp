#include "rkbase/chess/san_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/db/chess_testing.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/runtime/tidy.h"

using namespace chess_testing;

namespace {

// What play_san did: the move, what it did and its SAN text.
struct played {
  move_entry move;
  move_effects fx;
  std::string san;
};

// Plays from-to on p as the walker does (list generated, the entry found in
// it, make_move) and returns the SAN text with the move and its effects.
played play_san(position& p, int side, const char* from, const char* to, int promotion = 0) {
  test_log log;
  move_list_t list;
  const int n = gen_moves(p, side, list, log.sink);
  for (int i = 0; i < n; ++i) {
    const move_entry& e = list.entries[i];
    if (e.from == sq(from) && e.to == sq(to) && e.promotion == promotion) {
      const move_effects fx = make_move(p, e);
      return {e, fx, san_text(p, side, e, fx, log.sink).c_str()};
    }
  }
  ADD_FAILURE() << from << to << " is not in the list";
  return {};
}

TEST(SanText, OpeningMovesWithMoveNumbers) {
  position p = initial_position;
  EXPECT_EQ(std::string(move_number_text(1).c_str()) + play_san(p, 0, "e2", "e4").san, "1. e4");
  EXPECT_EQ(std::string(move_number_text(2).c_str()) + play_san(p, 1, "e7", "e5").san, "1... e5");
  EXPECT_EQ(play_san(p, 0, "g1", "f3").san, "Nf3");
  EXPECT_EQ(play_san(p, 1, "b8", "c6").san, "Nc6");
  EXPECT_EQ(play_san(p, 0, "f1", "b5").san, "Bb5");
  EXPECT_EQ(play_san(p, 1, "a7", "a6").san, "a6");
  EXPECT_EQ(play_san(p, 0, "b5", "c6").san, "Bxc6");
  EXPECT_EQ(play_san(p, 1, "d7", "c6").san, "dxc6");
  EXPECT_EQ(play_san(p, 0, "e1", "g1").san, "O-O");
}

TEST(SanText, Examples) {
  struct {
    const char* rows;
    int side;
    const char* from;
    const char* to;
    int promotion;
    const char* san;
  } cases[] = {
      // Knights on b1 and f3 share neither rank nor file: the file decides.
      {"4k3/8/8/8/8/5N2/8/1N2K3", 0, "b1", "d2", 0, "Nbd2"},
      // The f3 knight is pinned, yet it is listed and so still counts.
      {"4k3/8/8/3b4/8/5N2/8/1N5K", 0, "b1", "d2", 0, "Nbd2"},
      // Rooks on one file: the rank decides.
      {"k7/8/8/8/8/4R3/8/4R1K1", 0, "e1", "e2", 0, "R1e2"},
      // Queens on h1 (same file) and e4 (same rank) also reach e1.
      {"8/8/k7/8/4Q2Q/8/8/K6Q", 0, "h4", "e1", 0, "Qh4e1"},
      // Three knights to d4: one sharing nothing seen before the one on the
      // same file gives both marks; seen after it, the rank alone.
      {"k7/8/8/5N2/8/1N3N2/8/7K", 0, "f5", "d4", 0, "Nf5d4"},
      {"k7/8/8/1N6/8/1N3N2/8/7K", 0, "b5", "d4", 0, "N5d4"},
      // Black pieces are written with the same letters.
      {"4k3/8/8/8/8/8/4K3/r6r", 1, "a1", "d1", 0, "Rad1"},
      {"3r3k/4P1p1/8/8/8/8/8/4K3", 0, "e7", "d8", queen, "exd8=Q+"},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7", "d8", queen, "exd8=Q#"},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7", "d8", knight, "exd8=N"},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7", "e8", rook, "e8=R+"},
      {"4k3/8/8/8/8/4K3/1p6/2R5", 1, "b2", "c1", bishop, "bxc1=B+"},
      {"2rkr3/2p1p3/8/8/8/8/8/R3K3", 0, "e1", "c1", 0, "O-O-O#"},
      {"5k2/8/8/8/8/8/8/4K2R", 0, "e1", "g1", 0, "O-O+"},
      {"r3k3/8/8/8/8/8/8/4K3", 1, "e8", "c8", 0, "O-O-O"},
      {"7k/8/6K1/8/8/8/8/1Q6", 0, "b1", "g1", 0, "Qg1"},  // stalemate has no mark
      {"7k/8/6K1/8/8/8/8/1Q6", 0, "b1", "b8", 0, "Qb8#"},
  };
  for (const auto& c : cases) {
    position p = at(placement(c.rows));
    EXPECT_EQ(play_san(p, c.side, c.from, c.to, c.promotion).san, c.san) << c.rows;
  }
}

TEST(SanText, EnPassantIsWrittenAsAPawnCapture) {
  position p = at(placement("4k3/3p4/8/4P3/8/8/8/4K3"));
  EXPECT_EQ(play_san(p, 1, "d7", "d5").san, "d5");
  EXPECT_EQ(p.ep, 4);
  const played m = play_san(p, 0, "e5", "d6");
  EXPECT_EQ(m.san, "exd6");
  EXPECT_EQ(m.fx.flags, move_en_passant);
}

TEST(SanText, LeavesThePositionAndMoveContext) {
  position p = at(placement("3r3k/4P1pp/8/8/8/8/8/4K3"));
  const played m = play_san(p, 0, "e7", "d8", queen);
  const position after = p;
  test_log log;
  EXPECT_STREQ(san_text(p, 0, m.move, m.fx, log.sink).c_str(), "exd8=Q#");
  EXPECT_EQ(p.squares, after.squares);
  EXPECT_EQ(p.ep, after.ep);
  EXPECT_EQ(m.move.to, sq("d8"));
  EXPECT_EQ(m.fx.flags, move_capture | move_promotion);
  // What the move found, which san_text rebuilds the position before it from.
  EXPECT_EQ(m.fx.captured, rook | black_flag);
  EXPECT_EQ(m.fx.ep_before, 0);
  EXPECT_EQ(log.take(), "");
}

TEST(SanText, OffBoardMoveGivesEmptyText) {
  const position p = at(placement("4k3/8/8/P7/8/8/8/4K3"));
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  const move_entry off = list.entries[1];
  ASSERT_TRUE(move_off_board(off));
  position after = p;
  const move_effects fx = make_move(after, off);
  EXPECT_EQ(fx.flags, move_refused);
  EXPECT_STREQ(san_text(after, 0, off, fx, log.sink).c_str(), "");
}

TEST(MoveText, MoveNumbers) {
  struct {
    int ply;
    const char* text;
  } cases[] = {{1, "1. "},
               {2, "1... "},
               {37, "19. "},
               {0, "0... "},
               {65535, "32768. "},
               {65536, "32768... "},
               {2147483647, "1073741824. "},
               // A variation opened before a game's first move counts down.
               {-1, "0. "},
               {-2, "0... "},
               {-3, "-1. "},
               {-2147483647 - 1, "-1073741823... "}};
  for (const auto& c : cases) EXPECT_STREQ(move_number_text(c.ply).c_str(), c.text) << c.ply;
}

TEST(MoveText, Coordinates) {
  struct {
    int from, to, promotion;
    const char* text;
  } cases[] = {{38, 39, 2, "e7e8=Q"}, {12, 28, 0, "b5d5"}, {0, 63, 0, "a1h8"},
               {49, 48, 5, "g2g1=R"}, {6, 7, 4, "a7a8=B"}, {22, 15, 3, "c7b8=N"}};
  for (const auto& c : cases) EXPECT_STREQ(coord_text(c.from, c.to, c.promotion).c_str(), c.text);
}

TEST(Tidy, WordsSeparatedByOneBlank) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  \tab\nc ", "ab c"},       {"", ""},
      {" \r\n\t\v\f", ""},          {"a", "a"},
      {"a  b\r\n c\fd", "a b c d"}, {"one two", "one two"},
      {"\xe4  \xfc", "\xe4 \xfc"},
  };
  for (const auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    tidy_spaces(buf);
    EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
