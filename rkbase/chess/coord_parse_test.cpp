/*
 * Tests coordinate-move reading. coord_move_length is run over a table of texts, including sizes
 * shorter than the string. find_coord_move and parse_coord_move are checked on positions built
 * with placement and at, against an index found separately by index_of. The positive cases also
 * check that nothing is logged and the position is left unchanged. The negative cases check that
 * find_coord_move returns -1 silently, and that parse_coord_move prints the exact message followed
 * by the board picture.
 */
#include "rkbase/chess/coord_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/db/chess_testing.h"

using namespace chess_testing;

namespace {

int length_of(const char* text) {
  // Passes the whole string length, so only the text itself bounds the reading.
  return coord_move_length(reinterpret_cast<const unsigned char*>(text),
                           static_cast<int>(std::strlen(text)));
}

TEST(CoordMoveLength, TwoSquaresAndAPromotionLetter) {
  const std::pair<const char*, int> cases[] = {
      {"e2e4", 4},   {"g1f3+", 4}, {"e7e8q", 5}, {"e7e8N", 5}, {"e7e8k", 4},
      {"e7e8=Q", 4}, {"h8a1 ", 4}, {"e2e", 0},   {"e2-e4", 0}, {"i2e4", 0},
      {"e9e4", 0},   {"e2e0", 0},  {"Ng1f3", 0}, {"exd5", 0},  {"", 0},
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(length_of(text), length) << text;
  // Never past the size given.
  EXPECT_EQ(coord_move_length(reinterpret_cast<const unsigned char*>("e7e8q"), 4), 4);
  EXPECT_EQ(coord_move_length(reinterpret_cast<const unsigned char*>("e2e4"), 3), 0);
}

// Index of from-to(-promotion) in the list side gets on p, or -1.
int index_of(const position& p, int side, const char* from, const char* to, int promotion = 0) {
  test_log log;
  move_list_t list;
  const int n = gen_moves(p, side, list, log.sink);
  for (int i = 0; i < n; ++i) {
    const move_entry& e = list.entries[i];
    if (e.from == sq(from) && e.to == sq(to) && e.promotion == promotion) return i;
  }
  return -1;
}

TEST(FindCoordMove, NamesTheLegalEntry) {
  struct {
    const char* rows;
    int ep;
    const char* text;
    int ply;
    const char* from;
    const char* to;
    int promotion;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, "e2e4", 1, "e2", "e4", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, "g1f3", 1, "g1", "f3", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, "b8c6", 2, "b8", "c6", 0},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7e8q", 1, "e7", "e8", queen},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7e8N", 1, "e7", "e8", knight},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, "e7d8r", 1, "e7", "d8", rook},
      {"4k3/8/8/3pP3/8/8/8/4K3", 4, "e5d6", 1, "e5", "d6", 0},
      {"4k3/8/8/8/8/8/8/R3K2R", 0, "e1g1", 1, "e1", "g1", 0},
      {"r3k2r/8/8/8/8/8/8/4K3", 0, "e8c8", 2, "e8", "c8", 0},
  };
  for (const auto& c : cases) {
    const position p = at(placement(c.rows), c.ep);
    // c.ply % 2 == 0 yields the side, true (1) for Black, the same rule find_coord_move applies.
    const int expected = index_of(p, c.ply % 2 == 0, c.from, c.to, c.promotion);
    ASSERT_GE(expected, 0) << c.text;
    const board before = p.squares;
    test_log log;
    move_list_t list;
    const int found = parse_coord_move(p, c.text, c.ply, list, log.sink, "f.pgn", 3);
    EXPECT_EQ(found, expected) << c.text;
    if (found >= 0) {
      // The list made is the side's, with the entry at the position returned.
      EXPECT_EQ(list.entries[static_cast<std::size_t>(found)].from, sq(c.from)) << c.text;
      EXPECT_EQ(list.entries[static_cast<std::size_t>(found)].to, sq(c.to)) << c.text;
    }
    EXPECT_EQ(log.take(), "") << c.text;
    // The search must not play the move, so both the board and the en passant state are compared
    // unchanged.
    EXPECT_EQ(p.squares, before) << c.text;
    EXPECT_EQ(p.ep, c.ep) << c.text;
  }
}

TEST(FindCoordMove, RefusesWhatNoLegalEntryFits) {
  struct {
    const char* rows;
    const char* text;
    int ply;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e2e5", 1},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e7e5", 1},  // the other side's pawn
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e3e4", 1},  // an empty square
      {"3r3k/4P1pp/8/8/8/8/8/4K3", "e7e8", 1},                     // a promotion needs its letter
      {"4k3/8/8/8/8/8/8/R3K2R", "e1e2q", 1},                       // a letter on no promotion
      {"4k3/8/8/3b4/8/5N2/8/1N5K", "f3d2", 1},                     // leaves the king attacked
  };
  // One log and one list serve every case; no message is expected, because find_coord_move logs
  // nothing for an illegal text.
  test_log log;
  move_list_t list;
  for (const auto& c : cases)
    EXPECT_EQ(find_coord_move(at(placement(c.rows)), c.text, c.ply, list, log.sink), -1) << c.text;
  EXPECT_EQ(log.take(), "");
  const position p = at(placement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
  // board_dump on stdout produces the picture that must follow the message line.
  testing::internal::CaptureStdout();
  board_dump(p.squares, stdout);
  const std::string picture = testing::internal::GetCapturedStdout();
  // Ply 3 is White's second move, so the expected prefix is "2. ".
  EXPECT_EQ(parse_coord_move(p, "e2e5", 3, list, log.sink, "f.pgn", 7), -1);
  EXPECT_EQ(log.take(), "f.pgn(7): illegal move \"2. e2e5\"\n" + picture);
}

}  // namespace
