// For every legal move of many positions reached by seeded random play, the
// text san_text writes, with the shape classify_san gives it, leads
// parse_move back to the same list entry.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/db/chess_testing.h"
#include "rkbase/chess/san_parse.h"
#include "rkbase/chess/san_write.h"

using namespace chess_testing;

namespace {

struct start {
  const char* rows;
  int side;
};

// The initial position, and positions rich in promotions, castling on both
// wings, en passant and pieces of one kind that need disambiguation.
constexpr start starts[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0},
    {"r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R", 0},
    {"r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPpP/R3K2R", 1},
    {"4k3/8/1N3N2/8/1N1Q1N1Q/8/1N3N2/Q3K3", 0},
};

struct counts {
  int moves = 0;
  int duplicates = 0;
  int checks = 0;
  int promotions = 0;
  int castlings = 0;
  int en_passant = 0;
};

bool same(const move_entry& a, const move_entry& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// Checks every legal move of p; side to move is side, ply has that side's
// parity. Messages go to log.
void check_position(const position& p, int side, int ply, counts& seen, log_sink& log) {
  const board before = p.squares;
  const int ep = p.ep;
  move_list_t list;
  const int n = gen_moves(p, side, list, log);
  for (int i = 0; i < n; ++i) {
    const move_entry e = list.entries[i];
    if (move_leaves_check(p, side, e)) continue;
    position after = p;
    const move_effects fx = make_move(after, e);
    const int flags = fx.flags;
    const std::string text = san_text(after, side, e, fx, log).c_str();

    const int shape = classify_san(text.c_str());
    move_entry chosen{};
    const int found = parse_move(p, shape, text.c_str(), ply, &chosen, log, "roundtrip", 1);
    ASSERT_GE(found, 0) << text;
    ASSERT_TRUE(same(chosen, e)) << text;
    ++seen.moves;
    if (text.back() == '+' || text.back() == '#') ++seen.checks;
    if (flags & move_promotion) ++seen.promotions;
    if (flags == move_castle_king || flags == move_castle_queen) ++seen.castlings;
    if (flags == move_en_passant) ++seen.en_passant;
    // The one exception: a list can hold the same move twice (a capture on the
    // square an en-passant entry also names, when castling kept the en-passant
    // state). Its text cannot tell the copies apart; parse_move gives the first.
    if (found != i) {
      ASSERT_TRUE(same(list.entries[found], e)) << text;
      ASSERT_LT(found, i) << text;
      ++seen.duplicates;
    }
    EXPECT_EQ(p.squares, before);
    EXPECT_EQ(p.ep, ep);
  }
}

TEST(SanRoundTrip, EveryLegalMoveOfRandomGames) {
  std::mt19937 rng(20240611);
  counts seen;
  move_list_t list;
  for (int game = 0; game < 80; ++game) {
    const start& s = starts[game % std::size(starts)];
    // parse_move reports nothing for any of these texts.
    test_log log;
    position p = at(placement(s.rows));
    int side = s.side;
    int ply = side ? 2 : 1;
    for (int move = 0; move < 160; ++move, ++ply, side = !side) {
      check_position(p, side, ply, seen, log.sink);
      if (testing::Test::HasFatalFailure()) break;
      std::vector<move_entry> legal;
      const int n = gen_moves(p, side, list, log.sink);
      for (int i = 0; i < n; ++i)
        if (!move_leaves_check(p, side, list.entries[i])) legal.push_back(list.entries[i]);
      if (legal.empty()) break;
      make_move(p, legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)]);
    }
    const std::string out = log.take();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(out, "") << "game " << game;
  }
  // The walk has to have met the cases that matter.
  EXPECT_GT(seen.moves, 100000);
  EXPECT_GT(seen.checks, 1000);
  EXPECT_GT(seen.promotions, 100);
  EXPECT_GT(seen.castlings, 100);
  EXPECT_GT(seen.en_passant, 10);
}

TEST(SanRoundTrip, DuplicateEntryParsesAsTheFirstCopy) {
  // Castling kept en-passant state 5 from White's e2e4, so the f5 pawn has an
  // en-passant entry to e6 besides its capture of the knight there: the same
  // move twice.
  const position p = at(placement("5rk1/8/4n3/5P2/4P3/8/8/4K3"), 5);
  test_log log;
  move_list_t list;
  const int n = gen_moves(p, 0, list, log.sink);
  std::vector<int> copies;
  for (int i = 0; i < n; ++i)
    if (list.entries[i].from == sq("f5") && list.entries[i].to == sq("e6")) copies.push_back(i);
  ASSERT_EQ(copies.size(), 2u);
  const move_entry second = list.entries[copies[1]];
  position after = p;
  const move_effects fx = make_move(after, second);
  EXPECT_EQ(fx.flags, move_capture);
  EXPECT_STREQ(san_text(after, 0, second, fx, log.sink).c_str(), "fxe6");
  move_entry chosen{};
  EXPECT_EQ(parse_move(p, classify_san("fxe6"), "fxe6", 1, &chosen, log.sink, "roundtrip", 1),
            copies[0]);
}

}  // namespace
