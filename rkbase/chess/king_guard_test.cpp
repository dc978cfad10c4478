// The check test for many entries of one position is held to
// move_leaves_check, which plays each entry on a copy of the board: every
// entry of the list and random entries besides, on boards of plain pieces
// (crowded: pinned pieces and checks everywhere), with no king, one or two,
// on damaged boards, and on the positions of random games (castling, en
// passant, promotions).
#include "rkbase/chess/king_guard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/position.h"
#include "testsupport/db/plain_list_testing.h"

using namespace plain_reference;

namespace {

TEST(KingGuard, AnswersAsPlayingTheEntryDoes) {
  std::mt19937 rng(97531);
  const std::vector<played_position> played = played_positions(rng, 60, 140);
  int judged_from_sets = 0;
  int in_check = 0;
  int tested = 0;
  for (int round = 0; round < 16000; ++round) {
    const round_board r = draw_round_board(rng, round, played, 20, 50);
    const position& p = r.pos;
    const board start = p.squares;
    const int start_ep = p.ep;
    const board_planes planes = make_board_planes(p.squares);
    for (int side : r.sides) {
      king_guard g;
      king_guard_prepare(g, side, planes);
      if (g.king >= 0) ++judged_from_sets;
      if (king_attack_count(p, !side) != 0) ++in_check;
      plain_list list(p);
      list.generate(side);
      std::vector<move_entry> entries = list.entries;
      for (int k = 0; k < 8; ++k)
        entries.push_back({static_cast<uint8_t>(rng() % 64), static_cast<uint8_t>(rng() % 64),
                           static_cast<uint8_t>(rng() % 7)});
      for (const move_entry& e : entries) {
        const int expected = move_leaves_check(p, side, e) != 0 ? 1 : 0;
        const int got = king_guard_leaves_check(g, p, e);
        ASSERT_EQ(got, expected) << "round " << round << " side " << side << " entry "
                                 << int{e.from} << "-" << int{e.to} << "/" << int{e.promotion};
        ASSERT_EQ(p.squares, start);
        ASSERT_EQ(p.ep, start_ep);
        ++tested;
      }
    }
  }
  EXPECT_GT(judged_from_sets, 8000);
  EXPECT_GT(in_check, 3000);
  EXPECT_GT(tested, 500000);
}

}  // namespace
