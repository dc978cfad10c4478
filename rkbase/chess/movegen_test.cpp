#include "rkbase/chess/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testsupport/db/chess_testing.h"
#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/position.h"

using namespace chess_testing;

namespace {

move_entry entry(const char* from, const char* to, int promotion = 0) {
  return {static_cast<uint8_t>(sq(from)), static_cast<uint8_t>(sq(to)),
          static_cast<uint8_t>(promotion)};
}

// Plays from-to on p and returns what it did; the move must not be refused.
move_effects play(position& p, const char* from, const char* to, int promotion = 0) {
  const move_effects fx = make_move(p, entry(from, to, promotion));
  EXPECT_NE(fx.flags, move_refused) << from << to;
  return fx;
}

// The list of side on p as coordinate texts.
std::vector<std::string> listed(const position& p, int side) {
  test_log log;
  move_list_t list;
  gen_moves(p, side, list, log.sink);
  return list_texts(list);
}

TEST(MoveGen, InitialPositionListsForBothSides) {
  position p{};
  set_initial_position(p.squares);
  test_log log;
  move_list_t list;
  EXPECT_EQ(gen_moves(p, 0, list, log.sink), 20);
  EXPECT_EQ(list_texts(list), split("a2a4 a2a3 b1a3 b1c3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 "
                                    "f2f4 f2f3 g1f3 g1h3 g2g4 g2g3 h2h4 h2h3"));
  EXPECT_EQ(gen_moves(p, 1, list, log.sink), 20);
  EXPECT_EQ(list_texts(list), split("a7a5 a7a6 b7b5 b7b6 b8a6 b8c6 c7c5 c7c6 d7d5 d7d6 e7e5 e7e6 "
                                    "f7f5 f7f6 g7g5 g7g6 g8f6 g8h6 h7h5 h7h6"));
  // Any non-zero side means Black.
  EXPECT_EQ(gen_moves(p, 8, list, log.sink), 20);
  EXPECT_EQ(list_texts(list)[0], "a7a5");
}

TEST(MoveGen, CastlingDecidedByTheBoardAlone) {
  // King and rooks home, nothing between: both castlings are listed at the end
  // of the king's part, king's side first.
  test_log log;
  move_list_t list;
  EXPECT_EQ(gen_moves(at(placement("4k3/8/8/8/8/8/PPPPPPPP/R3K2R")), 0, list, log.sink), 25);
  EXPECT_EQ(list_texts(list), split("a1b1 a1c1 a1d1 a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 "
                                    "e1d1 e1f1 e1g1 e1c1 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 "
                                    "h1g1 h1f1 h2h4 h2h3"));
  // The king in check and the squares it crosses attacked change nothing.
  position p = at(placement("4k3/8/8/8/8/8/8/R3K2R"));
  p.squares[sq("e5")] = rook | black_flag;
  p.squares[sq("d4")] = bishop | black_flag;
  std::vector<std::string> l = listed(p, 0);
  auto at_text = [&](const char* t) { return std::find(l.begin(), l.end(), t) - l.begin(); };
  EXPECT_EQ(at_text("e1g1"), at_text("e1c1") - 1);
  EXPECT_EQ(at_text("e1g1"), at_text("e1f2") + 1);
  // Black castles the same way; a piece between or a missing rook stops it.
  l = listed(at(placement("r3k2r/8/8/8/8/8/8/4K3")), 1);
  EXPECT_NE(at_text("e8g8"), static_cast<long>(l.size()));
  EXPECT_EQ(at_text("e8c8"), at_text("e8g8") + 1);
  l = listed(at(placement("rn2k1r1/8/8/8/8/8/8/4K3")), 1);
  EXPECT_EQ(at_text("e8g8"), static_cast<long>(l.size()));
  EXPECT_EQ(at_text("e8c8"), static_cast<long>(l.size()));
  // A king off e1 never castles, and a White king on e8 is no Black king.
  l = listed(at(placement("R3K2R/8/8/8/8/8/8/4k3")), 0);
  EXPECT_EQ(at_text("e8g8"), static_cast<long>(l.size()));
}

TEST(MoveGen, EnPassantCaptureTakesItsPlaceAfterTheStep) {
  position p = initial_position;
  play(p, "e2", "e4");
  EXPECT_EQ(p.ep, 5);
  play(p, "d7", "d5");
  play(p, "e4", "e5");
  play(p, "f7", "f5");
  EXPECT_EQ(p.ep, 6);
  test_log log;
  move_list_t list;
  ASSERT_EQ(gen_moves(p, 0, list, log.sink), 31);
  const std::vector<std::string> l = list_texts(list);
  EXPECT_EQ(l[15], "e5e6");
  EXPECT_EQ(l[16], "e5f6");
  // Making it empties f5 and flags an en-passant capture.
  EXPECT_EQ(make_move(p, list.entries[16]).flags, move_en_passant);
  EXPECT_EQ(p.squares[sq("f5")], empty);
  EXPECT_EQ(p.squares[sq("f6")], pawn);
  EXPECT_EQ(p.ep, 0);
}

TEST(MoveGen, BlackEnPassantAfterDoubleStep) {
  position p = at(placement("4k3/8/8/8/3p4/8/4P3/4K3"));
  play(p, "e2", "e4");
  EXPECT_EQ(p.ep, 5);
  const std::vector<std::string> l = listed(p, 1);
  ASSERT_NE(std::find(l.begin(), l.end(), "d4e3"), l.end());
  EXPECT_EQ(play(p, "d4", "e3").flags, move_en_passant);
  EXPECT_EQ(p.squares[sq("e4")], empty);
  EXPECT_EQ(p.squares[sq("e3")], pawn | black_flag);
}

TEST(MoveGen, AFilePawnGetsAnOffBoardEntryWhileNoEnPassant) {
  // a5 pawn: step, capture, then the en-passant entry towards the file left of
  // a, which does not exist; the knight on c3 follows.
  test_log log;
  move_list_t list;
  ASSERT_GE(gen_moves(at(placement("4k3/8/1n6/P7/8/2N5/8/4K3")), 0, list, log.sink), 3);
  const move_entry* e = list.entries.data();
  EXPECT_EQ(coord_text(e[0].from, e[0].to, 0).c_str(), std::string("a5a6"));
  EXPECT_EQ(coord_text(e[1].from, e[1].to, 0).c_str(), std::string("a5b6"));
  EXPECT_EQ(e[2].from, sq("a5"));
  EXPECT_EQ(e[2].to, 253);
  EXPECT_EQ(e[2].promotion, 0);
  EXPECT_TRUE(move_off_board(e[2]));
  EXPECT_EQ(e[3].from, sq("c3"));
  // Black pawn on a4: destination byte 250.
  gen_moves(at(placement("4k3/8/8/8/p7/8/8/4K3")), 1, list, log.sink);
  EXPECT_EQ(list.entries[1].from, sq("a4"));
  EXPECT_EQ(list.entries[1].to, 250);
  // With a real en-passant file the a-pawn gets no such entry.
  EXPECT_EQ(listed(at(placement("4k3/8/8/P7/8/8/8/4K3"), 3), 0)[1], "e1d1");
}

TEST(MoveGen, OffBoardEntriesAreNeverPlayed) {
  position p = at(placement("4k3/8/8/P7/8/8/8/4K3"));
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  const move_entry off = list.entries[1];
  ASSERT_TRUE(move_off_board(off));
  const board before = p.squares;
  EXPECT_EQ(move_leaves_check(p, 0, off), 1);
  EXPECT_EQ(make_move(p, off).flags, move_refused);
  EXPECT_EQ(p.squares, before);
  EXPECT_EQ(p.ep, 0);
  // White is stalemated: the blocked a5 pawn's off-board entry is no reply.
  const position stalemate = at(placement("k7/8/p7/P7/8/8/5q2/7K"));
  EXPECT_EQ(king_attack_count(stalemate, 1), 0);
  EXPECT_EQ(no_legal_reply(stalemate, 1, log.sink), 1);
  EXPECT_EQ(stalemate.squares, placement("k7/8/p7/P7/8/8/5q2/7K"));
}

TEST(MoveGen, DamagedEnPassantStateStaysOnTheBoard) {
  // ep 9 names the file right of h: the h-pawn's entry lies off the board.
  const position p = at(placement("4k3/8/8/7P/8/8/8/4K3"), 9);
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  EXPECT_EQ(list_texts(list)[0], "e1d1");
  int off = 0;
  for (int i = 0; i < list.count; ++i) {
    const move_entry& e = list.entries[i];
    if (!move_off_board(e)) continue;
    ++off;
    EXPECT_EQ(e.from, sq("h5"));
    EXPECT_EQ(e.to, 69);
    EXPECT_EQ(move_leaves_check(p, 0, e), 1);
  }
  EXPECT_EQ(off, 1);
  gen_moves(at(placement("4k3/8/8/8/7p/8/8/4K3"), 9), 1, list, log.sink);
  EXPECT_EQ(list.entries[list.count - 1].to, 66);
  // 10..15 and nonsense values match no pawn at all.
  for (int ep : {10, 11, 15, -1, 300}) {
    const position q = at(placement("4k3/8/8/P6P/p6p/8/8/4K3"), ep);
    for (int side : {0, 1}) {
      gen_moves(q, side, list, log.sink);
      for (int i = 0; i < list.count; ++i)
        EXPECT_FALSE(move_off_board(list.entries[i])) << ep << " " << side;
    }
  }
}

TEST(MoveGen, PawnOnItsOwnLastRankNamesSquaresPastTheEdge) {
  // The squares "ahead" of a pawn on a8 are b1 (step) and c1 (capture): they
  // are examined, but the entries lie off the board and attack nothing.
  position p = at(placement("P6P/8/8/8/8/8/8/2k1K3"));
  p.squares[sq("h1")] = rook | black_flag;
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  std::vector<move_entry> pawn_entries;
  for (int i = 0; i < list.count; ++i)
    if (p.squares[list.entries[i].from] == pawn) pawn_entries.push_back(list.entries[i]);
  // a8: step onto "b1", capture on "c1" (the Black king); h8: its step would be
  // square 64, never read; capture on "h1".
  ASSERT_EQ(pawn_entries.size(), 3u);
  for (const move_entry& e : pawn_entries) {
    EXPECT_TRUE(move_off_board(e));
    EXPECT_EQ(e.promotion, 0);
    EXPECT_EQ(move_leaves_check(p, 0, e), 1);
  }
  EXPECT_EQ(king_attack_count(p, 0), 0);
  // Black pawns on a1 and h1 likewise: a1 captures on "a8", h1 steps onto
  // "g8" and captures on "f8"; a1's step would be square -1, never read.
  const position q = at(placement("R4N1k/8/8/8/8/8/8/p3K2p"));
  gen_moves(q, 1, list, log.sink);
  int off = 0;
  for (int i = 0; i < list.count; ++i) {
    if ((q.squares[list.entries[i].from] & 7) != pawn) continue;
    EXPECT_TRUE(move_off_board(list.entries[i]));
    ++off;
  }
  EXPECT_EQ(off, 3);
}

TEST(MoveGen, PromotionsInQueenRookBishopKnightOrder) {
  position p = at(placement("3r1n2/4P3/8/8/8/8/8/k3K3"));
  const std::vector<std::string> l = listed(p, 0);
  ASSERT_GE(l.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(l.end() - 12, l.end()),
            split("e7e8=Q e7e8=R e7e8=B e7e8=N e7d8=Q e7d8=R e7d8=B e7d8=N "
                  "e7f8=Q e7f8=R e7f8=B e7f8=N"));
  EXPECT_EQ(play(p, "e7", "d8", knight).flags, move_promotion | move_capture);
  EXPECT_EQ(p.squares[sq("d8")], knight);
  p = at(placement("4k3/8/8/8/8/8/p7/4K3"));
  EXPECT_EQ(play(p, "a2", "a1", knight).flags, move_promotion);
  EXPECT_EQ(p.squares[sq("a1")], knight | black_flag);
}

TEST(MakeMove, CastlingMovesTheRookAndKeepsTheEnPassantState) {
  struct {
    const char* to;
    const char* rook_from;
    const char* rook_to;
    int flags;
  } cases[] = {{"g1", "h1", "f1", move_castle_king}, {"c1", "a1", "d1", move_castle_queen}};
  for (const auto& c : cases) {
    position p = at(placement("4k3/8/8/8/8/8/8/R3K2R"), 4);
    EXPECT_EQ(play(p, "e1", c.to).flags, c.flags) << c.to;
    EXPECT_EQ(p.squares[sq(c.to)], king);
    EXPECT_EQ(p.squares[sq(c.rook_to)], rook);
    EXPECT_EQ(p.squares[sq(c.rook_from)], empty);
    EXPECT_EQ(p.squares[sq("e1")], empty);
    EXPECT_EQ(p.ep, 4);
  }
  position p = at(placement("r3k2r/8/8/8/8/8/8/4K3"));
  play(p, "e8", "c8");
  EXPECT_EQ(p.squares[sq("d8")], rook | black_flag);
  EXPECT_EQ(p.squares[sq("a8")], empty);
}

TEST(MakeMove, PlainMovesAndCaptures) {
  position p = at(placement("4k3/8/8/3p4/4N3/8/8/4K3"), 7);
  EXPECT_EQ(play(p, "e4", "d6").flags, 0);
  EXPECT_EQ(p.ep, 0);
  play(p, "d6", "b7");
  play(p, "b7", "d6");
  play(p, "d6", "e4");
  p.squares[sq("c3")] = marker_square;
  EXPECT_EQ(play(p, "e4", "c3").flags, move_capture);
  play(p, "d5", "d4");
  EXPECT_EQ(p.ep, 0);
  const position before = p;
  EXPECT_EQ(make_move(p, move_entry{64, 0, 0}).flags, move_refused);
  EXPECT_EQ(make_move(p, move_entry{0, static_cast<uint8_t>(-1), 0}).flags, move_refused);
  EXPECT_EQ(p.squares, before.squares);
  EXPECT_EQ(p.ep, before.ep);
}

TEST(MoveGen, OverflowKeepsTheFirst128Entries) {
  // 218 moves for White: 90 of them are dropped, one message each.
  const position p = at(placement("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1"));
  test_log log;
  move_list_t list;
  const int n = gen_moves(p, 0, list, log.sink);
  EXPECT_EQ(n, 128);
  EXPECT_EQ(list.count, 128);
  std::string expected;
  for (int i = 0; i < 90; ++i) expected += "movelist overflow!\n";
  EXPECT_EQ(log.take(), expected);
  // The first squares' pieces keep their entries: a3 queen first.
  EXPECT_EQ(list_texts(list)[0], "a3b2");
  for (int i = 1; i < 128; ++i) EXPECT_LE(list.entries[i - 1].from, list.entries[i].from);
  // Attack mode stores nothing, so it never overflows.
  testing::internal::CaptureStdout();
  EXPECT_EQ(king_attack_count(p, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(list.count, 128);
}

TEST(Legality, AttackCountLeavesTheListAlone) {
  const position p = initial_position;
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  const move_list_t before = list;
  EXPECT_EQ(king_attack_count(p, 1), 0);
  EXPECT_EQ(list.count, before.count);
  for (int i = 0; i < before.count; ++i) {
    EXPECT_EQ(list.entries[i].from, before.entries[i].from);
    EXPECT_EQ(list.entries[i].to, before.entries[i].to);
  }
}

TEST(Legality, AttackCounts) {
  struct {
    const char* rows;
    int attacker;
    int count;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3", 0, 0},     {"4k3/8/8/8/8/8/8/R3K3", 0, 0},
      {"4k3/8/8/8/8/8/8/4R1K1", 0, 1},    // rook on the file
      {"4k3/8/5N2/8/8/8/8/4R1K1", 0, 2},  // and a knight
      {"8/8/8/8/8/8/8/4K3", 0, 0},        // no Black king: never in check
      {"3rk3/4P3/8/8/8/8/8/4K3", 1, 0},  {"3rk3/4P3/8/8/8/8/8/4K3", 0, 0},
      {"4k3/3P4/8/8/8/8/8/4K3", 0, 4},  // capture that promotes counts four times
      {"4k3/8/8/8/8/3p4/4K3/8", 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(king_attack_count(at(placement(c.rows)), c.attacker), c.count) << c.rows;
}

TEST(Legality, MoveLeavesCheckRestoresThePosition) {
  // The e-file knight is pinned; moving it exposes the king.
  const position p = at(placement("4r1k1/8/8/8/8/4N3/8/4K3"), 3);
  test_log log;
  move_list_t list;
  gen_moves(p, 0, list, log.sink);
  const board before = p.squares;
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    const move_entry& e = list.entries[i];
    const int n = move_leaves_check(p, 0, e);
    EXPECT_EQ(p.squares, before);
    EXPECT_EQ(p.ep, 3);
    if (e.from == sq("e3")) {
      EXPECT_EQ(n, 1);
    }
    if (n == 0) ++legal;
  }
  EXPECT_EQ(legal, 5);  // Kd1 Kd2 Ke2 Kf1 Kf2
  // The knight's step to c4 is a plain move, judged on a copy.
  const move_entry e = entry("e3", "c4");
  EXPECT_EQ(move_leaves_check(p, 0, e), 1);
  EXPECT_EQ(p.squares, before);
  position played = p;
  EXPECT_EQ(make_move(played, e).flags, 0);
}

TEST(Legality, NoLegalReplyTellsMateAndStalemate) {
  struct {
    const char* rows;
    int mover;
    int in_check;
    int no_reply;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", 1, 1, 1},  // fool's mate
      {"7k/5Q2/6K1/8/8/8/8/8", 0, 0, 1},                              // stalemate
      {"7k/8/4Q3/8/8/8/8/6K1", 0, 0, 0},
      {"6k1/5ppp/8/8/8/8/8/K2R4", 0, 0, 0},
      {"3R2k1/5ppp/8/8/8/8/8/K7", 0, 1, 1},  // back-rank mate
      {"3R2k1/5pp1/8/8/8/8/8/K7", 0, 1, 0},
  };
  for (const auto& c : cases) {
    const position p = at(placement(c.rows), 2);
    test_log log;
    const board before = p.squares;
    EXPECT_EQ(king_attack_count(p, c.mover) != 0, c.in_check != 0) << c.rows;
    EXPECT_EQ(no_legal_reply(p, c.mover, log.sink), c.no_reply) << c.rows;
    EXPECT_EQ(p.squares, before);
    EXPECT_EQ(p.ep, 2);
    EXPECT_EQ(log.take(), "") << c.rows;
  }
}

}  // namespace
