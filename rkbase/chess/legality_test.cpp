// The check test counts attacks from the king's square; the generator in
// attack mode is its definition. The two are compared on many random boards,
// damaged square values and every en-passant state included.
#include "rkbase/chess/legality.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "testsupport/db/chess_testing.h"
#include "rkbase/chess/position.h"

using namespace chess_testing;

namespace {

// The attacker's generated entries on p whose destination is the other
// side's king square, counted by the generator.
int generated_attacks(const position& p, int attacker) {
  const uint8_t target = attacker ? king : king | black_flag;
  int t = 0;
  while (t < 64 && p.squares[t] != target) ++t;
  if (t == 64) return 0;
  return count_entries_to(p, attacker, t);
}

std::string picture(const position& p) {
  std::string s;
  for (int r = 7; r >= 0; --r) {
    for (int f = 0; f < 8; ++f) s += std::to_string(p.squares[square_of(f, r)]) + " ";
    s += "\n";
  }
  return s + "ep " + std::to_string(p.ep);
}

// Boards crowded with pieces near the kings, so that attacks of every kind
// occur often: each square holds a piece with the given chance, the value
// drawn from the real pieces and, now and then, from the values a damaged
// start position or a marked board may hold.
position random_board(std::mt19937& rng, int piece_percent) {
  static constexpr uint8_t pieces[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
  static constexpr uint8_t odd_values[] = {7, 8, 15, 255, 17, 22, 30, 129, 134};
  std::uniform_int_distribution<int> percent(0, 99);
  position p{};
  for (int s = 0; s < 64; ++s) {
    uint8_t v = empty;
    if (percent(rng) < piece_percent) {
      v = percent(rng) < 90 ? pieces[rng() % std::size(pieces)]
                            : odd_values[rng() % std::size(odd_values)];
    }
    p.squares[s] = v;
  }
  // Usually one king of each side; sometimes none, sometimes two.
  if (percent(rng) < 90) p.squares[rng() % 64] = king;
  if (percent(rng) < 90) p.squares[rng() % 64] = king | black_flag;
  if (percent(rng) < 5) p.squares[rng() % 64] = king | black_flag;
  std::uniform_int_distribution<int> ep(-2, 11);
  p.ep = ep(rng);
  return p;
}

TEST(Legality, AttackCountEqualsTheGeneratorsOnRandomBoards) {
  std::mt19937 rng(20240611);
  int in_check = 0;
  int promotion_checks = 0;
  for (int round = 0; round < 200000; ++round) {
    const position p = random_board(rng, round % 2 == 0 ? 25 : 50);
    for (int attacker = 0; attacker < 2; ++attacker) {
      const int expected = generated_attacks(p, attacker);
      ASSERT_EQ(king_attack_count(p, attacker), expected) << "attacker " << attacker << "\n"
                                                          << picture(p);
      if (expected != 0) ++in_check;
      if (expected >= 4) ++promotion_checks;
    }
  }
  // The boards must have given the comparison something to compare.
  EXPECT_GT(in_check, 50000);
  EXPECT_GT(promotion_checks, 1000);
}

// No reply as defined: no entry of the opponent's list on p, taken in list
// order, that is on the board and leaves the mover's king_attack_count at 0.
int no_reply_in_list_order(const position& p, int mover, log_sink& log) {
  move_list_t list;
  const int count = gen_moves(p, mover ? 0 : 1, list, log);
  for (int i = 0; i < count; ++i)
    if (move_leaves_check(p, mover ? 0 : 1, list.entries[i]) == 0) return 0;
  return 1;
}

TEST(Legality, NoLegalReplyAgreesWithTheListOrderOnRandomBoards) {
  std::mt19937 rng(7);
  int no_reply = 0;
  for (int round = 0; round < 50000; ++round) {
    // Sparse boards, so that mates and stalemates come up.
    const position p = random_board(rng, round % 3 == 0 ? 8 : 20);
    const int mover = static_cast<int>(rng() % 2);
    const board before = p.squares;
    const int ep_before = p.ep;
    test_log expected_log;
    const int expected = no_reply_in_list_order(p, mover, expected_log.sink);
    ASSERT_EQ(p.squares, before);
    test_log log;
    ASSERT_EQ(no_legal_reply(p, mover, log.sink), expected) << "mover " << mover << "\n"
                                                            << picture(p);
    ASSERT_EQ(p.squares, before);
    ASSERT_EQ(p.ep, ep_before);
    no_reply += expected;
  }
  EXPECT_GT(no_reply, 500);
}

TEST(Legality, EnPassantEntriesCountAsTheGeneratorListsThem) {
  // The generator does not look at the destination of an en-passant entry:
  // a White pawn on d5 with en-passant state 5 (e-file) lists d5e6, onto the
  // king.
  const position d_pawn = at(placement("8/8/4k3/3P4/8/8/8/4K3"), 5);
  EXPECT_EQ(king_attack_count(d_pawn, 0), 2);  // the capture d5e6 and the en-passant entry
  EXPECT_EQ(generated_attacks(d_pawn, 0), 2);
  EXPECT_EQ(king_attack_count(at(placement("8/8/4k3/3P4/8/8/8/4K3"), 4), 0), 1);
  // From the h-file side: a pawn on f5 with en-passant state 5 lists f5e6 as well.
  EXPECT_EQ(king_attack_count(at(placement("8/8/4k3/5P2/8/8/8/4K3"), 5), 0), 2);
  // A Black pawn on its own last rank lists only entries off the board.
  const position last_rank = at(placement("4k3/8/8/8/8/8/8/3Kp3"), 0);
  EXPECT_EQ(king_attack_count(last_rank, 1), 0);
  EXPECT_EQ(generated_attacks(last_rank, 1), 0);
}

}  // namespace
